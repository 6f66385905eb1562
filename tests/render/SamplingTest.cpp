// The rasterizer's sampling fast paths (aligned copies, separable scaled bilinear, general bilinear and
// nearest, wide and narrow kernels) against a plain reference sampler, over many transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "runtime/base/Ref.h"
#include "runtime/render/RenderTexture.h"
#include "tests/render/TestPixels.h"

using namespace cf;
using cf::test::Canvas;

namespace {

/// A deterministic noisy texture with varied alpha (premultiplied).
Texture* noiseTexture(int w, int h, uint32_t seed) {
    Texture* t = Texture::createEmpty(w, h);
    t->retain();
    uint8_t* p = t->mutablePixels();
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < w * h; ++i) {
        x = x * 1664525u + 1013904223u;
        uint8_t a = (i % 7 == 0) ? 0 : (i % 5 == 0 ? 255 : static_cast<uint8_t>(x >> 24));
        for (int c = 0; c < 3; ++c) p[i * 4 + c] = static_cast<uint8_t>(((x >> (8 * c)) & 0xFF) * a / 255);
        p[i * 4 + 3] = a;
    }
    return t;
}

/// What GL samples at texel coordinates (s, t), clamped to the edge.
void reference(const Texture* t, double s, double tt, bool bilinear, double out[4]) {
    int W = t->getWidth(), H = t->getHeight();
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, W - 1);
        y = std::clamp(y, 0, H - 1);
        return static_cast<double>(t->pixels()[(y * W + x) * 4 + c]);
    };
    if (!bilinear) {
        for (int c = 0; c < 4; ++c)
            out[c] = texel(static_cast<int>(std::floor(s)), static_cast<int>(std::floor(tt)), c);
        return;
    }
    double x = s - 0.5, y = tt - 0.5;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    for (int c = 0; c < 4; ++c)
        out[c] = (texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx) * (1 - fy) +
                 (texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx) * fy;
}

struct Placement {
    float scale, degrees, cx, cy;
};

}  // namespace

TEST(Sampling, FastPathsMatchTheReferenceSampler) {
    const Placement places[] = {
        {1, 0, 40, 30},                                                  // aligned copy
        {1, 0, 40.25f, 30.5f},                                           // unscaled, sub-pixel
        {0.8f, 0, 41, 33},                                               // scaled down, separable
        {0.37f, 0, 40, 30},    {1.6f, 0, 39.7f, 31.1f}, {3, 0, 40, 30},  // up-scaled
        {1, 20, 40, 30},       {0.8f, 20, 40.5f, 30},   {1.3f, 90, 41, 29},
        {0.9f, 201, 40, 31},   {1, 180, 40, 30},  // flipped both ways, axis-aligned
    };
    const int sizes[][2] = {{37, 23}, {64, 64}, {5, 3}};
    int checked = 0;
    for (auto& sz : sizes) {
        Texture* t = noiseTexture(sz[0], sz[1], static_cast<uint32_t>(sz[0]));
        for (const Placement& p : places)
            for (bool bilinear : {true, false})
                for (bool tinted : {false, true}) {
                    Canvas cv(80, 60);
                    float a = degToRad(p.degrees), c = std::cos(a) * p.scale, s = std::sin(a) * p.scale;
                    AffineTransform m{c, -s, s, c, p.cx, p.cy};  // clockwise turn, y up
                    float hw = sz[0] * 0.5f, hh = sz[1] * 0.5f;
                    QuadDraw q = cf::test::rectQuad(t, -hw, -hh, hw, hh);
                    for (auto& v : q.v) v.pos = m.apply(v.pos);
                    q.sampling = bilinear ? Sampling::Bilinear : Sampling::Nearest;
                    q.blend = BlendFunc::disable();
                    if (tinted) q.color = {200, 100, 50, 200};
                    cv.renderer.drawQuad(q);
                    AffineTransform inv = m.inverted();
                    for (int y = 0; y < 60; ++y)
                        for (int x = 0; x < 80; ++x) {
                            Vec2 local = inv.apply({x + 0.5f, y + 0.5f});
                            // Skip centres within a hair of the outline (coverage is tested elsewhere).
                            double u = (local.x + hw) / sz[0], v = 1 - (local.y + hh) / sz[1];
                            double margin = 0.02 / std::min(sz[0], sz[1]);
                            bool inside = u > margin && u < 1 - margin && v > margin && v < 1 - margin;
                            bool outside = u < -margin || u > 1 + margin || v < -margin || v > 1 + margin;
                            Color4B got = cv.at(x, y);
                            if (outside) {
                                ASSERT_EQ(got, (Color4B{0, 0, 0, 0})) << x << "," << y;
                                continue;
                            }
                            if (!inside) continue;
                            if (!bilinear) {
                                // Centres exactly on a texel boundary may round either way (as on GPUs).
                                double ts = u * sz[0], tv = v * sz[1];
                                if (std::fabs(ts - std::round(ts)) < 0.01 ||
                                    std::fabs(tv - std::round(tv)) < 0.01)
                                    continue;
                            }
                            double ref[4];
                            reference(t, u * sz[0], v * sz[1], bilinear, ref);
                            const double tint[4] = {200, 100, 50, 200};
                            uint8_t g[4] = {got.r, got.g, got.b, got.a};
                            for (int ch = 0; ch < 4; ++ch) {
                                double want = tinted ? ref[ch] * tint[ch] / 255 : ref[ch];
                                // Bilinear weights are 8-bit per axis (as in GPU samplers); nearest is exact.
                                ASSERT_NEAR(g[ch], want, bilinear ? 2.0 : 1.0)
                                    << "size " << sz[0] << "x" << sz[1] << " scale " << p.scale << " deg "
                                    << p.degrees << " px " << x << "," << y << " ch " << ch;
                            }
                            ++checked;
                        }
                }
        t->release();
    }
    EXPECT_GT(checked, 20000);
    AutoreleasePool::drain();
}

// Clear margins are skipped once the renderer knows a texture; the picture must not change by that, and
// a clear-alpha texel that still carries colour (additive glow) is not clear.
TEST(Sampling, SkippingClearTexelsChangesNothing) {
    Texture* t = Texture::createEmpty(30, 20);
    t->retain();
    uint8_t* p = t->mutablePixels();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            uint8_t* q = p + (y * 30 + x) * 4;
            bool inside = y >= 4 && y < 15 && x >= 6 + y % 3 && x < 25;
            uint8_t a = inside ? static_cast<uint8_t>(x * 8 + y) : 0;
            q[0] = q[1] = q[2] = a / 2;
            q[3] = a;
        }
    p[(2 * 30 + 1) * 4] = 90;  // glow texel: red 90, alpha 0, in an otherwise clear row
    const Placement places[] = {{1, 0, 40, 30}, {0.8f, 0, 40.3f, 30}, {2.2f, 0, 40, 30}, {1, 180, 40, 30}};
    for (const Placement& pl : places)
        for (BlendFunc blend : {BlendFunc::premultiplied(), BlendFunc{ONE, ONE}}) {
            float a = degToRad(pl.degrees), c = std::cos(a) * pl.scale, s = std::sin(a) * pl.scale;
            AffineTransform m{c, -s, s, c, pl.cx, pl.cy};
            QuadDraw q = cf::test::rectQuad(t, -15, -10, 15, 10);
            for (auto& v : q.v) v.pos = m.apply(v.pos);
            q.blend = blend;
            std::vector<uint8_t> first;
            for (int round = 0; round < 3; ++round) {  // the first sight builds nothing, later ones skip
                Canvas cv(80, 60);
                cv.fill({10, 20, 30, 40});
                cv.renderer.drawQuad(q);
                if (round == 0)
                    first = cv.px;
                else
                    ASSERT_EQ(cv.px, first) << "scale " << pl.scale << " round " << round;
            }
        }
    // The glow texel shows under an additive pair at 1:1.
    Canvas cv(80, 60);
    QuadDraw q = cf::test::rectQuad(t, 25, 20, 55, 40);
    q.blend = {ONE, ONE};
    cv.renderer.drawQuad(q);
    cv.renderer.drawQuad(q);
    EXPECT_EQ(cv.at(26, 37).r, 180);  // texture row 2 = pixel row 20 + (19 - 2)
    t->release();
    AutoreleasePool::drain();
}

// Scaled sprites under source-over take their own wide path (mix and blend in one pass, clear row ends
// skipped, a partial last block per row): it must match the reference blended over the target, and leave
// every pixel outside the sprite exactly as it was, on the first sight of a texture and after.
TEST(Sampling, ScaledSourceOverMatchesTheReference) {
    const int sizes[][2] = {{37, 23}, {64, 64}, {13, 9}};
    const Placement places[] = {
        {0.8f, 0, 41, 33}, {0.37f, 0, 40.2f, 30}, {0.6f, 0, 39.5f, 30.7f}, {1.6f, 0, 40, 29.3f}};
    const Color4B ground{10, 20, 30, 40};
    for (auto& sz : sizes) {
        Texture* t = noiseTexture(sz[0], sz[1], static_cast<uint32_t>(sz[1]));
        // A disc of texels, clear around it: rows have clear ends of every length.
        uint8_t* p = t->mutablePixels();
        for (int y = 0; y < sz[1]; ++y)
            for (int x = 0; x < sz[0]; ++x) {
                double dx = (x + 0.5) / sz[0] - 0.5, dy = (y + 0.5) / sz[1] - 0.5;
                if (dx * dx + dy * dy > 0.2) std::memset(p + (y * sz[0] + x) * 4, 0, 4);
            }
        for (const Placement& pl : places)
            for (int round = 0; round < 2; ++round) {
                Canvas cv(80, 60);
                cv.fill(ground);
                AffineTransform m{pl.scale, 0, 0, pl.scale, pl.cx, pl.cy};
                float hw = sz[0] * 0.5f, hh = sz[1] * 0.5f;
                QuadDraw q = cf::test::rectQuad(t, -hw, -hh, hw, hh);
                for (auto& v : q.v) v.pos = m.apply(v.pos);
                cv.renderer.drawQuad(q);
                AffineTransform inv = m.inverted();
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 80; ++x) {
                        Vec2 local = inv.apply({x + 0.5f, y + 0.5f});
                        double u = (local.x + hw) / sz[0], v = 1 - (local.y + hh) / sz[1];
                        double margin = 0.02 / std::min(sz[0], sz[1]);
                        bool inside = u > margin && u < 1 - margin && v > margin && v < 1 - margin;
                        bool outside = u < -margin || u > 1 + margin || v < -margin || v > 1 + margin;
                        Color4B got = cv.at(x, y);
                        if (outside) {
                            ASSERT_EQ(got, ground)
                                << "size " << sz[0] << " scale " << pl.scale << " px " << x << "," << y;
                            continue;
                        }
                        if (!inside) continue;
                        double ref[4];
                        reference(t, u * sz[0], v * sz[1], true, ref);
                        const double g[4] = {10, 20, 30, 40};
                        const uint8_t o[4] = {got.r, got.g, got.b, got.a};
                        for (int ch = 0; ch < 4; ++ch)
                            ASSERT_NEAR(o[ch], ref[ch] + g[ch] * (255 - ref[3]) / 255, 3.0)
                                << "size " << sz[0] << "x" << sz[1] << " scale " << pl.scale << " round "
                                << round << " px " << x << "," << y << " ch " << ch;
                    }
            }
        t->release();
    }
    AutoreleasePool::drain();
}

// A render texture tells its texture where something was drawn, and turned or scaled draws of it skip the
// clear rest. The picture must be the same as from a texture with the same pixels that nobody told
// anything, under every blend that skips clear texels, at the edges of the box and of the texture.
TEST(Sampling, RenderTextureDrawnBoxChangesNothing) {
    Texture* spot = noiseTexture(12, 7, 3);
    struct Content {
        const char* what;
        float x, y;    // where the spot's bottom-left corner goes inside the 40 x 30 picture
        bool cleared;  // cleared to transparent first (else to a colour: the whole picture counts)
    };
    const Content contents[] = {
        {"inside", 14, 9, true},
        {"on the left and bottom edges", 0, 0, true},
        {"on the right and top edges", 28, 23, true},
        {"nothing drawn", -100, -100, true},
        {"coloured ground", 14, 9, false},
    };
    const Placement places[] = {{1, 0, 40, 30},     {2.3f, 33, 41, 29}, {0.7f, 200, 40.4f, 30.2f},
                                {1.6f, 90, 38, 31}, {3, 317, 44, 27},   {1, 180, 40, 30}};
    const BlendFunc blends[] = {BlendFunc::premultiplied(),
                                {SRC_ALPHA, ONE_MINUS_SRC_ALPHA},
                                {SRC_ALPHA, ONE},
                                {ONE, ONE},
                                {ZERO, ONE_MINUS_SRC_ALPHA}};
    for (const Content& c : contents) {
        RenderTexture* rt = RenderTexture::create(40, 30);
        rt->retain();
        Sprite* s = Sprite::createWithTexture(spot);
        s->setAnchorPoint({0, 0});
        s->setPosition(c.x, c.y);
        if (c.cleared)
            rt->beginWithClear(0, 0, 0, 0);
        else
            rt->beginWithClear(0.2f, 0.4f, 0.6f, 0.5f);
        rt->visit(s);
        rt->end();
        Texture* told = rt->getTexture();
        ASSERT_NE(told->clearOutside(), nullptr) << c.what;
        const PixelBox box = *told->clearOutside();
        if (c.cleared && c.x >= 0) {
            EXPECT_LE(box.x1 - box.x0, 13) << c.what;
            EXPECT_LE(box.y1 - box.y0, 8) << c.what;
        }
        if (c.x < 0) {
            EXPECT_TRUE(box.empty());
        }
        // The same pixels, untold: drawn without any skipping on its first sight.
        Texture* untold = Texture::createEmpty(40, 30);
        untold->retain();
        std::memcpy(untold->mutablePixels(), told->pixels(), 40 * 30 * 4);
        for (const Placement& pl : places)
            for (const BlendFunc& blend : blends)
                for (bool bilinear : {true, false}) {
                    float a = degToRad(pl.degrees), co = std::cos(a) * pl.scale, si = std::sin(a) * pl.scale;
                    AffineTransform m{co, -si, si, co, pl.cx, pl.cy};
                    auto draw = [&](const Texture* t) {
                        Canvas cv(80, 60);
                        Texture* ground = noiseTexture(80, 60, 9);
                        cv.renderer.drawQuad(cf::test::rectQuad(ground, 0, 0, 80, 60));
                        QuadDraw q = cf::test::rectQuad(t, -20, -15, 20, 15);
                        for (auto& v : q.v) v.pos = m.apply(v.pos);
                        q.blend = blend;
                        q.sampling = bilinear ? Sampling::Bilinear : Sampling::Nearest;
                        cv.renderer.drawQuad(q);
                        ground->release();
                        return cv.px;
                    };
                    CpuRenderer::clearTextureInfo();
                    const std::vector<uint8_t> want = draw(untold);
                    ASSERT_EQ(draw(told), want) << c.what << " scale " << pl.scale << " deg " << pl.degrees
                                                << " blend " << blend.src << "/" << blend.dst;
                    // Later sights of the untold copy read its clear parts off the pixels.
                    draw(untold);
                    ASSERT_EQ(draw(untold), want) << c.what << " (read extents)";
                }
        untold->release();
        rt->release();
    }
    spot->release();
    AutoreleasePool::drain();
}

// What the renderer knows of its target: a transparent clear empties it, drawing grows it, a coloured
// clear fills it; the render texture's box is forgotten once its pixels are changed by anyone else.
TEST(Sampling, KnownContentFollowsTheDrawing) {
    Canvas cv(50, 40);
    EXPECT_EQ(cv.renderer.knownContent(), (PixelBox{0, 0, 50, 40}));
    cv.fill({0, 0, 0, 0});
    EXPECT_TRUE(cv.renderer.knownContent().empty());
    Texture* t = noiseTexture(6, 4, 1);
    cv.renderer.drawQuad(cf::test::rectQuad(t, 40, 30, 46, 31));  // a single row
    EXPECT_EQ(cv.renderer.knownContent(), (PixelBox{40, 30, 46, 31}));
    cv.fill({0, 0, 0, 0});
    cv.renderer.drawQuad(cf::test::rectQuad(t, 10, 20, 16, 24));
    cv.renderer.drawQuad(cf::test::rectQuad(t, 30, 5, 36, 9));
    EXPECT_EQ(cv.renderer.knownContent(), (PixelBox{10, 5, 36, 24}));
    cv.fill({0, 0, 0, 1});
    EXPECT_EQ(cv.renderer.knownContent(), (PixelBox{0, 0, 50, 40}));

    RenderTexture* rt = RenderTexture::create(20, 10);
    ASSERT_NE(rt->getTexture()->clearOutside(), nullptr);  // new: clear everywhere
    EXPECT_TRUE(rt->getTexture()->clearOutside()->empty());
    rt->begin();
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(5, 5);
    rt->visit(s);
    rt->end();
    ASSERT_NE(rt->getTexture()->clearOutside(), nullptr);
    EXPECT_EQ(*rt->getTexture()->clearOutside(), (PixelBox{2, 3, 8, 7}));
    rt->clear(0, 0, 0, 0);
    EXPECT_TRUE(rt->getTexture()->clearOutside()->empty());
    rt->getTexture()->mutablePixels()[0] = 7;
    EXPECT_EQ(rt->getTexture()->clearOutside(), nullptr);
    t->release();
    AutoreleasePool::drain();
}
