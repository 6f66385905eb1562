// Level 10, the boat ride: the arrows and their limits, the river strips and their stones, the crash
// rectangles, the bar and the finish, the crash and its popup, the voices; and two children who play it from
// the title screen.
#include <gtest/gtest.h>

#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase13_Boat_rides.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/BoatChild.h"
#include "tests/levels/LevelSession.h"

using levels_test::BoatChild;
using levels_test::LevelSession;
using levels_test::worldCentre;

namespace {

const std::set<std::string> kCheers{"going great .mp3", "doing good .mp3", "keep going .mp3", "nice 1 .mp3"};
const std::set<std::string> kOpeningVoices{"it's timje for kaya king let's enjoy.mp3",
                                           "let's enjoy it's timje for kaya king.mp3"};

class BoatRide : public ::testing::Test {
  protected:
    Phase13_Boat_rides* openRide() {
        level = s.open<Phase13_Boat_rides>();
        return level;
    }
    void tapUp() {
        const cf::Vec2 p = worldCentre(level->upArrow);
        s.driver().tap(p.x, p.y);
        s.driver().wait(0.25);
    }
    void tapDown() {
        const cf::Vec2 p = worldCentre(level->downArrow);
        s.driver().tap(p.x, p.y);
        s.driver().wait(0.25);
    }
    /// Puts strip A's stone so that its centre stands at the world point `p`.
    void stoneAt(cf::Vec2 p) {
        level->laneA = 0;
        level->stoneA->setPosition(level->stripA->convertToNodeSpace(p));
    }
    std::string lastScene(size_t from, double* fade = nullptr) const {
        std::string name;
        for (const auto& e : s.events(from))
            if (e.type == "scene") {
                name = e.name;
                if (fade) *fade = e.transition;
            }
        return name;
    }

    LevelSession s{"boat"};
    Phase13_Boat_rides* level = nullptr;
};

TEST_F(BoatRide, TheRiverTheBoatAndTheControlsAsBuilt) {
    ASSERT_NE(openRide(), nullptr);
    EXPECT_EQ(s.state().btn_boatSettingPannel, level->settingPanel());
    EXPECT_EQ(level->settingPanel()->getPositionX(), 880.0f);
    EXPECT_EQ(level->boat->getPosition(), cf::Vec2(482, 150));
    ASSERT_NE(level->boat->getCurrent(1), nullptr);
    EXPECT_TRUE(level->boat->hasSkeleton());
    EXPECT_EQ(level->boatWake->getParent(), level->boat);
    EXPECT_GT(level->boatWake->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(level->boatHitBox->isVisible());
    EXPECT_EQ(level->boatHitBox->getPosition(), cf::Vec2(512, 270));
    EXPECT_EQ(level->stripA->getContentSize(), cf::Size(2048, 768));
    EXPECT_EQ(level->stripA->getOpacity(), 0);
    EXPECT_EQ(level->upArrow->getParent(), level->controls);
    EXPECT_TRUE(level->downArrow->isFlipY());
    EXPECT_FLOAT_EQ(level->upArrow->getScale(), 0.8f);
    EXPECT_EQ(level->progressTimer->getParent(), level->controls);
    EXPECT_EQ(level->finishBurstArmed, 1);
    // The ride runs from the first frame on: 8 units of river and 0.05 % of bar a frame.
    const float x0 = level->stripB->getPositionX();
    const float p0 = level->progressTimer->getPercentage();
    s.driver().steps(10);
    EXPECT_FLOAT_EQ(level->stripB->getPositionX(), x0 - 80);
    EXPECT_NEAR(level->progressTimer->getPercentage(), p0 + 0.5f, 1e-3f);
}

TEST_F(BoatRide, TheArrowsStepTheBoatAndStopAtTheirLimits) {
    ASSERT_NE(openRide(), nullptr);
    level->crashChecksOff = 1;  // this test only steers
    s.driver().wait(0.2);

    // Up: 20 a tap while the boat stands at 290 or lower; the hit box follows 140 above it.
    size_t mark = s.mark();
    for (int i = 1; i <= 8; ++i) {
        tapUp();
        EXPECT_FLOAT_EQ(level->boat->getPositionY(), 150.0f + 20.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(level->boatHitBox->getPositionY(), level->boat->getPositionY() + 140) << i;
        EXPECT_FLOAT_EQ(level->boatHitBox->getPositionX(), 482) << i;
    }
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", mark), 8u);
    mark = s.mark();
    tapUp();  // at 310, above 290: nothing
    tapUp();
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), 310);
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", mark), 0u);

    // Down: while the boat stands at 8 or higher; the box 150 above it.
    mark = s.mark();
    for (int i = 1; i <= 16; ++i) {
        tapDown();
        EXPECT_FLOAT_EQ(level->boat->getPositionY(), 310.0f - 20.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(level->boatHitBox->getPositionY(), level->boat->getPositionY() + 150) << i;
    }
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), -10);
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", mark), 16u);
    mark = s.mark();
    tapDown();  // at -10, below 8: nothing
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), -10);
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", mark), 0u);
    // The arrows never dim.
    EXPECT_EQ(level->upArrow->getOpacity(), 255);
    EXPECT_EQ(level->downArrow->getOpacity(), 255);

    // Taps off the arrows do nothing.
    s.driver().tap(512, 384);
    s.driver().tap(950, 230);
    s.driver().wait(0.25);
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), -10);
}

TEST_F(BoatRide, AStoneRectangleReachesRightAndUpFromItsCentreOnly) {
    // The hit box stands at (512, 270), 100 x 40: x 462..562, y 250..290. The stone's rectangle is 100 x 30
    // from its centre to the right and up.
    struct Case {
        cf::Vec2 stone;
        bool crash;
        const char* what;
    };
    const Case cases[] = {
        {{470, 240}, true, "centre below-left inside the box's span"},
        {{380, 265}, true, "centre left of the box: the rectangle reaches into it"},
        {{540, 225}, true, "centre below the box: the rectangle reaches up into it"},
        {{512, 291}, false, "boat just below the stone's centre"},
        {{563, 260}, false, "boat just left of the stone's centre"},
        {{512, 215}, false, "stone below: its picture touches the box, its rectangle does not"},
        {{355, 265}, false, "stone far enough left: its rectangle ends before the box"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(openRide(), nullptr);
        level->rideStopped = 1;  // the river stands still; the crash test still runs
        level->stoneB->setPosition(Phase13_Boat_rides::kStoneParking);
        stoneAt(c.stone);
        const size_t mark = s.mark();
        s.driver().steps(2);
        EXPECT_EQ(level->crashChecksOff == 1, c.crash) << c.what;
        EXPECT_EQ(s.count("effect.play", "blast boat.mp3", mark), c.crash ? 1u : 0u) << c.what;
        if (c.crash) {
            const cf::Rect r = level->stoneRectA();
            EXPECT_FLOAT_EQ(r.getMinX(), c.stone.x) << c.what;
            EXPECT_FLOAT_EQ(r.getMinY(), c.stone.y) << c.what;
            EXPECT_FLOAT_EQ(r.size.width, 100) << c.what;
            EXPECT_FLOAT_EQ(r.size.height, 30) << c.what;
        }
    }
}

TEST(BoatRiver, OnlyTheFirstObstacleIsOnTheRiverUntilTheFirstWrap) {
    std::set<bool> firstInB;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        LevelSession s("boat-river", seed);
        auto* level = s.open<Phase13_Boat_rides>();
        ASSERT_NE(level, nullptr);
        level->crashChecksOff = 1;
        const bool inB = level->stoneB->getPosition() == Phase13_Boat_rides::kFirstObstacle;
        firstInB.insert(inB);
        cf::Sprite* first = inB ? level->stoneB : level->stoneA;
        cf::Sprite* other = inB ? level->stoneA : level->stoneB;
        EXPECT_EQ(first->getPosition(), cf::Vec2(912, 300)) << seed;
        EXPECT_EQ(other->getPosition(), Phase13_Boat_rides::kStoneParking) << seed;

        // Strip A leaves the screen after 256 frames of 8 units and goes behind strip B, 2048 to the right.
        int frames = 0;
        while (level->laneA == 0 && frames < 400) {
            EXPECT_EQ(level->laneB, 0);
            EXPECT_EQ(other->getPosition(), Phase13_Boat_rides::kStoneParking) << seed << " frame " << frames;
            s.driver().step();
            ++frames;
        }
        EXPECT_GE(frames, 255) << seed;
        EXPECT_LE(frames, 258) << seed;
        ASSERT_GE(level->laneA, 1);
        ASSERT_LE(level->laneA, 3);
        EXPECT_NEAR(level->stripA->getPositionX(), 2048 - 8, 1e-3f);
        EXPECT_EQ(level->stoneA->getPosition(), cf::Vec2(512, Phase13_Boat_rides::kLaneHeight[level->laneA]));
        // Strip B wraps 256 frames later; from then on both strips have a lane.
        s.driver().steps(260);
        EXPECT_GE(level->laneB, 1);
        EXPECT_LE(level->laneB, 3);
        EXPECT_EQ(level->stoneB->getPosition(), cf::Vec2(512, Phase13_Boat_rides::kLaneHeight[level->laneB]));
    }
    EXPECT_EQ(firstInB.size(), 2u);  // the first obstacle turns up in either strip
}

TEST_F(BoatRide, AFullBarFinishesTheRideOnceAndTheProgressIsNeverLowered) {
    struct Case {
        int storedBefore;  // 0: only the first launch's 1
        int storedAfter;
    };
    for (const Case c : {Case{0, 11}, Case{10, 11}, Case{11, 11}, Case{12, 12}}) {
        LevelSession fresh("boat-finish");
        fresh.launch(0.1);
        if (c.storedBefore) {
            fresh.app().store().setInteger(stored_key::kLevelNoSeq, c.storedBefore);
            fresh.app().store().flush();
        }
        fresh.director().replaceScene(Phase13_Boat_rides::scene());
        fresh.driver().step();
        auto* ride = fresh.layer<Phase13_Boat_rides>();
        ASSERT_NE(ride, nullptr);
        ride->crashChecksOff = 1;  // no stone in the way: the ride is only long
        const size_t mark = fresh.mark();
        int frames = 0;
        while (ride->progressTimer->getPercentage() < 100 && frames < 2100) {
            fresh.driver().step();
            ++frames;
        }
        EXPECT_GE(frames, 1995);  // 2000 frames of riding in all
        EXPECT_LE(frames, 2001);
        EXPECT_EQ(ride->rideStopped, 1);
        EXPECT_EQ(ride->finishBurstArmed, 0);
        EXPECT_FALSE(ride->isTouchEnabled());
        EXPECT_FALSE(ride->settingPanel()->settingItem->isVisible());
        EXPECT_EQ(fresh.app().store().getInteger(stored_key::kLevelNoSeq), c.storedAfter);
        const float stripX = ride->stripA->getPositionX();
        // The burst comes 0.5 s later; the river stands; level selection 5.0 s after the finish.
        fresh.driver().wait(0.45);
        EXPECT_EQ(fresh.count("effect.play", "particle.mp3", mark), 0u);
        fresh.driver().wait(0.1);
        EXPECT_EQ(fresh.count("effect.play", "particle.mp3", mark), 1u);
        EXPECT_FLOAT_EQ(ride->stripA->getPositionX(), stripX);
        fresh.driver().wait(4.3);
        EXPECT_TRUE(fresh.scenes(mark).empty());
        EXPECT_EQ(fresh.count("store.flush", "", mark), 1u);  // the finish took effect once
        const size_t leaving = fresh.mark();
        fresh.driver().wait(0.2);
        EXPECT_EQ(fresh.scenes(mark), (std::vector<std::string>{"level_screen"}));
        EXPECT_EQ(fresh.count("effects.stopAll", "", leaving), 1u);
        fresh.driver().wait(6.0);
        EXPECT_EQ(fresh.scenes(mark).size(), 1u);
    }
}

TEST_F(BoatRide, ACrashStopsTheRideAndTheFailPopupComesHalfASecondLater) {
    ASSERT_NE(openRide(), nullptr);
    s.driver().wait(1.0);
    EXPECT_TRUE(level->isScheduled(&Phase13_Boat_rides::rand_appri_sound));
    const size_t mark = s.mark();
    level->stoneB->setPosition(Phase13_Boat_rides::kStoneParking);
    stoneAt({600, 265});  // just ahead of the box: the river brings it in
    int frames = 0;
    while (level->crashChecksOff == 0 && frames < 60) {
        s.driver().step();
        ++frames;
    }
    ASSERT_EQ(level->crashChecksOff, 1);
    EXPECT_EQ(level->rideStopped, 1);
    EXPECT_FALSE(level->isScheduled(&Phase13_Boat_rides::rand_appri_sound));
    // All effects stop (the boat's loop too), then the bang.
    const auto events = s.events(mark);
    size_t stopAll = events.size(), bang = events.size();
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].type == "effects.stopAll" && stopAll == events.size()) stopAll = i;
        if (events[i].type == "effect.play" && events[i].file == "blast boat.mp3") bang = i;
    }
    ASSERT_LT(bang, events.size());
    EXPECT_LT(stopAll, bang);

    // The boat jumps 160 and lands where it was; the river and the bar stand still.
    const float percent = level->progressTimer->getPercentage();
    const float stripX = level->stripA->getPositionX();
    s.driver().wait(0.25);
    EXPECT_GT(level->boat->getPositionY(), 150 + 100);
    EXPECT_EQ(level->failPopup, nullptr);  // built only when it shows
    s.driver().wait(0.3);
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), 150);
    EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), percent);
    EXPECT_FLOAT_EQ(level->stripA->getPositionX(), stripX);
    ASSERT_NE(level->failPopup, nullptr);
    EXPECT_EQ(level->failPopup->getScale(), 1.0f);  // at once, no zoom
    EXPECT_EQ(level->failPopup->getZOrder(), LevelFrame::kPopupZ);
    EXPECT_FALSE(level->failLabel->isVisible());
    EXPECT_EQ(level->failLabel->getOpacity(), 0);
    EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());  // not locked
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());     // a crash stores nothing

    // The shade covers the arrows now.
    const size_t covered = s.mark();
    tapUp();
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), 150);
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", covered), 0u);
    // No more cheers.
    s.driver().wait(10);
    for (const std::string& f : s.effects(covered)) EXPECT_EQ(kCheers.count(f), 0u) << f;
}

TEST_F(BoatRide, ReplayComesWithoutAFadeHalfASecondAfterTheTapAndTheMenuFades) {
    for (bool replay : {true, false}) {
        ASSERT_NE(openRide(), nullptr);
        level->stoneB->setPosition(Phase13_Boat_rides::kStoneParking);
        stoneAt({500, 265});
        s.driver().wait(0.6);
        ASSERT_NE(level->failPopup, nullptr);
        const size_t mark = s.mark();
        const cf::Vec2 button = worldCentre(replay ? level->failReplayButton : level->failMenuButton);
        EXPECT_NEAR(button.x, replay ? 600 : 420, 0.5f);
        EXPECT_NEAR(button.y, 284, 0.5f);
        s.driver().tap(button.x, button.y);
        s.driver().step();
        EXPECT_EQ(s.count("effect.play", "object tap.mp3", mark), 1u);
        EXPECT_GT(level->failPopup->getNumberOfRunningActions(), 0u);  // scaling down
        double fade = -1;
        if (replay) {
            s.driver().wait(0.45);
            EXPECT_TRUE(s.scenes(mark).empty());
            s.driver().wait(0.1);
            EXPECT_EQ(lastScene(mark, &fade), "Phase13_Boat_rides");
            EXPECT_DOUBLE_EQ(fade, 0);
            auto* again = s.layer<Phase13_Boat_rides>();
            ASSERT_NE(again, nullptr);
            EXPECT_NE(again, level);
            EXPECT_EQ(again->rideStopped, 0);
            EXPECT_EQ(again->failPopup, nullptr);
        } else {
            s.driver().step();
            EXPECT_EQ(lastScene(mark, &fade), "level_screen");
            EXPECT_DOUBLE_EQ(fade, 1.0);
        }
    }
}

TEST_F(BoatRide, TheVoicesTheBoatSoundAndTheCheersEveryFiveToEightSeconds) {
    const size_t mark = s.mark();
    ASSERT_NE(openRide(), nullptr);
    level->crashChecksOff = 1;
    s.driver().wait(0.2);
    const auto first = s.events(mark);
    bool loop = false;
    int opening = 0;
    for (const auto& e : first) {
        if (e.type != "effect.play") continue;
        if (e.file == "boat sound1.mp3") loop = true;
        if (kOpeningVoices.count(e.file)) ++opening;
    }
    EXPECT_TRUE(loop);
    EXPECT_EQ(opening, 1);
    EXPECT_EQ(level->voiceKind, 0);

    // Cheers keep coming at one interval between 5 and 8 s; each stops the voice before it.
    s.driver().wait(24.0);
    std::vector<double> at;
    for (const auto& e : s.events(mark))
        if (e.type == "effect.play" && kCheers.count(e.file)) at.push_back(e.t);
    ASSERT_GE(at.size(), 3u);
    ASSERT_LE(at.size(), 5u);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 4.95);
        EXPECT_LE(at[i] - at[i - 1], 8.05);
        EXPECT_NEAR(at[i] - at[i - 1], at[1] - at[0], 0.02);
    }
    EXPECT_GE(s.count("effect.stop", "", mark), at.size());
}

TEST_F(BoatRide, TheBackKeyLeavesAtOnceAndNothingFiresLater) {
    ASSERT_NE(openRide(), nullptr);
    level->crashChecksOff = 1;
    s.driver().wait(3.0);
    const size_t mark = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", mark), 1u);
    EXPECT_EQ(lastScene(mark), "level_screen");
    s.driver().wait(40);
    EXPECT_EQ(s.scenes(mark).size(), 1u);
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());
}

TEST(BoatRideWide, OnAWidePhoneTheRideStandsShifted) {
    LevelSession s("boat-wide", 7, {1136, 640});
    auto* level = s.open<Phase13_Boat_rides>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(s.state().I5_Width, 44);
    EXPECT_FLOAT_EQ(level->boat->getPositionX(), 482 + 44);
    EXPECT_FLOAT_EQ(level->boatHitBox->getPositionX(), 512 + 44);
    EXPECT_FLOAT_EQ(level->settingPanel()->getPositionX(), 880 + 3 * 44);
    EXPECT_FLOAT_EQ(level->upArrow->getPositionX(), 950 + 2 * 44);
    EXPECT_FLOAT_EQ(level->upArrow->getScale(), 1.0f);  // small phones: the arrows at s
    // Strip A starts 44 to the left; the stone rectangles are taken 44 further left again.
    level->crashChecksOff = 1;
    level->rideStopped = 1;
    level->laneA = 0;
    level->stoneA->setPosition(600, 100);
    s.driver().step();
    EXPECT_FLOAT_EQ(level->stripA->getPositionX(), -44);
    EXPECT_FLOAT_EQ(level->stoneRectA().getMinX(), 600 - 44 - 44);
    // The arrows answer where they stand.
    const cf::Vec2 up = worldCentre(level->upArrow);
    s.driver().tap(up.x, up.y);
    s.driver().wait(0.25);
    EXPECT_FLOAT_EQ(level->boat->getPositionY(), 170);
    EXPECT_FLOAT_EQ(level->boatHitBox->getPositionX(), 482 + 44);
}

// ---- children playing the ride from the title screen

int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

/// The stored progress only ever went up.
void expectNeverLowered(LevelSession& s) {
    const std::vector<double> values = s.stored(stored_key::kLevelNoSeq);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
}

TEST(BoatChildren, WatchesTheStonesAndSteersAroundThemToTheEnd) {
    LevelSession s("child10");
    s.playFromTitle(10);
    ASSERT_NE(s.layer<Phase13_Boat_rides>(), nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "Phase13_Boat_rides"}));
    BoatChild child(s);
    child.screenshotName = "level10-mid.png";
    child.screenshotAfter = 12.0;
    ASSERT_TRUE(child.rideToTheEnd()) << "taps " << child.taps;
    EXPECT_GE(child.stonesPassed, 5);  // a stone every 256 frames, and the first obstacle
    EXPECT_GT(child.taps, 0);
    s.driver().wait(1.0);
    s.screenshot("level10-complete.png");
    EXPECT_EQ(storedProgress(s), 11);
    s.driver().wait(4.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes().back(), "level_screen");
    expectNeverLowered(s);
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

TEST(BoatChildren, SteersIntoAStoneSeesThePopupReplaysAndFinishes) {
    LevelSession s("child10-crash");
    s.playFromTitle(10);
    auto* first = s.layer<Phase13_Boat_rides>();
    ASSERT_NE(first, nullptr);
    s.app().store().setInteger(stored_key::kLevelNoSeq, 8);  // an earlier child got this far
    s.app().store().flush();
    BoatChild child(s);
    ASSERT_TRUE(child.steerIntoAStone());
    s.screenshot("level10-failed.png");
    EXPECT_EQ(storedProgress(s), 8);

    // The child taps the replay button where the popup shows it.
    const std::vector<levels_test::SeenNode> seen = s.look();
    const levels_test::SeenNode* replay = LevelSession::find(seen, "Setting_reply.png");
    ASSERT_NE(replay, nullptr);
    s.driver().tap(replay->centre().x, replay->centre().y);
    auto* again = child.waitForRide(first);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(child.rideToTheEnd());
    s.driver().wait(5.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 11);
    const std::vector<std::string> expected{"Main_screen", "level_screen", "Phase13_Boat_rides",
                                            "Phase13_Boat_rides", "level_screen"};
    EXPECT_EQ(s.scenes(), expected);
    expectNeverLowered(s);
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

}  // namespace
