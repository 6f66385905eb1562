/*
 * Checks the software rasterizer by drawing quads on small canvases and reading pixels back.
 * Blending is compared with a separate floating-point model of the GL equation, and coverage with
 * a geometric test of pixel centres. Further tests look at shared edges, texture filtering,
 * clipping, the screen mapping and broken geometry. Quad corners are given in strip order, lower
 * left, lower right, upper left, upper right, and tests that need an outline swap the last two.
 * Textures a test holds a reference to are released at its end, and the pool is drained once after
 * the whole run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "runtime/base/Ref.h"
#include "tests/render/TestPixels.h"

using namespace cf;
using cf::test::Canvas;
using cf::test::near;
using cf::test::rectQuad;
using cf::test::solidTexture;

namespace {

// Textures made by the tests are autoreleased; the pool is emptied once all tests ran, so a filtered run
// leaks nothing either.
class DrainPool : public ::testing::Environment {
  public:
    // GoogleTest owns the registered object and calls this after the last test. Registration has
    // to precede RUN_ALL_TESTS, which the namespace-scope initialiser below ensures.
    void TearDown() override { AutoreleasePool::drain(); }
};
::testing::Environment* const kDrain = ::testing::AddGlobalTestEnvironment(new DrainPool);

// What GL computes for one channel: factors in 0..1, result clamped and rounded.
double glFactor(uint32_t f, int c, const double* s, const double* d) {
    // Colour factors use channel c of the source or destination, while alpha factors use index 3
    // whichever channel is computed. A factor not listed here counts as 0.
    switch (f) {
        case ZERO:
            return 0;
        case ONE:
            return 1;
        case SRC_COLOR:
            return s[c];
        case ONE_MINUS_SRC_COLOR:
            return 1 - s[c];
        case SRC_ALPHA:
            return s[3];
        case ONE_MINUS_SRC_ALPHA:
            return 1 - s[3];
        case DST_ALPHA:
            return d[3];
        case ONE_MINUS_DST_ALPHA:
            return 1 - d[3];
        case DST_COLOR:
            return d[c];
        case ONE_MINUS_DST_COLOR:
            return 1 - d[c];
    }
    return 0;
}

// Reference result for one pixel, computed in doubles and rounded once at the end. Source (100,
// 50, 0, 128) over (0, 0, 200, 255) with the premultiplied pair gives blue 200 x (1 - 128 / 255) =
// 99.6, so the result is (100, 50, 100, 255).
Color4B glBlend(Color4B src, Color4B dst, BlendFunc f, ColorMask m) {
    double s[4] = {src.r / 255.0, src.g / 255.0, src.b / 255.0, src.a / 255.0};
    double d[4] = {dst.r / 255.0, dst.g / 255.0, dst.b / 255.0, dst.a / 255.0};
    uint8_t out[4];
    bool write[4] = {m.r, m.g, m.b, m.a};
    for (int c = 0; c < 4; ++c) {
        double v = s[c] * glFactor(f.src, c, s, d) + d[c] * glFactor(f.dst, c, s, d);
        // The clamp comes before the conversion because a sum such as 200 + 100 would not fit a
        // byte. A masked channel returns the destination value, which survives the trip through
        // 0..1 unchanged.
        out[c] = write[c] ? static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255))
                          : static_cast<uint8_t>(std::lround(d[c] * 255));
    }
    return {out[0], out[1], out[2], out[3]};
}

// One source and destination colour with the pair and channel mask to apply. Colours are plain
// byte values, used as given without any premultiplying.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    ColorMask mask;
    Color4B src, dst;
};

}  // namespace

// Every blend pair the game uses, textured and solid, against the GL equation; a few with hand results.
TEST(Rasterizer, BlendPairsMatchTheGlEquation) {
    const ColorMask all;
    const ColorMask alphaOnly{false, false, false, true};
    const BlendCase cases[] = {
        {"default over", BlendFunc::premultiplied(), all, {100, 50, 0, 128}, {0, 0, 200, 255}},
        {"default opaque", BlendFunc::premultiplied(), all, {10, 20, 30, 255}, {200, 200, 200, 255}},
        {"default transparent", BlendFunc::premultiplied(), all, {0, 0, 0, 0}, {90, 80, 70, 200}},
        {"additive", BlendFunc::additive(), all, {120, 60, 30, 120}, {200, 100, 50, 255}},
        {"additive saturates", {ONE, ONE}, all, {200, 200, 200, 200}, {100, 100, 100, 100}},
        {"mask erase alpha 1",
         {ZERO, ONE_MINUS_SRC_ALPHA},
         alphaOnly,
         {255, 255, 255, 255},
         {40, 80, 120, 255}},
        {"mask keep alpha 0", {ZERO, ONE_MINUS_SRC_ALPHA}, alphaOnly, {0, 0, 0, 0}, {40, 80, 120, 255}},
        {"mask half", {ZERO, ONE_MINUS_SRC_ALPHA}, alphaOnly, {128, 128, 128, 128}, {40, 80, 120, 200}},
        {"copy", BlendFunc::disable(), all, {1, 2, 3, 4}, {200, 200, 200, 255}},
        {"dst alpha", {DST_ALPHA, ZERO}, all, {200, 100, 50, 255}, {0, 0, 0, 128}},
        {"straight alpha", {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}, all, {128, 64, 32, 128}, {0, 0, 255, 255}},
        {"multiply", {DST_COLOR, ONE_MINUS_SRC_ALPHA}, all, {128, 255, 64, 255}, {200, 100, 50, 255}},
        {"one minus dst", {ONE_MINUS_DST_ALPHA, ONE}, all, {100, 100, 100, 100}, {10, 10, 10, 64}},
        {"copy red only", BlendFunc::disable(), {true, false, false, false}, {9, 9, 9, 9}, {50, 60, 70, 80}},
    };
    for (const BlendCase& c : cases) {
        Color4B want = glBlend(c.src, c.dst, c.blend, c.mask);
        // The source colour arrives once through the vertex colour and once through a texture, and
        // both routes must end in the same pixels.
        for (bool textured : {false, true}) {
            Canvas cv(8, 8);
            cv.fill(c.dst);
            Texture* t = textured ? solidTexture(2, 2, c.src) : nullptr;
            QuadDraw q = rectQuad(t, 0, 0, 8, 8);
            if (!textured) q.color = c.src;
            q.blend = c.blend;
            // The mask is renderer state, not part of the quad. A fresh canvas for each pass keeps
            // one case's mask from reaching the next.
            cv.renderer.setColorMask(c.mask);
            cv.renderer.drawQuad(q);
            // Reads back the whole 8 x 8 target, so an error in a border pixel or along the quad's
            // diagonal is found too.
            for (int i = 0; i < 64; ++i) {
                Color4B got = cv.at(i % 8, i / 8);
                ASSERT_TRUE(near(got, want))
                    << c.name << (textured ? " textured" : " solid") << " got " << got << " want " << want;
            }
            if (t) t->release();
        }
    }
    // Hand-checked results of the mask pairs: alpha 1 erases the alpha, alpha 0 keeps the picture.
    EXPECT_EQ(glBlend({255, 255, 255, 255}, {40, 80, 120, 255}, {ZERO, ONE_MINUS_SRC_ALPHA}, alphaOnly),
              (Color4B{40, 80, 120, 0}));
    EXPECT_EQ(glBlend({0, 0, 0, 0}, {40, 80, 120, 255}, {ZERO, ONE_MINUS_SRC_ALPHA}, alphaOnly),
              (Color4B{40, 80, 120, 255}));
}

TEST(Rasterizer, VertexColourModulatesTexels) {
    Canvas cv(4, 4);
    Texture* t = solidTexture(1, 1, {200, 100, 50, 255});
    QuadDraw q = rectQuad(t, 0, 0, 4, 4);
    q.color = {128, 255, 0, 255};  // tint (128, 255, 0), opaque
    cv.renderer.drawQuad(q);
    // Each channel is texel x vertex / 255: 200 x 128 / 255 = 100.4, 100 x 255 / 255 = 100 and 50
    // x 0 = 0.
    EXPECT_TRUE(near(cv.at(1, 1), {100, 100, 0, 255})) << cv.at(1, 1);
    // Half opacity, premultiplied vertex colour: everything halves.
    cv.fill({0, 0, 0, 0});
    q.color = {128, 128, 128, 128};
    cv.renderer.drawQuad(q);
    // The canvas was cleared to zero first, so the blended result is the modulated source itself,
    // such as 50 x 128 / 255 = 25.1 for blue. Otherwise the opaque first drawing would show
    // through.
    EXPECT_TRUE(near(cv.at(2, 2), {100, 50, 25, 128})) << cv.at(2, 2);
    t->release();
}

namespace {
// The pixels whose centres lie inside a convex polygon (counted with a small margin off the edges so
// the reference stays clear of ties).
bool centreInside(const Vec2* poly, int n, double px, double py, double margin) {
    // The first edge decides which side counts as inside, so either winding order works. The
    // corners must follow the outline, and neighbouring corners must differ because the edge
    // length is a divisor.
    double sign = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        double e = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        double len = std::hypot(b.x - a.x, b.y - a.y);
        // The cross product divided by the edge length is the signed distance of the point from
        // the edge line, in pixels. A positive margin therefore shrinks the polygon and a negative
        // one widens it.
        double dist = e / len;
        if (sign == 0) sign = dist > 0 ? 1 : -1;
        if (dist * sign < margin) return false;
    }
    return true;
}
}  // namespace

TEST(Rasterizer, RotatedScaledQuadCoversExactlyThePixelCentresInside) {
    Canvas cv(64, 64);
    Texture* t = solidTexture(16, 16, {255, 255, 255, 255});
    // A 16x16 sprite scaled by 1.7 and turned by 33 degrees about (32, 30).
    float ang = degToRad(33), sc = 1.7f;
    AffineTransform m{
        sc * std::cos(ang), -sc * std::sin(ang), sc * std::sin(ang), sc * std::cos(ang), 32, 30};
    // The quad is centred on the origin, so the matrix turns it about its own middle before moving
    // it to (32, 30).
    QuadDraw q = rectQuad(t, -8, -8, 8, 8);
    for (auto& v : q.v) v.pos = m.apply(v.pos);
    cv.renderer.drawQuad(q);
    // Corners 2 and 3 are swapped to turn strip order into a walk around the outline. In strip
    // order the polygon would cross itself and the inside test would be meaningless.
    Vec2 poly[4] = {q.v[0].pos, q.v[1].pos, q.v[3].pos, q.v[2].pos};
    int covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool drawn = cv.at(x, y).a != 0;
            covered += drawn;
            // Two checks with opposite margins bracket the result: centres clearly inside must be
            // drawn, and drawn ones may lie outside by a thousandth of a pixel at most. Centres
            // within that band may go either way.
            if (centreInside(poly, 4, x + 0.5, y + 0.5, 1e-3)) {
                EXPECT_TRUE(drawn) << x << "," << y;
            }
            if (!drawn) continue;
            // Every drawn pixel's centre is inside or within a hair of an edge.
            EXPECT_TRUE(centreInside(poly, 4, x + 0.5, y + 0.5, -1e-3)) << x << "," << y;
        }
    // Area of the quad is (16*1.7)^2 = 739.84 pixels; coverage by centres is close to it.
    EXPECT_NEAR(covered, 739.84, 30);
    t->release();
}

TEST(Rasterizer, AdjacentQuadsNeverDoubleCover) {
    // Additive quads sharing edges (axis-aligned at fractional places and rotated fans): a pixel drawn twice
    // would read 2x the value.
    Canvas cv(40, 40);
    QuadDraw q;
    q.color = {100, 100, 100, 100};
    // Adding source and destination makes coverage countable: one hit reads 100, two read 200 and
    // none reads 0.
    q.blend = {ONE, ONE};
    // Some edges fall exactly on pixel centres, x = 7.5 on that of column 7 and y = 5.5 on that of
    // row 5. Such ties must go to one neighbour and not to both or neither.
    const float xs[] = {0.f, 3.3f, 7.5f, 12.f, 20.7f, 40.f};
    const float ys[] = {0.f, 5.5f, 9.25f, 40.f};
    for (int i = 0; i + 1 < 6; ++i)
        for (int j = 0; j + 1 < 4; ++j) {
            q.v[0].pos = {xs[i], ys[j]};
            q.v[1].pos = {xs[i + 1], ys[j]};
            q.v[2].pos = {xs[i], ys[j + 1]};
            q.v[3].pos = {xs[i + 1], ys[j + 1]};
            cv.renderer.drawQuad(q);
        }
    // The 5 x 3 quads tile the whole canvas, so demanding exactly 100 catches gaps as well as
    // double hits.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(cv.at(x, y).a, 100) << x << "," << y;

    // Two triangles-worth quads sharing a slanted edge.
    Canvas c2(32, 32);
    // a, b, c and d are the outer corners, and the line from mid1 to mid2 is the edge that both
    // quads share.
    Vec2 a{3.2f, 1.1f}, b{28.7f, 6.3f}, c{1.9f, 30.2f}, d{25.1f, 29.6f};
    Vec2 mid1{15.5f, 3.0f}, mid2{14.2f, 29.9f};
    // Copies q for its colour and blend pair. All four positions are then replaced.
    QuadDraw left = q, right = q;
    left.v[0].pos = a;
    left.v[1].pos = mid1;
    left.v[2].pos = c;
    left.v[3].pos = mid2;
    right.v[0].pos = mid1;
    right.v[1].pos = b;
    right.v[2].pos = mid2;
    right.v[3].pos = d;
    c2.renderer.drawQuad(left);
    c2.renderer.drawQuad(right);
    // Pixels outside the outline stay 0, so this is an upper limit: it finds pixels hit twice,
    // along the shared edge or within one quad, but not gaps.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_LE(c2.at(x, y).a, 100) << x << "," << y;
}

TEST(Rasterizer, NearestKeepsTexelsBilinearBlendsThem) {
    // A 2x2 checker (black / white) stretched to 8x8.
    Texture* t = Texture::createEmpty(2, 2);
    t->retain();
    uint8_t* p = t->mutablePixels();
    // Row 0 of the texture is black then white, row 1 white then black.
    const uint8_t vals[4] = {0, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        p[i * 4] = p[i * 4 + 1] = p[i * 4 + 2] = vals[i];
        p[i * 4 + 3] = 255;
    }
    Canvas nearest(8, 8), bilinear(8, 8);
    QuadDraw q = rectQuad(t, 0, 0, 8, 8);
    q.sampling = Sampling::Nearest;
    nearest.renderer.drawQuad(q);
    q.sampling = Sampling::Bilinear;
    bilinear.renderer.drawQuad(q);
    // Pixel space: quad bottom (y = 0) samples v = 1, i.e. texture row 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Each texel covers 4 x 4 pixels and the rows run in opposite directions. Pixel (0, 0)
            // maps to column 0 of row 1, which is vals[2] = 255.
            int tx = x / 4, ty = 1 - y / 4;
            ASSERT_EQ(nearest.at(x, y).r, vals[ty * 2 + tx]) << x << "," << y;
        }
    // Bilinear: the outer pixels clamp to the edge texel mix, the centre is the average of all four.
    EXPECT_EQ(bilinear.at(0, 0).r, nearest.at(0, 0).r);
    // Pixel (3, 3) samples fx = 0.375, fy = 0.625 between the four texels.
    EXPECT_NEAR(bilinear.at(3, 3).r, 255 * (0.375 * 0.375 + 0.625 * 0.625), 1);
    // The white texels weigh 0.375 x 0.375 + 0.625 x 0.625 = 0.53, or about 135. At (4, 4) both
    // fractions are mirrored, 0.625 and 0.375, and the two products swap places, so the value is
    // the same.
    EXPECT_NEAR(bilinear.at(4, 4).r, bilinear.at(3, 3).r, 1);
    // All texels are opaque, so the filter weights have to add up to one for alpha to stay at 255.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(bilinear.at(3, y).a, 255);
    t->release();
}

// Draws with two nested clips, then with the outer one, then with none, changing colour after the
// first pass so that later pixels can be told from earlier ones.
TEST(Rasterizer, ClipRectsIntersectAndPop) {
    Canvas cv(20, 20);
    QuadDraw q;
    q.color = {255, 0, 0, 255};
    q.v[0].pos = {0, 0};
    q.v[1].pos = {20, 0};
    q.v[2].pos = {0, 20};
    q.v[3].pos = {20, 20};
    cv.renderer.pushClip(Rect(2, 2, 10, 10));
    cv.renderer.pushClip(Rect(5, 0, 20, 5));  // intersection: x 5..12, y 2..5
    cv.renderer.drawQuad(q);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(cv.at(x, y).a, (x >= 5 && x < 12 && y >= 2 && y < 5) ? 255 : 0) << x << "," << y;
    // Only the inner rectangle is removed, so the limits are again those of the outer one, 2 to 12
    // on both axes.
    cv.renderer.popClip();
    q.color = {0, 255, 0, 255};
    cv.renderer.drawQuad(q);
    EXPECT_EQ(cv.at(2, 2).g, 255);
    // The far edge is exclusive: 2 + 10 = 12 is the first column and row outside, and 11 is the
    // last inside.
    EXPECT_EQ(cv.at(12, 12).g, 0);
    EXPECT_EQ(cv.at(11, 11).g, 255);
    cv.renderer.popClip();
    cv.renderer.popClip();  // one pop too many is harmless
    cv.renderer.drawQuad(q);
    EXPECT_EQ(cv.at(19, 19).g, 255);
}

TEST(Rasterizer, ScreenViewPutsDesignBottomOnTheLastRowsAndStretches) {
    // The target is half the design size on both axes, so 100 x 50 design units become 50 x 25
    // pixels.
    Canvas cv(512, 384, CpuRenderer::screenView({1024, 768}, 512, 384));
    QuadDraw q;
    q.color = {0, 0, 255, 255};
    q.v[0].pos = {0, 0};
    q.v[1].pos = {100, 0};
    q.v[2].pos = {0, 50};
    q.v[3].pos = {100, 50};
    cv.renderer.drawQuad(q);
    // Rows count from the top here, so the design's bottom edge lands on row 383 and the 25 rows
    // reach up to 384 - 25 = 359. Column 50 and row 358 are the first ones outside.
    EXPECT_EQ(cv.at(0, 383).b, 255);
    EXPECT_EQ(cv.at(49, 359).b, 255);
    EXPECT_EQ(cv.at(50, 359).b, 0);
    EXPECT_EQ(cv.at(0, 358).b, 0);
    EXPECT_EQ(cv.at(0, 0).b, 0);
}

TEST(Rasterizer, UnscaledSpritesCopyTexelsExactlyAndNonParallelogramsDraw) {
    Texture* t = Texture::createEmpty(4, 4);
    t->retain();
    uint8_t* p = t->mutablePixels();
    for (int i = 0; i < 16; ++i) {
        // 15 x 16 = 240 is the largest value, so each texel gets a distinct red that fits a byte
        // and a misplaced texel shows up.
        p[i * 4] = static_cast<uint8_t>(i * 16);
        p[i * 4 + 3] = 255;
    }
    Canvas cv(8, 8);
    // Size and position are whole pixels at scale 1, so samples fall on texel centres and
    // filtering has nothing to mix.
    QuadDraw q = rectQuad(t, 2, 2, 6, 6);
    cv.renderer.drawQuad(q);
    // Pixel rows run against texture rows: the lowest drawn row shows texture row 3, which begins
    // at 12 x 16 = 192.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(cv.at(2 + x, 2 + y).r, (3 - y) * 4 * 16 + x * 16);
    // A trapezoid goes through the triangle path and stays inside its outline.
    Canvas c2(16, 16);
    QuadDraw z;
    z.color = {255, 255, 255, 255};
    z.v[0].pos = {0, 0};
    z.v[1].pos = {16, 0};
    z.v[2].pos = {6, 16};
    z.v[3].pos = {10, 16};
    c2.renderer.drawQuad(z);
    EXPECT_EQ(c2.at(8, 8).a, 255);
    // At height 15.5 the slanted left side has reached x = 6 x 15.5 / 16 = 5.8, so column 0 is
    // outside. At height 0.5 it is at 0.19, left of the centre of pixel (0, 0).
    EXPECT_EQ(c2.at(0, 15).a, 0);
    EXPECT_EQ(c2.at(0, 0).a, 255);
    t->release();
}

TEST(Rasterizer, BadGeometryDrawsNothingAndDoesNotCrash) {
    Canvas cv(16, 16);
    Texture* t = solidTexture(4, 4, {255, 255, 255, 255});
    const float nan = std::nanf(""), inf = INFINITY;
    // Corner positions in strip order. The third row is finite and would span the whole target,
    // yet it too is expected to draw nothing. The sliver is too thin to contain a pixel centre.
    const Vec2 bad[][4] = {
        {{0, 0}, {nan, 0}, {0, 16}, {16, 16}},
        {{0, 0}, {inf, 0}, {0, 16}, {16, 16}},
        {{-1e30f, -1e30f}, {1e30f, -1e30f}, {-1e30f, 1e30f}, {1e30f, 1e30f}},
        {{0, 0}, {16, 0}, {0, 1e-7f}, {16, 1e-7f}},        // a sliver with a huge texel step
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},                  // a point
        {{100, 100}, {120, 100}, {100, 120}, {120, 120}},  // off the target
    };
    for (const auto& quad : bad) {
        // Supplies valid texture coordinates, so the replaced positions are the one thing wrong
        // with these quads.
        QuadDraw q = cf::test::rectQuad(t, 0, 0, 1, 1);
        for (int i = 0; i < 4; ++i) q.v[i].pos = quad[i];
        cv.renderer.drawQuad(q);
        // Repeats the same shape without a texture, so the solid route is exercised as well.
        q.texture = nullptr;
        cv.renderer.drawQuad(q);
    }
    QuadDraw q = cf::test::rectQuad(t, 0, 0, 16, 16);
    // Here the positions are good and a single texture coordinate is not a number, which must also
    // keep the quad from being drawn.
    q.v[1].uv = {nan, 1};
    cv.renderer.drawQuad(q);
    cv.renderer.pushClip(Rect(nan, 0, 16, 16));  // clips everything away
    cv.renderer.drawQuad(cf::test::rectQuad(t, 0, 0, 16, 16));
    cv.renderer.popClip();
    // One look at the end is enough for all the draws above, since a pixel written by any of these
    // opaque quads would leave alpha above 0.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(cv.at(x, y).a, 0) << x << "," << y;
    t->release();
}
