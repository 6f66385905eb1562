// The jet-ski ride, started by name as the program's --scene does: the knob and its lanes, the jump key,
// ramps and stones, the warning voice, completion and the crash popup with its replay.
#include <gtest/gtest.h>

#include <cmath>

#include "game/levels/Phase12_rides_on_Water.h"
#include "runtime/render/Label.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/LevelSession.h"

using levels_test::LevelSession;
using Ride = Phase12_rides_on_Water;

namespace {

/// Knob heights a child drags to for each lane (inside the knob's slot).
constexpr float kKnobY[4] = {0, 185, 195, 215};
constexpr float kKnobX = 80;

int laneOf(float y) {
    for (int lane = 1; lane <= 3; ++lane)
        if (std::fabs(y - Ride::kLaneY[lane]) < 1) return lane;
    return 0;
}

/// A child on the jet ski: steers with the knob and taps the jump key.
class Rider {
  public:
    Rider(LevelSession& s, Ride* ride) : s_(s), ride_(ride) {}

    int lane() const { return laneOf(ride_->hitBox->getPositionY()); }
    /// Drags the knob to the height of `lane` and lets go.
    void steer(int lane) {
        const cf::Vec2 k = ride_->knob->getPosition();
        s_.driver().down(1, k.x, k.y);
        s_.driver().move(1, kKnobX, kKnobY[lane]);
        s_.driver().up(1, kKnobX, kKnobY[lane]);
    }
    void tapJump() {
        const cf::Vec2 j = ride_->jumpKey->getPosition();
        s_.driver().down(2, j.x, j.y);
        s_.driver().up(2, j.x, j.y);
    }
    /// World x and lane of a strip's stone, when it stands in a lane.
    struct Stone {
        float x;
        int lane;
    };
    Stone stone(const cf::Node* strip, const cf::Node* stone) const {
        const cf::Vec2 p = strip->convertToWorldSpace(stone->getPosition());
        return {p.x, laneOf(p.y)};
    }
    /// One frame of riding: a stone coming in the rider's lane is steered around (or, when `jumpNext` is
    /// set, jumped over).
    void ride(bool& jumpNext) {
        if (ride_->isTouchEnabled() && ride_->laneReady == 1) {
            const float hitX = ride_->hitBox->getPositionX();
            for (const Stone& st :
                 {stone(ride_->stripA, ride_->stoneA), stone(ride_->stripB, ride_->stoneB)}) {
                if (st.lane != lane() || st.x < hitX - 40 || st.x > hitX + 260) continue;
                if (jumpNext && st.x < hitX + 150) {
                    tapJump();
                    jumpNext = false;
                    ++jumps;
                } else if (!jumpNext) {
                    steer(lane() == 1 ? 2 : lane() - 1);
                    ++laneChanges;
                }
                break;
            }
        }
        s_.driver().step();
    }

    int jumps = 0;
    int laneChanges = 0;

  private:
    LevelSession& s_;
    Ride* ride_;
};

TEST(JetSki, KnobLanesAndTheFirstLaneChange) {
    LevelSession s("ski-lanes", 3);
    s.launchScene("Phase12_rides_on_Water", 0.5);
    for (auto [height, lane] : {std::pair{225.0f, 3}, {200.0f, 3}, {199.0f, 2}, {191.0f, 2}, {190.0f, 1}})
        EXPECT_EQ(Ride::laneForKnobHeight(height), lane) << height;
    auto* ride = s.layer<Ride>();
    ASSERT_NE(ride, nullptr);
    Rider child(s, ride);
    EXPECT_EQ(child.lane(), 1);
    // The knob starts at height 200: grabbing it and moving sideways within the slot goes to lane 3.
    const cf::Vec2 k = ride->knob->getPosition();
    s.driver().down(1, k.x, k.y);
    s.driver().move(1, k.x + 5, k.y);
    s.driver().step();
    EXPECT_EQ(child.lane(), 3);
    EXPECT_EQ(ride->hitBox->getPositionX(), 482);
    EXPECT_EQ(ride->laneReady, 0);
    // The next change waits for the 0.2 s timer.
    s.driver().move(1, kKnobX, 185);
    s.driver().step();
    EXPECT_EQ(child.lane(), 3);
    s.driver().wait(0.25);
    s.driver().move(1, kKnobX, 185);
    s.driver().step();
    EXPECT_EQ(child.lane(), 1);
    EXPECT_EQ(ride->hitBox->getPositionX(), 512);
    // Outside its slot the knob stays; any move with the lane ready re-applies the knob's lane.
    s.driver().up(1, kKnobX, 185);
    s.driver().wait(0.25);
    s.driver().down(1, 600, 600);
    s.driver().move(1, 650, 650);
    s.driver().step();
    EXPECT_EQ(ride->knob->getPositionY(), 185);
    EXPECT_EQ(child.lane(), 1);
    EXPECT_GE(s.count("effect.play", "boat drag left-right.mp3"), 2u);
}

TEST(JetSki, TheFirstObstacleIsARampTakenWithAFlip) {
    LevelSession s("ski-ramp", 3);
    s.launchScene("Phase12_rides_on_Water", 0);
    auto* ride = s.layer<Ride>();
    ASSERT_NE(ride, nullptr);
    int flipFrame = -1;
    for (int frame = 0; frame < 400 && flipFrame < 0; ++frame) {
        s.driver().step();
        if (ride->crashChecksOff == 1) flipFrame = frame;
    }
    ASSERT_GT(flipFrame, 150) << "the ramp of strip B arrives as the strip scrolls in";
    EXPECT_EQ(ride->rideStopped, 0);
    EXPECT_FALSE(ride->isTouchEnabled());
    s.driver().wait(1.0);
    EXPECT_LT(ride->rider->getRotation(), 0);  // turning over
    EXPECT_GT(ride->rider->getPositionY(), 200);
    s.driver().wait(4.1);
    EXPECT_TRUE(ride->isTouchEnabled());
    EXPECT_EQ(ride->crashChecksOff, 0);
    EXPECT_EQ(ride->rider->getRotation(), 0);
    EXPECT_EQ(ride->rider->getPositionY(), 170);  // 20 above its lane until the next lane change
}

TEST(JetSki, AJumpRightAfterALaneChangeKeepsTheLaneChangesTimer) {
    LevelSession s("ski-jump", 3);
    s.launchScene("Phase12_rides_on_Water", 0.5);
    auto* ride = s.layer<Ride>();
    ASSERT_NE(ride, nullptr);
    Rider child(s, ride);
    child.steer(2);
    s.driver().wait(0.1);
    child.tapJump();
    s.driver().step();
    EXPECT_EQ(ride->crashChecksOff, 1);
    EXPECT_FALSE(ride->isTouchEnabled());
    // The lane change's check_touch_onoff was still pending: it fires at 0.2 s, not 2.5 s after the jump.
    s.driver().wait(0.15);
    EXPECT_TRUE(ride->isTouchEnabled());
    EXPECT_EQ(ride->crashChecksOff, 0);

    // A plain jump suspends the stone tests for 2.5 s.
    s.driver().wait(0.5);
    child.tapJump();
    s.driver().step();
    s.driver().wait(2.4);
    EXPECT_EQ(ride->crashChecksOff, 1);
    s.driver().wait(0.2);
    EXPECT_EQ(ride->crashChecksOff, 0);
}

TEST(ScriptedChildren, RidesToTheEndSteeringAroundStonesAndJumping) {
    LevelSession s("child-ski", 5);
    s.launchScene("Phase12_rides_on_Water", 0.5);
    const size_t launched = s.mark();
    auto* ride = s.layer<Ride>();
    ASSERT_NE(ride, nullptr);
    Rider child(s, ride);
    bool jumpNext = true;  // the first stone is jumped over, the rest steered around
    for (int frame = 0; frame < 7000 && ride->rideStopped == 0; ++frame) {
        child.ride(jumpNext);
        if (frame == 1200) s.screenshot("jetski-mid.png");
    }
    ASSERT_EQ(ride->rideStopped, 1);
    const size_t done = s.mark();
    EXPECT_FLOAT_EQ(ride->progressTimer->getPercentage(), 100) << "it crashed";
    EXPECT_EQ(s.runningLayerName(), "Phase12_rides_on_Water");
    EXPECT_EQ(child.jumps, 1);
    EXPECT_GT(child.laneChanges, 0);
    EXPECT_EQ(s.count("effect.play", "blast boat.mp3", launched), 0u);
    s.driver().wait(1.0);
    EXPECT_EQ(s.effects(done), (std::vector<std::string>{"nice job .mp3", "particle.mp3"}));
    s.screenshot("jetski-complete.png");
    // After completion the river stands still and the scene stays, with no progress written.
    const float x = ride->stripA->getPositionX();
    s.driver().wait(1.0);
    EXPECT_EQ(ride->stripA->getPositionX(), x);
    EXPECT_FALSE(ride->isTouchEnabled());
    EXPECT_TRUE(s.stored("levelNoSeq", launched).empty());
}

TEST(ScriptedChildren, CrashesIntoAStoneAndReplays) {
    LevelSession s("child-ski-crash", 5);
    s.launchScene("Phase12_rides_on_Water", 0.5);
    auto* ride = s.layer<Ride>();
    ASSERT_NE(ride, nullptr);
    Rider child(s, ride);
    // The child steers into the lane of the first stone that comes.
    for (int frame = 0; frame < 4000 && ride->rideStopped == 0; ++frame) {
        if (ride->isTouchEnabled() && ride->laneReady == 1) {
            for (const auto& st :
                 {child.stone(ride->stripA, ride->stoneA), child.stone(ride->stripB, ride->stoneB)}) {
                if (st.lane != 0 && st.lane != child.lane() && st.x > 600 && st.x < 800) {
                    child.steer(st.lane);
                    break;
                }
            }
        }
        s.driver().step();
    }
    ASSERT_EQ(ride->rideStopped, 1);
    EXPECT_LT(ride->progressTimer->getPercentage(), 100);
    EXPECT_EQ(s.count("effect.play", "blast boat.mp3"), 1u);
    s.driver().wait(0.7);
    ASSERT_NE(ride->failPopup, nullptr);
    EXPECT_EQ(ride->failPopup->getScale(), 1.0f);
    EXPECT_TRUE(ride->failLabel->isVisible());
    s.screenshot("jetski-failed.png");

    const size_t mark = s.mark();
    const cf::Vec2 replay = levels_test::worldCentre(ride->failReplayButton);
    s.driver().tap(replay.x, replay.y);
    s.driver().wait(0.7);
    EXPECT_EQ(s.scenes(mark), (std::vector<std::string>{"Phase12_rides_on_Water"}));
    auto* again = s.layer<Ride>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, ride);
    EXPECT_EQ(again->rideStopped, 0);
    EXPECT_NEAR(again->progressTimer->getPercentage(), 0.02f * 12, 0.05f);  // 0.2 s of riding
}

}  // namespace
