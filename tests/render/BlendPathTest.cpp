// The straight-alpha blend fast paths against the general per-channel loop (bit for bit, on random pixels,
// through every way a span reaches the blend), and the frame clear that a full-screen picture makes
// unnecessary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/base/Ref.h"
#include "tests/render/TestPixels.h"

using namespace cf;
using cf::test::Canvas;

namespace {

struct Lcg {
    uint32_t x;
    uint32_t next() {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    }
};

/// Straight (not premultiplied) random texels, as particle pictures are drawn: runs of alpha 0 and 255
/// between random values, so spans have clear, opaque and mixed groups.
Texture* randomTexture(int w, int h, uint32_t seed) {
    Texture* t = Texture::createEmpty(w, h);
    t->retain();
    uint8_t* p = t->mutablePixels();
    Lcg r{seed};
    for (int i = 0; i < w * h; ++i) {
        uint32_t v = r.next();
        int kind = (i / 5) % 4;
        for (int c = 0; c < 3; ++c) p[i * 4 + c] = static_cast<uint8_t>(r.next());
        p[i * 4 + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(v);
    }
    return t;
}

void randomFill(std::vector<uint8_t>& px, uint32_t seed) {
    Lcg r{seed};
    for (uint8_t& b : px) b = static_cast<uint8_t>(r.next());
}

QuadDraw placed(const Texture* t, float cx, float cy, float w, float h, float degrees) {
    float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    auto at = [&](float lx, float ly) { return Vec2(cx + lx * c - ly * s, cy + lx * s + ly * c); };
    QuadDraw q;
    q.texture = t;
    q.v[0] = {at(-w / 2, -h / 2), {0, 1}};
    q.v[1] = {at(w / 2, -h / 2), {1, 1}};
    q.v[2] = {at(-w / 2, h / 2), {0, 0}};
    q.v[3] = {at(w / 2, h / 2), {1, 0}};
    return q;
}

/// Draws the same quads twice onto the same random target, once through the general loop.
void expectSameAsGeneral(const std::vector<QuadDraw>& quads, const char* what,
                         ColorMask mask = {true, true, true, true}) {
    Canvas fast(96, 80), general(96, 80);
    randomFill(fast.px, 99);
    general.px = fast.px;
    fast.renderer.setColorMask(mask);
    general.renderer.setColorMask(mask);
    // Twice each: the second sight of a texture uses its row extents (clear ends skipped).
    for (int pass = 0; pass < 2; ++pass)
        for (const QuadDraw& q : quads) fast.renderer.drawQuad(q);
    CpuRenderer::setReferenceBlending(true);
    for (int pass = 0; pass < 2; ++pass)
        for (const QuadDraw& q : quads) general.renderer.drawQuad(q);
    CpuRenderer::setReferenceBlending(false);
    int diffs = 0;
    for (size_t i = 0; i < fast.px.size(); ++i) diffs += fast.px[i] != general.px[i];
    EXPECT_EQ(diffs, 0) << what;
    if (diffs) {
        for (int y = 0; y < fast.h; ++y)
            for (int x = 0; x < fast.w; ++x)
                if (std::memcmp(&fast.px[(y * fast.w + x) * 4], &general.px[(y * fast.w + x) * 4], 4)) {
                    ADD_FAILURE() << what << ": first difference at " << x << "," << y << ": "
                                  << fast.at(x, y) << " vs " << general.at(x, y);
                    return;
                }
    }
}

}  // namespace

TEST(BlendPaths, StraightAlphaPairsAreBitExactAgainstTheGeneralLoop) {
    Texture* tex = randomTexture(37, 29, 5);
    Texture* clearEdged = randomTexture(40, 24, 6);
    // A picture with clear borders (a particle's soft dot): the renderer trims clear row ends.
    uint8_t* edged = clearEdged->mutablePixels();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 7 || x > 31 || y < 3) std::memset(edged + (y * 40 + x) * 4, 0, 4);
    const BlendFunc pairs[] = {
        {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}, {SRC_ALPHA, ONE}, {ZERO, ONE_MINUS_SRC_ALPHA}};
    const Color4B tints[] = {
        {255, 255, 255, 255}, {200, 120, 40, 180}, {255, 255, 255, 0}, {10, 250, 90, 255}};
    for (const BlendFunc& blend : pairs) {
        for (const Color4B& tint : tints) {
            std::vector<QuadDraw> quads;
            for (const Texture* t : {tex, clearEdged}) {
                // 1:1 copies at whole pixels (direct spans), scaled (separable), turned (general sampler),
                // nearest; odd widths leave partial groups at the span ends.
                quads.push_back(placed(t, 20.5f + (t->getWidth() % 2) * 0.5f,
                                       30.5f + (t->getHeight() % 2) * 0.5f, static_cast<float>(t->getWidth()),
                                       static_cast<float>(t->getHeight()), 0));
                quads.push_back(placed(t, 60, 40, 61, 43, 0));
                quads.push_back(placed(t, 50, 50, 23, 19, 0));
                quads.push_back(placed(t, 45, 35, 70, 50, 27));
                QuadDraw n = placed(t, 70, 20, 45, 33, -12);
                n.sampling = Sampling::Nearest;
                quads.push_back(n);
            }
            // Solid quads (no texture) of the tint.
            QuadDraw solid;
            solid.v[0].pos = {3, 3};
            solid.v[1].pos = {90, 3};
            solid.v[2].pos = {3, 77};
            solid.v[3].pos = {90, 77};
            quads.push_back(solid);
            for (QuadDraw& q : quads) {
                q.blend = blend;
                q.color = tint;
            }
            std::string what = "blend " + std::to_string(blend.src) + "," + std::to_string(blend.dst) +
                               " tint " + std::to_string(tint.r) + "," + std::to_string(tint.a);
            expectSameAsGeneral(quads, what.c_str());
            // The eraser keeps the channels a colour mask leaves out (an alpha-only mask pass).
            if (blend.src == ZERO)
                expectSameAsGeneral(quads, (what + " alpha only").c_str(), {false, false, false, true});
        }
    }
    tex->release();
    clearEdged->release();
}

// Turned pictures take the general sampler, which blends in the same pass for the pairs it knows: every
// pair through it (and the eraser, ZERO with ONE_MINUS_SRC_ALPHA, with and without a colour mask) must
// match the general loop on a random target, magnified or shrunk, turned either way, at the canvas edges
// and from textures too small to hold a pair of texels.
TEST(BlendPaths, TurnedPicturesUnderEveryFastPairAreBitExactAgainstTheGeneralLoop) {
    Texture* tex = randomTexture(37, 29, 15);
    Texture* dot = randomTexture(1, 1, 16);
    Texture* thin = randomTexture(1, 7, 17);
    Texture* flat = randomTexture(6, 1, 18);
    Texture* pair = randomTexture(2, 2, 19);
    const BlendFunc pairs[] = {{ONE, ONE_MINUS_SRC_ALPHA},
                               {ONE, ZERO},
                               {SRC_ALPHA, ONE_MINUS_SRC_ALPHA},
                               {SRC_ALPHA, ONE},
                               {ZERO, ONE_MINUS_SRC_ALPHA}};
    const Color4B tints[] = {{255, 255, 255, 255}, {200, 120, 40, 180}};
    const ColorMask masks[] = {
        {true, true, true, true}, {false, false, false, true}, {true, false, true, false}};
    for (const BlendFunc& blend : pairs)
        for (const Color4B& tint : tints)
            for (const ColorMask& mask : masks) {
                std::vector<QuadDraw> quads;
                quads.push_back(placed(tex, 48, 40, 37 * 2.5f, 29 * 2.5f, 30));  // magnified, past the edges
                quads.push_back(placed(tex, 40, 38, 37 * 1.7f, 29 * 1.7f, -150));  // steps run backwards
                quads.push_back(placed(tex, 60, 30, 37 * 0.7f, 29 * 0.7f, 100));
                quads.push_back(placed(tex, 5, 75, 37 * 3.0f, 29 * 3.0f, 12));  // mostly off the canvas
                for (const Texture* small : {dot, thin, flat, pair})
                    quads.push_back(placed(small, 30, 30, 40, 33, 21));
                for (QuadDraw& q : quads) {
                    q.blend = blend;
                    q.color = tint;
                }
                std::string what = "blend " + std::to_string(blend.src) + "," + std::to_string(blend.dst) +
                                   " tint " + std::to_string(tint.a) + " mask " + std::to_string(mask.r) +
                                   std::to_string(mask.g) + std::to_string(mask.b) + std::to_string(mask.a);
                expectSameAsGeneral(quads, what.c_str(), mask);
            }
    for (Texture* t : {tex, dot, thin, flat, pair}) t->release();
}

TEST(BlendPaths, AFullyClearSourceLeavesTheTargetAlone) {
    // Alpha 0 with colour in it: (SRC_ALPHA, ...) adds nothing, so the target keeps its bytes exactly.
    Texture* t = test::solidTexture(16, 16, {200, 100, 50, 0});
    Texture* opaque = test::solidTexture(16, 16, {200, 100, 50, 255});
    for (BlendFunc blend : {BlendFunc{SRC_ALPHA, ONE_MINUS_SRC_ALPHA}, BlendFunc{SRC_ALPHA, ONE}}) {
        Canvas c(24, 24);
        randomFill(c.px, 3);
        std::vector<uint8_t> before = c.px;
        QuadDraw q = placed(t, 12, 12, 20, 20, 10);
        q.blend = blend;
        c.renderer.drawQuad(q);
        EXPECT_EQ(c.px, before);
        // A faded-out particle (vertex alpha 0) over an opaque picture is not even rasterised.
        QuadDraw faded = placed(opaque, 12, 12, 20, 20, 0);
        faded.blend = blend;
        faded.color = {255, 255, 255, 0};
        const uint64_t touched = c.renderer.pixelCount();
        c.renderer.drawQuad(faded);
        EXPECT_EQ(c.renderer.pixelCount(), touched);
        EXPECT_EQ(c.px, before);
    }
    // A sprite faded out (vertex colour 0) under any pair whose target factor keeps the target is skipped
    // too; where the target factor takes something away, it is still drawn.
    const BlendFunc kept[] = {
        BlendFunc::premultiplied(), {ONE, ONE}, {DST_COLOR, ONE_MINUS_SRC_ALPHA}, {ONE, ONE_MINUS_SRC_COLOR}};
    for (const BlendFunc& blend : kept) {
        Canvas c(24, 24);
        randomFill(c.px, 4);
        std::vector<uint8_t> before = c.px;
        QuadDraw faded = placed(opaque, 12, 12, 20, 20, 25);
        faded.blend = blend;
        faded.color = {0, 0, 0, 0};
        c.renderer.drawQuad(faded);
        EXPECT_EQ(c.renderer.pixelCount(), 0u) << blend.src << "/" << blend.dst;
        EXPECT_EQ(c.px, before);
        faded.blend = {ONE, ZERO};  // a copy of nothing: clears what it covers
        c.renderer.drawQuad(faded);
        EXPECT_GT(c.renderer.pixelCount(), 0u);
        EXPECT_NE(c.px, before);
    }
    t->release();
    opaque->release();
}

TEST(FrameClear, AnOpaqueFullScreenPictureStandsInForTheClearAndAnythingElseGetsIt) {
    Texture* opaque = test::solidTexture(8, 6, {10, 200, 30, 255});
    Texture* seeThrough = test::solidTexture(8, 6, {0, 0, 64, 128});
    const Color4B black{0, 0, 0, 255};
    struct Case {
        const char* what;
        const Texture* tex;
        float x0, y0, x1, y1;
        Color4B tint;
        bool drawsNothing;
    };
    const Case cases[] = {
        {"opaque picture over the whole frame", opaque, 0, 0, 32, 24, {255, 255, 255, 255}, false},
        {"opaque picture past every edge", opaque, -5, -5, 40, 30, {255, 255, 255, 255}, false},
        {"translucent picture", seeThrough, 0, 0, 32, 24, {255, 255, 255, 255}, false},
        {"opaque picture one row short", opaque, 0, 0, 32, 23, {255, 255, 255, 255}, false},
        {"opaque picture at half opacity", opaque, 0, 0, 32, 24, {128, 128, 128, 128}, false},
        {"nothing drawn", opaque, 0, 0, 32, 24, {255, 255, 255, 255}, true},
    };
    for (const Case& k : cases) {
        // The frame starts as garbage (last frame's pixels); with clear() first it is the reference.
        Canvas ref(32, 24), frame(32, 24);
        randomFill(ref.px, 11);
        frame.px = ref.px;
        QuadDraw q = test::rectQuad(k.tex, k.x0, k.y0, k.x1, k.y1);
        q.color = k.tint;
        ref.renderer.clear(black);
        // The row extents (and so the opaque test) come on a texture's second sight, as in a running game.
        for (int pass = 0; pass < 2; ++pass) {
            frame.renderer.clearForFrame(black);
            if (!k.drawsNothing) frame.renderer.drawQuad(q);
            frame.renderer.finish();
        }
        if (!k.drawsNothing) ref.renderer.drawQuad(q);
        EXPECT_EQ(frame.px, ref.px) << k.what;
    }
    opaque->release();
    seeThrough->release();
}

namespace {

/// Large noise texture (premultiplied), big enough for the half-size copies.
Texture* largeNoise(int w, int h, uint32_t seed) {
    Texture* t = Texture::createEmpty(w, h);
    t->retain();
    uint8_t* p = t->mutablePixels();
    Lcg r{seed};
    for (int i = 0; i < w * h; ++i) {
        uint8_t a = static_cast<uint8_t>(i % 3 == 0 ? 255 : r.next());
        for (int c = 0; c < 3; ++c) p[i * 4 + c] = static_cast<uint8_t>(r.next() % (a + 1u));
        p[i * 4 + 3] = a;
    }
    return t;
}

/// The 2 x 2 box mean of a texture with even sides.
Texture* boxHalf(const Texture* t) {
    const int w = t->getWidth() / 2, h = t->getHeight() / 2, W = t->getWidth();
    Texture* half = Texture::createEmpty(w, h);
    half->retain();
    const uint8_t* s = t->pixels();
    uint8_t* d = half->mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) { return s[(static_cast<size_t>(yy) * W + xx) * 4 + c]; };
                d[(y * w + x) * 4 + c] =
                    static_cast<uint8_t>((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                          at(2 * x + 1, 2 * y + 1) + 2) >>
                                         2);
            }
    return half;
}

std::vector<uint8_t> drawTwice(const Texture* t, float cx, float cy, float w, float h, float degrees) {
    Canvas c(120, 100);
    // The first sight of a texture version draws it as it is; the copy comes with the second.
    for (int pass = 0; pass < 2; ++pass) {
        std::fill(c.px.begin(), c.px.end(), 0);
        c.renderer.drawQuad(placed(t, cx, cy, w, h, degrees));
    }
    return c.px;
}

}  // namespace

TEST(HalfSize, LargeTexturesDrawnSmallSampleTheirHalfSizeCopy) {
    Texture* big = largeNoise(512, 512, 21);
    Texture* half = boxHalf(big);
    // At 0.2 and 0.4, turned or not, the picture is the half-size texture's at twice the scale, exactly.
    for (float scale : {0.2f, 0.4f})
        for (float degrees : {0.0f, 17.0f}) {
            std::vector<uint8_t> got = drawTwice(big, 60, 50, 512 * scale, 512 * scale, degrees);
            std::vector<uint8_t> want = drawTwice(half, 60, 50, 512 * scale, 512 * scale, degrees);
            EXPECT_EQ(got, want) << "scale " << scale << " deg " << degrees;
        }
    // At 0.6 (under two texels a pixel) the full texture is sampled, on the second sight as on the first.
    {
        Canvas once(120, 100);
        once.renderer.drawQuad(placed(big, 60, 50, 512 * 0.6f, 512 * 0.6f, 17));
        EXPECT_EQ(drawTwice(big, 60, 50, 512 * 0.6f, 512 * 0.6f, 17), once.px);
    }
    // Small textures are never copied: a 256 x 256 one at 0.3 samples itself.
    {
        Texture* small = largeNoise(256, 256, 4);
        Canvas once(120, 100);
        once.renderer.drawQuad(placed(small, 60, 50, 256 * 0.3f, 256 * 0.3f, 0));
        EXPECT_EQ(drawTwice(small, 60, 50, 256 * 0.3f, 256 * 0.3f, 0), once.px);
        small->release();
    }
    // New pixels in the texture: the copy follows them.
    std::vector<uint8_t> before = drawTwice(big, 60, 50, 200, 200, 0);
    std::memset(big->mutablePixels(), 0, static_cast<size_t>(512) * 512 * 4);
    std::vector<uint8_t> after = drawTwice(big, 60, 50, 200, 200, 0);
    EXPECT_NE(before, after);
    EXPECT_EQ(after, std::vector<uint8_t>(after.size(), 0));
    big->release();
    half->release();
}

TEST(HalfSize, CopiesAndRowExtentsGoWithTheirTexture) {
    CpuRenderer::clearTextureInfo();
    Texture* big = largeNoise(512, 512, 8);
    AutoreleasePool::drain();  // the test's own reference is the only one
    {
        Canvas c(120, 100);
        for (int pass = 0; pass < 3; ++pass) {
            c.renderer.drawQuad(placed(big, 60, 50, 200, 200, 0));     // the half-size copy and its extents
            c.renderer.drawQuad(test::rectQuad(big, 0, 0, 512, 512));  // the texture's own extents
        }
    }
    AutoreleasePool::drain();
    EXPECT_EQ(CpuRenderer::textureInfoCount(), 3u);  // the texture in both caches, its copy in one
    std::vector<uint8_t> px(16 * 16 * 4);
    {
        // Still held by the test: a new renderer keeps what it knows.
        CpuRenderer next(px.data(), 16, 16, AffineTransform::identity());
        EXPECT_EQ(CpuRenderer::textureInfoCount(), 3u);
    }
    big->release();
    // Held by the caches alone: the next renderer lets go of all of it (the texture is freed).
    CpuRenderer next(px.data(), 16, 16, AffineTransform::identity());
    EXPECT_EQ(CpuRenderer::textureInfoCount(), 0u);
}

#include "runtime/render/CpuKernels.h"

namespace {

/// The wide sampler's rule with both texels of each pair clamped to the edge, 8-bit weights, each mix
/// rounded.
uint32_t clampedBilinear(const Texture* t, int32_t sf, int32_t tf) {
    const int W = t->getWidth(), H = t->getHeight();
    const int xi = sf >> 16, yi = tf >> 16;
    const uint32_t fx = (static_cast<uint32_t>(sf) >> 8) & 0xFF, fy = (static_cast<uint32_t>(tf) >> 8) & 0xFF;
    auto at = [&](int x, int y, int c) {
        return static_cast<uint32_t>(
            t->pixels()[(static_cast<size_t>(std::clamp(y, 0, H - 1)) * W + std::clamp(x, 0, W - 1)) * 4 +
                        c]);
    };
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t top = (at(xi, yi, c) * (256 - fx) + at(xi + 1, yi, c) * fx + 128) >> 8;
        uint32_t bot = (at(xi, yi + 1, c) * (256 - fx) + at(xi + 1, yi + 1, c) * fx + 128) >> 8;
        out |= ((top * (256 - fy) + bot * fy + 128) >> 8) << (8 * c);
    }
    return out;
}

/// x * y / 255 rounded to nearest (never a tie: 255 is odd).
uint32_t roundedProduct(uint32_t x, uint32_t y) {
    return (2 * x * y + 255) / 510;
}

/// One target pixel after the kernel's tint and blend of sample s, channel by channel.
uint32_t tintedAndBlended(uint32_t s, uint32_t d, uint32_t color, kernels::SpanOp op) {
    auto ch = [](uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; };
    uint32_t t = 0;
    for (int c = 0; c < 4; ++c) t |= roundedProduct(ch(s, c), ch(color, c)) << (8 * c);
    const uint32_t sa = t >> 24;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint32_t v = ch(t, c);
        if (op == kernels::SpanOp::Over) v += roundedProduct(ch(d, c), 255 - sa);
        if (op == kernels::SpanOp::AlphaBlend) v = roundedProduct(v, sa) + roundedProduct(ch(d, c), 255 - sa);
        if (op == kernels::SpanOp::AlphaAdd) v = roundedProduct(v, sa) + ch(d, c);
        out |= std::min<uint32_t>(v, 255) << (8 * c);
    }
    return out;
}

}  // namespace

// The general sampling kernels (eight pixels a round on AVX2, sixteen on AVX-512) against the clamped
// rule, through each way they store or blend, tinted or not: spans that start, end or run outside the
// texture in every direction and at every slope, partial last rounds, and textures too small for a pair of
// texels (which the kernels leave to the caller unless they only store). Nothing past a span is written.
TEST(BlendPaths, TurnedSpanKernelsClampEveryLaneAndBlendAsTheScalarRules) {
    using kernels::SpanOp;
    struct Kernel {
        const char* name;
        int (*run)(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, int32_t, int32_t, uint32_t*,
                   int);
        bool there;
    };
    const Kernel kernelsToTest[] = {{"AVX2", kernels::bilinearAvx2, kernels::haveAvx2()},
                                    {"AVX-512", kernels::bilinearAvx512, kernels::haveAvx512()}};
    if (!kernelsToTest[0].there) GTEST_SKIP() << "no AVX2 on this processor (or switched off)";
    const SpanOp ops[] = {SpanOp::Store, SpanOp::Over, SpanOp::AlphaBlend, SpanOp::AlphaAdd};
    const uint32_t colors[] = {0xFFFFFFFFu, 0xB4287AC8u};
    const int sizes[][2] = {{23, 17}, {2, 2}, {1, 1}, {1, 6}, {6, 1}};
    constexpr int kGuard = 40;
    int checked = 0;
    for (const Kernel& k : kernelsToTest) {
        if (!k.there) continue;
        for (auto& sz : sizes) {
            const int W = sz[0], H = sz[1];
            Texture* t = randomTexture(W, H, static_cast<uint32_t>(31 + W * H));
            const bool tiny = W < 2 || H < 2;
            Lcg r{77};
            for (SpanOp op : ops)
                for (uint32_t color : colors)
                    for (int span = 0; span < (tiny ? 200 : 1500); ++span) {
                        const int n = 1 + static_cast<int>(r.next() % (span % 3 == 0 ? 300 : 40));
                        const int32_t dsf = static_cast<int32_t>(r.next() % 200000) - 100000;
                        const int32_t dtf = static_cast<int32_t>(r.next() % 100000) - 50000;
                        const int32_t sf = static_cast<int32_t>(r.next() % ((W + 16) << 16)) - (8 << 16);
                        const int32_t tf = static_cast<int32_t>(r.next() % ((H + 12) << 16)) - (6 << 16);
                        std::vector<uint32_t> before(static_cast<size_t>(n) + kGuard);
                        for (uint32_t& v : before) v = r.next() * 2654435761u;
                        std::vector<uint32_t> got = before;
                        const int done = k.run(op, color, t->pixels(), W, H, sf, tf, dsf, dtf, got.data(), n);
                        const std::string where = std::string(k.name) + " " + std::to_string(W) + "x" +
                                                  std::to_string(H) + " op " + std::to_string(int(op)) +
                                                  " colour " + std::to_string(color) + " span " +
                                                  std::to_string(span) + " n " + std::to_string(n);
                        if (tiny && (op != SpanOp::Store || color != 0xFFFFFFFFu)) {
                            ASSERT_EQ(done, 0) << where;
                            ASSERT_EQ(got, before) << where;
                            continue;
                        }
                        ASSERT_EQ(done, n) << where;
                        for (int i = 0; i < n; ++i, ++checked) {
                            const uint32_t want =
                                tintedAndBlended(clampedBilinear(t, sf + i * dsf, tf + i * dtf),
                                                 before[static_cast<size_t>(i)], color, op);
                            ASSERT_EQ(got[static_cast<size_t>(i)], want)
                                << where << " pixel " << i << " s " << sf << "+" << dsf << " t " << tf << "+"
                                << dtf;
                        }
                        for (int i = n; i < n + kGuard; ++i)
                            ASSERT_EQ(got[static_cast<size_t>(i)], before[static_cast<size_t>(i)])
                                << where << " wrote past the span at " << i;
                    }
            t->release();
        }
    }
    EXPECT_GT(checked, 100000);
}

// The wide kernels also take the rows of a quad together (one step, any starts and lengths), working
// through sixteen pixels of each in turn: every row must come out as it does alone.
TEST(BlendPaths, TurnedRowsTakenTogetherMatchEachRowAlone) {
    using kernels::SpanOp;
    using Rows =
        int (*)(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, const kernels::SpanRow*, int);
    using One = int (*)(SpanOp, uint32_t, const uint8_t*, int, int, int32_t, int32_t, int32_t, int32_t,
                        uint32_t*, int);
    struct Kernel {
        Rows rows;
        One one;
        bool there;
    };
    const Kernel kernelsToTest[] = {
        {kernels::bilinearRowsAvx2, kernels::bilinearAvx2, kernels::haveAvx2()},
        {kernels::bilinearRowsAvx512, kernels::bilinearAvx512, kernels::haveAvx512()}};
    if (!kernelsToTest[0].there) GTEST_SKIP() << "no AVX2 on this processor (or switched off)";
    Texture* t = randomTexture(23, 17, 41);
    for (const Kernel& k : kernelsToTest) {
        if (!k.there) continue;
        Lcg r{91};
        for (SpanOp op : {SpanOp::Store, SpanOp::Over, SpanOp::AlphaBlend, SpanOp::AlphaAdd})
            for (uint32_t color : {0xFFFFFFFFu, 0x80FF40C0u})
                for (int batch = 0; batch < 300; ++batch) {
                    const int count = 1 + static_cast<int>(r.next() % kernels::kMaxSpanRows);
                    const int32_t dsf = static_cast<int32_t>(r.next() % 200000) - 100000;
                    const int32_t dtf = static_cast<int32_t>(r.next() % 100000) - 50000;
                    std::vector<std::vector<uint32_t>> together(static_cast<size_t>(count)), alone;
                    std::vector<kernels::SpanRow> rows;
                    for (auto& row : together) {
                        const int n = 1 + static_cast<int>(r.next() % 100);
                        row.resize(static_cast<size_t>(n) + 20);
                        for (uint32_t& v : row) v = r.next() * 2654435761u;
                        rows.push_back({row.data(), static_cast<int32_t>(r.next() % (39 << 16)) - (8 << 16),
                                        static_cast<int32_t>(r.next() % (29 << 16)) - (6 << 16), n});
                    }
                    alone = together;
                    ASSERT_EQ(k.rows(op, color, t->pixels(), 23, 17, dsf, dtf, rows.data(), count), count);
                    for (int j = 0; j < count; ++j) {
                        const kernels::SpanRow& row = rows[static_cast<size_t>(j)];
                        ASSERT_EQ(k.one(op, color, t->pixels(), 23, 17, row.sf, row.tf, dsf, dtf,
                                        alone[static_cast<size_t>(j)].data(), row.n),
                                  row.n);
                        ASSERT_EQ(together[static_cast<size_t>(j)], alone[static_cast<size_t>(j)])
                            << "op " << int(op) << " batch " << batch << " row " << j << " of " << count;
                    }
                }
        // Nothing done (the caller draws the rows one by one) for a texture without pairs or a bad count.
        kernels::SpanRow one{nullptr, 0, 0, 4};
        EXPECT_EQ(k.rows(SpanOp::Over, ~0u, t->pixels(), 1, 17, 100, 100, &one, 1), 0);
        EXPECT_EQ(k.rows(SpanOp::Over, ~0u, t->pixels(), 23, 17, 100, 100, &one, 0), 0);
        EXPECT_EQ(k.rows(SpanOp::Over, ~0u, t->pixels(), 23, 17, 100, 100, &one, kernels::kMaxSpanRows + 1),
                  0);
    }
    t->release();
}
