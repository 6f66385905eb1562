/*
 * Checks a progress bar at three levels: the filled rectangle it computes, the pixels or quads it
 * draws from that rectangle, and an action that changes its percentage over time. The first check
 * works in fractions of the picture, so texture size has no influence, while the second maps the
 * same fractions onto a small canvas. Objects from create() are left to the autorelease pool,
 * which each test drains after giving up its own references.
 */
#include <gtest/gtest.h>

#include "runtime/action/ProgressFromTo.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Director.h"
#include "tests/render/RecordingRenderer.h"
#include "tests/render/TestPixels.h"

using namespace cf;
using cf::test::RecordingRenderer;

namespace {
// One row of the table below. The midpoint is the point from which the fill spreads, and rate has
// 1 on the axis that shrinks with the percentage and 0 on the axis that stays full.
struct BarCase {
    const char* name;
    Vec2 midpoint, rate;
    float percent;
    Rect expect;  // normalised filled part
};
}  // namespace

// In these rows the fill starts at midpoint x (1 - fraction) on the changing axis and is as long
// as the fraction. From the right at 25 % that is 1 x 0.75 = 0.75 up to 1, and from the centre at
// 50 % it is 0.25 up to 0.75. Out-of-range percentages behave like 0 or 100.
TEST(ProgressTimer, FillGrowsFromTheMidpointAlongTheChangingAxes) {
    const BarCase cases[] = {
        {"from left 25", {0, 0.5f}, {1, 0}, 25, {0, 0, 0.25f, 1}},
        {"from right 25", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from left full", {0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {"from left empty", {0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
        {"centre 50", {0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {"from bottom 40", {0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"from top 40", {0.5f, 1}, {0, 1}, 40, {0, 0.6f, 1, 0.4f}},
        {"clamped above", {0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},
        {"clamped below", {1, 0.5f}, {1, 0}, -20, {1, 0, 0, 1}},
    };
    Texture* t = cf::test::solidTexture(100, 20, {255, 255, 255, 255});
    for (const BarCase& c : cases) {
        ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(t));
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        EXPECT_GE(p->getPercentage(), 0) << c.name;
        EXPECT_LE(p->getPercentage(), 100) << c.name;
        Rect r = p->filledRect();
        EXPECT_NEAR(r.getMinX(), c.expect.getMinX(), 1e-5) << c.name;
        EXPECT_NEAR(r.getMaxX(), c.expect.getMaxX(), 1e-5) << c.name;
        EXPECT_NEAR(r.getMinY(), c.expect.getMinY(), 1e-5) << c.name;
        EXPECT_NEAR(r.getMaxY(), c.expect.getMaxY(), 1e-5) << c.name;
    }
    t->release();
    AutoreleasePool::drain();
}

TEST(ProgressTimer, DrawsOnlyTheFilledPartWithMatchingTexture) {
    // A texture whose left half is red and right half blue: a bar filling from the right shows blue only.
    Texture* t = Texture::createEmpty(4, 1);
    // Paired with the release at the end, so the pixels stay valid while they are written and
    // drawn.
    t->retain();
    uint8_t* px = t->mutablePixels();
    for (int x = 0; x < 4; ++x) {
        px[x * 4] = x < 2 ? 255 : 0;
        px[x * 4 + 2] = x < 2 ? 0 : 255;
        px[x * 4 + 3] = 255;
    }
    Sprite* s = Sprite::createWithTexture(t);
    s->setScale(5);  // ignored: the timer uses the picture, not the sprite's transform
    ProgressTimer* p = ProgressTimer::create(s);
    p->setAnchorPoint({0, 0});
    // With the anchor at the lower left corner, scale 10 turns the 4 x 1 picture into exactly the
    // 40 x 10 canvas, so the half-way line falls between pixels 19 and 20.
    p->setScale(10);
    p->setMidpoint({1, 0});
    p->setBarChangeRate({1, 0});
    p->setPercentage(50);
    cf::test::Canvas cv(40, 10);
    p->visit(cv.renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(cv.at(5, 5).a, 0);  // empty left half
    EXPECT_EQ(cv.at(19, 5).a, 0);
    EXPECT_EQ(cv.at(20, 5).a, 255);  // filled right half
    // Colour is tested away from the cut. Pixel 30 lies between the two blue texels, while
    // filtering at pixel 20 could mix in some red from the left half, so there only alpha is
    // checked.
    EXPECT_GE(cv.at(30, 5).b, 250);
    EXPECT_LE(cv.at(30, 5).r, 5);
    p->setPercentage(0);
    // At 0 % the bar must submit no quad at all, which a recording renderer can show and a canvas
    // could not tell from a quad of zero width.
    RecordingRenderer rec;
    p->visit(rec, AffineTransform::identity(), 255);
    EXPECT_TRUE(rec.quads.empty());
    EXPECT_NE(p->dump().find("percentage"), nullptr);
    t->release();
    AutoreleasePool::drain();
}

TEST(ProgressTimer, ProgressFromToDrivesThePercentage) {
    Texture* t = cf::test::solidTexture(10, 10, {255, 255, 255, 255});
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(t));
    ProgressFromTo* a = ProgressFromTo::create(2, 0, 100);
    a->retain();
    a->startWithTarget(p);
    // A zero step starts the action without adding time. The next step reaches 1 of 2 s, which is
    // 50, and the last one goes to 2.5 s, where the value must stop at 100.
    a->step(0);
    a->step(1);
    EXPECT_NEAR(p->getPercentage(), 50, 0.5);
    a->step(1.5f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    a->release();
    t->release();
    AutoreleasePool::drain();
}
