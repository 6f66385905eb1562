// What frontends hand the director: absurd and non-finite points are made safe where touches enter, and
// going to the background cancels every finger that is down.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreFixture.h"
#include "LogCapture.h"
#include "RecordingLayer.h"

namespace {

class TouchEntryTest : public cftest::DirectorFixture {
  protected:
    TouchEntryTest() {
        scene = startScene();
        layer = cftest::RecordingLayer::create("L", &log, cf::TouchMode::OneByOne);
        scene->addChild(layer);
        steps(1);
    }
    void queue(cf::TouchPhase phase, int id, cf::Vec2 pixels) {
        director.queueTouch(phase, id, pixels);
        steps(1);
    }
    cf::Scene* scene = nullptr;
    cftest::RecordingLayer* layer = nullptr;
    cftest::EventLog log;
};

TEST_F(TouchEntryTest, FarPointsArePulledToABandAroundTheWindow) {
    const float inf = std::numeric_limits<float>::max();
    struct Case {
        cf::Vec2 pixels, expected;
    } cases[] = {
        {{3e9f, 3e9f}, {2048, 1536}}, {{-3e9f, 100}, {-1024, 100}}, {{100, -inf}, {100, -768}},
        {{512, 384}, {512, 384}},     {{1500, -200}, {1500, -200}},  // outside, but within the band: kept
    };
    for (const Case& c : cases) {
        layer->beganInView.clear();
        queue(cf::TouchPhase::Began, 1, c.pixels);
        ASSERT_EQ(layer->beganInView.size(), 1u);
        EXPECT_EQ(layer->beganInView[0], c.expected) << c.pixels.x << "," << c.pixels.y;
        EXPECT_TRUE(std::isfinite(layer->beganAt[0].x) && std::isfinite(layer->beganAt[0].y));
        queue(cf::TouchPhase::Ended, 1, c.pixels);
    }
}

TEST_F(TouchEntryTest, NonFinitePointsAreDroppedAndStillEndTheFinger) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    cftest::LogCapture logs;
    queue(cf::TouchPhase::Began, 1, {nan, 10});
    queue(cf::TouchPhase::Began, 2, {inf, 10});
    EXPECT_TRUE(log.empty());
    queue(cf::TouchPhase::Began, 3, {100, 100});
    queue(cf::TouchPhase::Moved, 3, {nan, nan});
    queue(cf::TouchPhase::Ended, 3, {100, -inf});
    EXPECT_EQ(log, (cftest::EventLog{"L:began:3", "L:cancelled:3"}));
    EXPECT_EQ(logs.errors.size(), 4u);
    // The finger is gone: a new press with the same id is an ordinary one.
    log.clear();
    queue(cf::TouchPhase::Began, 3, {100, 100});
    EXPECT_EQ(log, (cftest::EventLog{"L:began:3"}));
}

TEST_F(TouchEntryTest, GoingToTheBackgroundCancelsEveryLiveFinger) {
    queue(cf::TouchPhase::Began, 1, {100, 100});
    queue(cf::TouchPhase::Began, 2, {200, 100});
    director.queueTouch(cf::TouchPhase::Moved, 1, {110, 100});  // queued, never delivered
    director.stopAnimation();
    EXPECT_EQ(log, (cftest::EventLog{"L:began:1", "L:began:2", "L:cancelled:1", "L:cancelled:2"}));
    // Lifted while away: the ends reach nobody.
    queue(cf::TouchPhase::Ended, 1, {100, 100});
    director.startAnimation();
    queue(cf::TouchPhase::Ended, 2, {200, 100});
    EXPECT_EQ(log.size(), 4u);
    // And the next press is taken as usual.
    queue(cf::TouchPhase::Began, 1, {100, 100});
    EXPECT_EQ(log.back(), "L:began:1");
}

}  // namespace
