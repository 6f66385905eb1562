// Level 9, the shooting gallery: the shot test, the aim, the voices, the bar, the rounds, the fail popup and
// the completion.
#include <gtest/gtest.h>

#include <cmath>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase10_ShootView.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/ShootingChild.h"

using levels_test::LevelSession;
using levels_test::ShootingChild;

namespace {

/// Outside the aiming band: a tap here shoots without moving the aim.
constexpr cf::Vec2 kShootPoint{150, 300};
/// Far from the crosshair's reach.
constexpr cf::Vec2 kAway{-5000, -5000};

// One session serves a whole test, even when it opens several rounds. `level` points to the round
// opened last, and the helpers work on that one, so openRound has to come before them.
class Shooting : public ::testing::Test {
  protected:
    /// Opens round `round` straight away (the counter is set as the previous round leaves it).
    Phase10_ShootView* openRound(int round) {
        // The session is launched once; later calls in the same test just replace the scene.
        if (!launched_) s.launch(0.1);
        launched_ = true;
        // Opening the scene moves the counter on by one: storing 2 here gives a round whose label
        // shows 3.
        s.state().Phase10_Level_Count = round - 1;
        s.director().replaceScene(Phase10_ShootView::scene());
        s.driver().step();
        level = s.layer<Phase10_ShootView>();
        // No dish flies by chance: each test places the dishes it shoots at.
        level->unschedule(&Phase10_ShootView::move_Dish);
        // Parked this far out, no dish can lie under the crosshair until underSight puts it there,
        // so a shot without a call to underSight is a sure miss.
        for (int i = 0; i < Phase10_ShootView::kDishCount; ++i) {
            level->leftDishes[i]->setPosition(kAway);
            level->rightDishes[i]->setPosition(kAway);
        }
        return level;
    }
    /// Puts a dish where the crosshair stands.
    void underSight(cf::Sprite* dish) {
        // A flight still running would carry the dish away from the crosshair again before the
        // shot.
        dish->stopAllActions();
        dish->setPosition(level->crosshair->getPosition());
    }
    // The step after the tap gives the round a frame to react, so tests can check the outcome
    // right after the call.
    void shoot() {
        s.driver().tap(kShootPoint.x, kShootPoint.y);
        s.driver().step();
    }
    // A broken dish is put beyond either side of the screen. A parked dish at x -5000 counts as
    // away too, so the answer tells something only for a dish that was put under the sight first.
    bool away(cf::Sprite* dish) const { return dish->getPositionX() < -200 || dish->getPositionX() > 1200; }
    int cracks() const { return ShootingChild::brokenDishes(level); }

    LevelSession s{"shooting"};
    Phase10_ShootView* level = nullptr;
    bool launched_ = false;
};

// Twenty hits of 5 % fill the bar. The first nineteen leave it at 95 % with the round still
// running, and the last one ends the round, then brings the next scene.
TEST_F(Shooting, TwentyHitsWinARound) {
    openRound(1);
    for (int hit = 1; hit <= 19; ++hit) {
        // The ten left dishes are used in turn: hit 10 takes index 0 and hit 11 takes index 1
        // again. underSight brings back a dish that was broken earlier.
        underSight(level->leftDishes[hit % 10]);
        shoot();
        // Longer than the 0.3 s fill of the bar, so the percentage has settled at 5 * hit when it
        // is read.
        s.driver().wait(0.35);
        EXPECT_NEAR(level->progressTimer->getPercentage(), 5.0f * hit, 0.01f) << hit;
    }
    EXPECT_TRUE(level->isTouchEnabled());
    // Taken before the winning shot, so that the counts below cover its sounds and scene changes
    // but not those of the nineteen hits.
    const size_t before = s.mark();
    underSight(level->rightDishes[4]);
    shoot();  // the bar shows 95 %: this one wins
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(s.count("effect.play", "particle.mp3", before), 1u);
    EXPECT_TRUE(level->completionBurst->isActive());
    EXPECT_FALSE(level->isScheduled(&Phase10_ShootView::time_Count));
    EXPECT_FALSE(level->isScheduled(&Phase10_ShootView::move_Dish));
    // The two waits bracket the delay before the next round: nothing at 1.9 s, one scene change by
    // 2.1 s.
    s.driver().wait(1.9);
    EXPECT_TRUE(s.scenes(before).empty());
    s.driver().wait(0.2);
    const auto events = s.events(before);
    std::vector<std::pair<std::string, double>> changes;
    for (const auto& e : events)
        if (e.type == "scene") changes.emplace_back(e.name, e.transition);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, "Phase10_ShootView");
    EXPECT_DOUBLE_EQ(changes[0].second, 1.0);
    // openRound(1) stored 0 and opening the round made it 1, so 2 means that the second round has
    // been opened.
    EXPECT_EQ(s.state().Phase10_Level_Count, 2);
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, before).empty());  // only the last round unlocks
}

// A second hit 0.1 s into the 0.3 s fill adds its 5 % to what the bar shows at that moment, not to
// the 5 % it was heading for. If the bar stood at 1.7 %, it ends near 6.7 % and not at 10 %.
TEST_F(Shooting, AHitDuringTheFillStartsFromThePartlyFilledBar) {
    openRound(1);
    underSight(level->leftDishes[0]);
    shoot();
    s.driver().wait(0.1);
    const float partial = level->progressTimer->getPercentage();
    EXPECT_GT(partial, 0.5f);
    // The upper bound proves that the fill is still under way, without which the second hit would
    // be an ordinary one.
    EXPECT_LT(partial, 4.5f);
    underSight(level->leftDishes[1]);
    shoot();
    s.driver().wait(0.5);
    EXPECT_GT(level->progressTimer->getPercentage(), 5.0f);
    EXPECT_LT(level->progressTimer->getPercentage(), 9.9f);
}

// When several dishes lie under the crosshair, one shot breaks a single dish. The search goes by
// number and tries left before right within a number, so right dish 1 goes before left dish 3 in
// the same way as left dish 2 goes before right dish 2, counting from 0.
TEST_F(Shooting, OneDishPerShotLeftBeforeRightLowerFirst) {
    struct Case {
        std::vector<int> left, right;  // 0-based dishes under the crosshair
        bool brokenIsLeft;
        int broken;
    };
    const Case cases[] = {
        {{2}, {2}, true, 2},        // left i before right i
        {{3}, {1}, false, 1},       // lower numbers first, whatever the side
        {{0, 5}, {0, 5}, true, 0},  // many under the sight: still one
        {{9}, {}, true, 9},        {{}, {7, 8}, false, 7},
    };
    for (const Case& c : cases) {
        // A new round for each case starts with an empty bar and no crack bursts, so the counts
        // below need no subtraction.
        openRound(1);
        for (int i : c.left) underSight(level->leftDishes[i]);
        for (int i : c.right) underSight(level->rightDishes[i]);
        shoot();
        EXPECT_EQ(cracks(), 1);
        // Of the dishes put under the sight, the broken one has gone and the others must still be
        // where they were.
        for (int i : c.left)
            EXPECT_EQ(away(level->leftDishes[i]), c.brokenIsLeft && i == c.broken) << "left " << i;
        for (int i : c.right)
            EXPECT_EQ(away(level->rightDishes[i]), !c.brokenIsLeft && i == c.broken) << "right " << i;
        s.driver().wait(0.4);
        // One hit's worth, even in the case with four dishes under the sight.
        EXPECT_NEAR(level->progressTimer->getPercentage(), 5.0f, 0.01f);
    }
}

// The band runs between x 300 and x 700: fingers at 299 and 700 leave the aim alone, 301 and 699
// move it. Inside the band a far finger gives the upper crosshair height and full gun length, a
// near one the lower height and a gun shortened to 0.6.
TEST_F(Shooting, TheAimFollowsTheFingerOnlyInTheMiddleBand) {
    openRound(1);
    const cf::Vec2 gunAt = level->gun->getPosition();
    struct Case {
        cf::Vec2 finger;
        bool aims;
        float crosshairY;  // when it aims
        float gunScaleY;
    };
    // The zeros in the rows that do not aim are placeholders; the loop leaves such a case before
    // it reads them.
    const Case cases[] = {
        {{299, 700}, false, 0, 0},  {{700, 700}, false, 0, 0},  {{150, 300}, false, 0, 0},
        {{301, 700}, true, 605, 1}, {{699, 720}, true, 605, 1}, {{520, 40}, true, 450, 0.6f},
    };
    for (const Case& c : cases) {
        const cf::Vec2 sightBefore = level->crosshair->getPosition();
        const float turnBefore = level->gun->getRotation();
        const size_t mark = s.mark();
        s.driver().tap(c.finger.x, c.finger.y);
        s.driver().step();
        EXPECT_EQ(s.count("effect.play", "shoot.mp3", mark), 1u);  // every tap shoots
        if (!c.aims) {
            // Compared exactly, without a tolerance, because a tap outside the band must not
            // recompute the aim at all.
            EXPECT_EQ(level->crosshair->getPosition().x, sightBefore.x) << c.finger.x;
            EXPECT_EQ(level->crosshair->getPosition().y, sightBefore.y) << c.finger.x;
            EXPECT_EQ(level->gun->getRotation(), turnBefore) << c.finger.x;
            continue;
        }
        const float dx = c.finger.x - gunAt.x;
        const float dy = c.finger.y - gunAt.y;
        // With dx as the first argument the angle is measured from the vertical: a finger straight
        // above the gun gives 0 and one to the right of it a positive turn. The factor converts
        // radians to degrees.
        EXPECT_NEAR(level->gun->getRotation(), std::atan2(dx, dy) * 57.29578f, 1e-3f);
        // The crosshair moves twice as far from x 512 as the finger does: 301 gives 90, 520 gives
        // 528 and 699 gives 886.
        EXPECT_NEAR(level->crosshair->getPositionX(), 2 * c.finger.x - 512, 1e-3f);
        EXPECT_NEAR(level->crosshair->getPositionY(), c.crosshairY, 1e-3f);
        EXPECT_NEAR(level->gun->getScaleY(), c.gunScaleY, 1e-5f);
    }

    // Between the two stretches the crosshair's height follows the finger's drag from where it began.
    s.driver().tap(512, 720);  // gun at full stretch, crosshair at y 605
    s.driver().step();
    s.driver().down(1, 512, 200);  // distance 280: a middle stretch; the crosshair keeps its height
    s.driver().step();
    EXPECT_NEAR(level->crosshair->getPositionY(), 605, 1e-3f);
    EXPECT_NEAR(level->gun->getScaleY(), 280.0f / 370.0f, 1e-4f);
    // Dragging up by 30 raises the crosshair by the same 30, from 605 to 635.
    s.driver().move(1, 512, 230);
    s.driver().step();
    EXPECT_NEAR(level->crosshair->getPositionY(), 635, 1e-3f);
    s.driver().up(1, 512, 230);
    s.driver().step();
}

// On a wide screen the layer is moved 44 to the right, so a touch has to be converted to the
// layer's coordinates before it is used for aiming.
TEST(ShootingWide, OnAWidePhoneTheGalleryStandsShiftedAndAimsFromTheFinger) {
    LevelSession s("shooting-wide", 7, {1136, 640});
    s.launch(0.1);
    s.director().replaceScene(Phase10_ShootView::scene());
    s.driver().step();
    auto* level = s.layer<Phase10_ShootView>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getPositionX(), 44.0f);
    EXPECT_EQ(level->settingPanel()->getPositionX(), 880.0f + 88.0f);
    // The layer's shift is taken off again, which keeps the frame at its usual distance from the
    // screen's left edge.
    EXPECT_EQ(level->progressFrame->getPositionX(), 50.0f - 44.0f);
    // The finger at x 600 on the screen is x 556 in the level: the crosshair goes to 2 * 556 - 512.
    s.driver().tap(600, 720);
    s.driver().step();
    // The result equals the finger's screen x by coincidence. A finger at 500 would be 456 in the
    // level and give 400.
    EXPECT_NEAR(level->crosshair->getPositionX(), 600.0f, 1e-3f);
    EXPECT_NEAR(level->crosshair->getPositionY(), 605.0f, 1e-3f);
}

// voiceReady is the gate: 1 lets a voice play, 0 holds it back. A voice that passes through the
// gate closes it for about 1.5 s, while the cheer for a right dish neither asks the gate nor
// changes it.
TEST_F(Shooting, TheVoiceGate) {
    openRound(1);
    // Counts the effects played since the mark except the gun's own sound, which comes with each
    // shot.
    auto voices = [this](size_t from) {
        size_t n = 0;
        for (const std::string& f : s.effects(from))
            if (f != "shoot.mp3") ++n;
        return n;
    };
    // A miss opens with a voice; the next shots within 1.5 s are silent.
    size_t mark = s.mark();
    // No dish is under the sight yet, so this is a miss.
    shoot();
    EXPECT_EQ(voices(mark), 1u);
    EXPECT_EQ(level->voiceReady, 0);
    mark = s.mark();
    s.driver().wait(0.5);
    shoot();
    s.driver().wait(0.5);
    shoot();
    EXPECT_EQ(voices(mark), 0u);
    // Together with the two half seconds this makes 1.6 s since the first voice. The gate is open
    // again, so the silent shots in between did not prolong it.
    s.driver().wait(0.6);
    EXPECT_EQ(level->voiceReady, 1);

    // A hit on left dish 2 misses left dish 1 first: that voice plays, hits included.
    mark = s.mark();
    underSight(level->leftDishes[1]);
    shoot();
    EXPECT_GE(voices(mark), 1u);
    EXPECT_EQ(level->voiceReady, 0);

    // A right dish cheers every time, past the closed gate, and leaves the gate as it is.
    s.driver().wait(0.4);
    // Both passes fall within the 1.5 s after the last voice: 0.4 s have gone before the first and
    // about 0.75 s before the second. The gate must therefore still read 0.
    for (int i = 0; i < 2; ++i) {
        mark = s.mark();
        underSight(level->rightDishes[3 + i]);
        shoot();
        EXPECT_EQ(voices(mark), 1u) << i;
        EXPECT_EQ(level->voiceReady, 0);
        s.driver().wait(0.35);
    }
    // A left dish 1 hit with the gate open cheers only now and then (one draw in three).
    s.driver().wait(1.5);
    int cheered = 0;
    // Twelve waits of 1.6 s take 19.2 s on top of roughly 4 s before them, well before the round's
    // clock runs out. Each wait is long enough to reopen a gate closed by the previous hit.
    for (int i = 0; i < 12; ++i) {
        s.driver().wait(1.6);
        ASSERT_EQ(level->voiceReady, 1);
        mark = s.mark();
        underSight(level->leftDishes[0]);
        shoot();
        cheered += static_cast<int>(voices(mark));
        // The gate closes just when a voice was played; a silent hit leaves it open.
        EXPECT_EQ(level->voiceReady, voices(mark) ? 0 : 1);
        // The fill has to stop before the reset, or it would go on and overwrite the zero.
        level->progressTimer->stopAllActions();
        level->progressTimer->setPercentage(0);  // keep the round going
    }
    EXPECT_GT(cheered, 0);
    // Both bounds together show that chance decides. At one draw in three, twelve silent hits in a
    // row would have a probability of about 0.8 %.
    EXPECT_LT(cheered, 12);
}

// Later rounds throw dishes at shorter intervals, while the clock is the same for all five: 40 at
// the start and a first tick between 2.9 s and 3.1 s.
TEST_F(Shooting, ThePaceOfEachRound) {
    const float intervals[] = {2.5f, 2.5f, 2.0f, 2.0f, 1.5f};
    for (int round = 1; round <= 5; ++round) {
        openRound(round);
        EXPECT_FLOAT_EQ(level->launchInterval, intervals[round - 1]) << round;
        EXPECT_EQ(level->timeLeft, 40u);
        EXPECT_EQ(level->timerLabel->getString(), "40");
        EXPECT_EQ(level->roundLabel->getString(), std::to_string(round));
        // The clock ticks from 3.0 s on.
        s.driver().wait(2.9);
        EXPECT_EQ(level->timeLeft, 40u);
        s.driver().wait(0.2);
        EXPECT_EQ(level->timeLeft, 39u);
    }
}

TEST_F(Shooting, DishesLaunchInPairsAndCycleThroughTen) {
    // Opened without openRound, which would stop the launching of dishes that is tested here.
    s.launch(0.1);
    s.director().replaceScene(Phase10_ShootView::scene());
    s.driver().step();
    level = s.layer<Phase10_ShootView>();
    // 2.5 s apart from the start: after 26 s eleven pairs went, the eleventh with dishes 1 again.
    s.driver().wait(25.1);
    EXPECT_EQ(level->leftDishNext, 2);
    EXPECT_EQ(level->rightDishNext, 2);
    for (int i = 0; i < 10; ++i) {
        // Left dishes fly towards x 1200 and right ones towards x -100. The extra half unit is
        // tolerance at the end of the flight.
        EXPECT_LT(level->leftDishes[i]->getPositionX(), 1200.5f);
        EXPECT_GT(level->rightDishes[i]->getPositionX(), -100.5f);
    }
    // Running actions show that the first dish of each side is on its second flight.
    EXPECT_GT(level->leftDishes[0]->getNumberOfRunningActions(), 0u);
    EXPECT_GT(level->rightDishes[0]->getNumberOfRunningActions(), 0u);
}

// Round 3 is lost twice, once for each button of the popup.
TEST_F(Shooting, ALostRoundOffersReplayOfTheSameRoundAndTheMenu) {
    for (bool replay : {true, false}) {
        openRound(3);
        // The first tick comes at 3.0 s, so the fortieth comes at 42.0 s. At 41.9 s the popup is
        // still hidden; 0.2 s later the clock reads 0.
        s.driver().wait(41.9);
        EXPECT_EQ(level->failPopup->getScale(), 0.0f);
        s.driver().wait(0.2);
        ASSERT_EQ(level->timeLeft, 0u);
        EXPECT_EQ(level->timerLabel->getString(), "0");
        s.driver().wait(0.6);
        EXPECT_EQ(level->failPopup->getScale(), 1.0f);
        EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());  // not locked
        // The shade takes the touches: no shot goes through.
        size_t mark = s.mark();
        shoot();
        EXPECT_EQ(s.count("effect.play", "shoot.mp3", mark), 0u);
        EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());

        mark = s.mark();
        if (replay)
            s.driver().tap(600, 284);
        else
            s.driver().tap(420, 284);
        s.driver().wait(1.0);
        EXPECT_EQ(s.count("effect.play", "Other button.mp3", mark), 1u);
        const auto events = s.events(mark);
        // Stays negative when no scene event was recorded, so the fade check below fails in that
        // case too.
        double fade = -1;
        std::string name;
        for (const auto& e : events)
            if (e.type == "scene") {
                name = e.name;
                fade = e.transition;
            }
        EXPECT_DOUBLE_EQ(fade, 0.5);
        if (replay) {
            EXPECT_EQ(name, "Phase10_ShootView");
            auto* again = s.layer<Phase10_ShootView>();
            ASSERT_NE(again, nullptr);
            // The old pointer is compared as an address and not followed, as its round has been
            // replaced.
            EXPECT_NE(again, level);
            // Opening a round adds one to the counter, so replay has to take one off first.
            // Without that the count would be 4 and the child would be sent on to the next round.
            EXPECT_EQ(s.state().Phase10_Level_Count, 3);
            EXPECT_FLOAT_EQ(again->launchInterval, 2.0f);
            EXPECT_EQ(again->timeLeft, 40u);
            EXPECT_EQ(again->roundLabel->getString(), "3");
        } else {
            EXPECT_EQ(name, "level_screen");
        }
    }
}

// Winning the fifth round stores 10 when the stored number is lower and leaves a higher one as it
// is. Each case has a session of its own, apart from the fixture's, so that no case sees what
// another stored.
TEST_F(Shooting, TheLastRoundUnlocksWithoutLoweringTheStoredProgress) {
    struct Case {
        int storedBefore;  // 0: nothing stored but the first launch's 1
        int storedAfter;
    };
    for (const Case c : {Case{0, 10}, Case{10, 10}, Case{11, 11}}) {
        LevelSession fresh("unlock");
        fresh.launch(0.1);
        // Written after the launch, so that it replaces the 1 which the first launch stores.
        if (c.storedBefore) {
            fresh.app().store().setInteger(stored_key::kLevelNoSeq, c.storedBefore);
            fresh.app().store().flush();
        }
        // The counter as the fourth round leaves it; the scene opened next is the fifth and last.
        fresh.state().Phase10_Level_Count = 4;
        fresh.director().replaceScene(Phase10_ShootView::scene());
        fresh.driver().step();
        auto* last = fresh.layer<Phase10_ShootView>();
        ASSERT_NE(last, nullptr);
        last->unschedule(&Phase10_ShootView::move_Dish);
        // Set after the flush above, so that the single flush expected below is the one made by
        // the win.
        const size_t mark = fresh.mark();
        for (int hit = 0; hit < 20; ++hit) {
            cf::Sprite* dish = last->leftDishes[hit % 10];
            dish->stopAllActions();
            dish->setPosition(last->crosshair->getPosition());
            fresh.driver().tap(kShootPoint.x, kShootPoint.y);
            fresh.driver().wait(0.35);
        }
        EXPECT_FALSE(last->isTouchEnabled());
        EXPECT_FALSE(last->settingPanel()->settingItem->isVisible());
        EXPECT_EQ(fresh.app().store().getInteger(stored_key::kLevelNoSeq), c.storedAfter);
        EXPECT_EQ(fresh.count("store.flush", "", mark), 1u);
        // The burst leaves the screen 2.0 s in; level selection comes 5.0 s after the win.
        fresh.driver().wait(2.0);
        EXPECT_GT(last->completionBurst->getPositionX(), 100000);
        EXPECT_TRUE(fresh.scenes(mark).empty());
        fresh.driver().wait(3.0);
        EXPECT_EQ(fresh.scenes(mark), (std::vector<std::string>{"level_screen"}));
    }
}

// Sharing stops the round's clock, and the message posted to the bridge starts it again from the
// same number.
TEST_F(Shooting, SharingAPicturePausesTheRoundUntilTheShareSheetCloses) {
    openRound(1);
    EXPECT_EQ(s.state().Which_Level, 9);
    SettingPanel* panel = level->settingPanel();
    // An item's position is relative to its menu, so it is converted to world coordinates before
    // the tap.
    auto tapItem = [&](cf::MenuItemImage* item) {
        const cf::Vec2 p = panel->panelMenu->convertToWorldSpace(item->getPosition());
        s.driver().tap(p.x, p.y);
        s.driver().step();
    };
    tapItem(panel->settingItem);  // the gear, top right
    EXPECT_EQ(panel->isOpen, 1);
    s.driver().wait(1.1);
    // With the 1.1 s for the gear's column this makes more than 4 s, past the first tick at 3.0 s.
    s.driver().wait(3.0);  // the clock is ticking
    const uint32_t ticking = level->timeLeft;
    EXPECT_LT(ticking, 40u);
    const size_t mark = s.mark();
    tapItem(panel->shareItem);
    EXPECT_EQ(s.count("effects.pauseAll", "", mark), 1u);
    EXPECT_EQ(s.count("file.written", "Image_Save.png", mark), 1u);
    // Five seconds would cost a running clock five ticks.
    s.driver().wait(5.0);
    EXPECT_EQ(level->timeLeft, ticking);
    s.app().bridge().post(R"({"calling_method_name": "ChangeLabelSelector"})");
    // Slightly more than two seconds, which gives exactly two ticks.
    s.driver().wait(2.05);
    EXPECT_EQ(level->timeLeft, ticking - 2);
}

TEST_F(Shooting, TheBackKeyLeavesAtOnceAndNothingFiresLater) {
    openRound(2);
    underSight(level->leftDishes[0]);
    s.driver().wait(5.0);
    const size_t mark = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", mark), 1u);
    EXPECT_EQ(s.scenes(mark), (std::vector<std::string>{"level_screen"}));
    // The clock of the round left behind would have run out 42 s after its start. Waiting 45 s
    // shows that none of its timers brings up another scene.
    s.driver().wait(45);
    EXPECT_EQ(s.scenes(mark).size(), 1u);
    // The name in the message is read only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

}  // namespace
