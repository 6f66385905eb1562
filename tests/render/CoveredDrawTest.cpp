// Frames held back and drawn at their end leave out what later opaque pictures cover: the picture must be
// exactly the one drawn in full, whatever is covered, how it is drawn and how the cover lies.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "runtime/base/Ref.h"
#include "tests/render/TestPixels.h"

using namespace cf;
using cf::test::Canvas;

namespace {

/// A deterministic noisy texture with varied alpha (premultiplied); `opaqueInside` makes every texel at
/// least two in from the edges opaque (a panel with a soft rim).
Texture* noise(int w, int h, uint32_t seed, bool opaqueInside) {
    // Alpha and colours come only from the size and the seed, so each run draws the same picture.
    // The retained texture belongs to the caller, who has to release it; the test does so at its
    // end.
    Texture* t = Texture::createEmpty(w, h);
    t->retain();
    uint8_t* p = t->mutablePixels();
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < w * h; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, which makes the sequence the same on
        // every platform.
        x = x * 1664525u + 1013904223u;
        const int cx = i % w, cy = i / w;
        const bool inside = cx >= 2 && cy >= 2 && cx < w - 2 && cy < h - 2;
        uint8_t a = opaqueInside && inside ? 255 : static_cast<uint8_t>(x >> 24);
        // Scaling by alpha and rounding down keeps each colour at or below the alpha, as
        // premultiplied pixels require: a byte of 200 under alpha 128 becomes 200 * 128 / 255 =
        // 100.
        for (int c = 0; c < 3; ++c) p[i * 4 + c] = static_cast<uint8_t>(((x >> (8 * c)) & 0xFF) * a / 255);
        p[i * 4 + 3] = a;
    }
    return t;
}

// Builds the rectangle around the origin first, so that turning and scaling happen about its
// middle and the middle lands on (cx, cy). The 64 x 40 panel at scale 1.5 becomes 96 x 60 before
// it is turned.
QuadDraw placedQuad(const Texture* t, float cx, float cy, float scale, float degrees) {
    float a = degToRad(degrees), c = std::cos(a) * scale, s = std::sin(a) * scale;
    AffineTransform m{c, -s, s, c, cx, cy};
    float hw = t->getWidth() * 0.5f, hh = t->getHeight() * 0.5f;
    QuadDraw q = cf::test::rectQuad(t, -hw, -hh, hw, hh);
    for (auto& v : q.v) v.pos = m.apply(v.pos);
    return q;
}

// The finished pixels of one frame, with the renderer's count of the pixels it worked on to get
// there.
struct Frame {
    std::vector<uint8_t> px;
    uint64_t touched;
};

}  // namespace

// Draws the same scene held back and in full for 6 unders, 5 covers, 4 variants and 2 sights, 240
// comparisons in all. Equal pixels alone would also pass if nothing were ever left out, so the
// pixel counts are compared as well.
TEST(CoveredDraws, LeavingOutCoveredPartsChangesNoPixel) {
    Texture* ground = noise(160, 120, 1, true);
    Texture* layer = noise(90, 70, 2, false);  // translucent
    Texture* panel = noise(64, 40, 3, true);
    struct Under {
        const char* what;
        float scale, degrees;
        Sampling sampling;
        BlendFunc blend;
        Color4B color;
        bool solid;
    };
    // The rows mix turned and upright placement, both samplings, three blends, a tint and a quad
    // without a texture, since each may be drawn in a different way and has to survive being cut
    // by a cover.
    const Under unders[] = {
        {"turned translucent layer",
         2.1f,
         27,
         Sampling::Bilinear,
         BlendFunc::premultiplied(),
         {255, 255, 255, 255},
         false},
        {"turned, nearest",
         1.7f,
         200,
         Sampling::Nearest,
         BlendFunc::premultiplied(),
         {255, 255, 255, 255},
         false},
        {"turned, straight alpha, tinted",
         1.3f,
         95,
         Sampling::Bilinear,
         {SRC_ALPHA, ONE_MINUS_SRC_ALPHA},
         {200, 150, 90, 180},
         false},
        {"upright, scaled",
         1.6f,
         0,
         Sampling::Bilinear,
         BlendFunc::premultiplied(),
         {255, 255, 255, 255},
         false},
        {"upright, additive", 1, 0, Sampling::Bilinear, {ONE, ONE}, {255, 255, 255, 255}, false},
        {"turned solid colour",
         1.2f,
         33,
         Sampling::Bilinear,
         BlendFunc::premultiplied(),
         {40, 60, 80, 128},
         true},
    };
    struct Cover {
        const char* what;
        float cx, cy, scale, degrees;
    };
    const Cover covers[] = {
        {"turned over the middle", 80, 60, 1.5f, 31},
        {"small and turned the other way", 70, 64, 0.45f, -140},
        {"upright", 81, 59, 1, 0},
        {"half off the screen", 150, 20, 2, 12},
        {"magnified", 80, 60, 3.2f, 71},
    };
    // Only variants 0 and 3 can add to this, because 1 and 2 are expected to touch equally many
    // pixels; that makes 120 the highest possible value.
    int leftOut = 0;
    for (const Under& u : unders)
        for (const Cover& c : covers)
            for (int variant = 0; variant < 4; ++variant) {
                // 0: plain; 1: the cover under a clip (covers nothing); 2: the cover tinted (nothing);
                // 3: a second cover drawn between them.
                auto frame = [&](bool holdBack) {
                    // The switch is static and outlives the canvas, so it is set before the frame
                    // begins and put back to true after it ends.
                    CpuRenderer::setOcclusion(holdBack);
                    Canvas cv(160, 120);
                    cv.renderer.beginFrame();
                    cv.renderer.drawQuad(cf::test::rectQuad(ground, 0, 0, 160, 120));
                    QuadDraw q = placedQuad(layer, 78.3f, 61.1f, u.scale, u.degrees);
                    // Cleared only after placing, because the quad takes its size from the layer
                    // texture; what remains is the same shape in plain colour.
                    if (u.solid) q.texture = nullptr;
                    q.sampling = u.sampling;
                    q.blend = u.blend;
                    q.color = u.color;
                    cv.renderer.drawQuad(q);
                    if (variant == 3) cv.renderer.drawQuad(placedQuad(panel, 40, 90, 1.2f, 50));
                    QuadDraw top = placedQuad(panel, c.cx, c.cy, c.scale, c.degrees);
                    if (variant == 1) cv.renderer.pushClip({0, 0, 120, 120});
                    if (variant == 2) top.color = {250, 250, 250, 255};
                    cv.renderer.drawQuad(top);
                    // The clip has to be in force while the cover is submitted and is popped
                    // before the frame ends, which keeps pushes and pops balanced.
                    if (variant == 1) cv.renderer.popClip();
                    cv.renderer.endFrame();
                    CpuRenderer::setOcclusion(true);
                    // Read after endFrame, since held-back quads are drawn only then; earlier,
                    // both the pixels and the count would be incomplete.
                    return Frame{cv.px, cv.renderer.pixelCount()};
                };
                for (int sight = 0; sight < 2; ++sight) {  // textures are read for covers on a later sight
                    Frame held = frame(true), full = frame(false);
                    ASSERT_EQ(held.px, full.px) << u.what << " / " << c.what << " / variant " << variant;
                    if (held.touched < full.touched) ++leftOut;
                    if (variant == 1 || variant == 2) {
                        EXPECT_EQ(held.touched, full.touched) << c.what;
                    }
                }
            }
    EXPECT_GT(leftOut, 30);  // the covers did leave things out
    ground->release();
    layer->release();
    panel->release();
    AutoreleasePool::drain();
}
