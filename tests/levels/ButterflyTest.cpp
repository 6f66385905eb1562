// Level 6, the butterfly catch: the prompt, the stages and their bushes, catches and the bar, the voice gate,
// the bee, the clock and the fail popup, the win rule, the completion and the back key.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase_7.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/CatchingChild.h"
#include "tests/levels/LevelSession.h"
#include "tests/support/TempDirs.h"

using levels_test::CatchingChild;
using levels_test::LevelSession;

namespace {

// Filters the session's events from mark `from` on down to scene changes, in order, as pairs of
// scene name and transition seconds. Tests compare the whole list, so an extra change fails them
// too; 0.0 is a switch without a fade.
std::vector<std::pair<std::string, double>> sceneChanges(LevelSession& s, size_t from) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& e : s.events(from))
        if (e.type == "scene") out.emplace_back(e.name, e.transition);
    return out;
}

// Shares one session across the stages a test opens: openStage() swaps the running scene and
// refreshes `level`, show() places a creature and tap() sends the finger. Code that changes the
// scene in another way must look the layer up again, since `level` then still points at the former
// stage.
class Butterflies : public ::testing::Test {
  protected:
    /// Opens stage `stage` without the prompt (as a stage after the first one starts).
    Phase_7* openStage(int stage, bool flights = false) {
        if (!launched_) s.launch(0.1);
        launched_ = true;
        // Butterfly_touch 0 leaves the prompt out. The scene raises Level_count by one as it
        // opens, so the number before is stored: stage 5 needs a 4 here.
        s.state().Butterfly_touch = 0;
        s.state().Level_count = stage - 1;
        s.director().replaceScene(Phase_7::scene());
        s.driver().step();
        level = s.layer<Phase_7>();
        // Without flights each test puts the butterflies where it taps.
        if (level && !flights) level->unschedule(&Phase_7::Butturfly_move);
        return level;
    }
    /// Puts butterfly k (0-2) in flight size at the design point p.
    void show(cf::SkeletonNode* creature, cf::Vec2 p, float scale = 0.3f) {
        // Actions stop first, or a flight still running would go on changing the scale and
        // position set here.
        creature->stopAllActions();
        creature->setScale(scale);
        creature->setPosition(p);
    }
    void tap(cf::Vec2 p) {
        s.driver().tap(p.x, p.y);
        s.driver().step();
    }
    /// A catch of butterfly k in the middle of the meadow.
    void catchOne(int k = 0) {
        // One point serves both calls because level and screen coordinates agree in this session;
        // the wide phone test has to add 44 to x.
        show(level->butterflies[k], {500, 400});
        tap({500, 400});
    }
    // Counts by exclusion: whatever is not one of the two catch sounds is taken for a voice, so a
    // new sound on a catch has to be added to this list.
    size_t voices(size_t from) const {
        size_t n = 0;
        for (const std::string& f : s.effects(from))
            if (f != "object tap.mp3" && f != "particle.mp3") ++n;
        return n;
    }

    LevelSession s{"butterflies"};
    Phase_7* level = nullptr;
    bool launched_ = false;
};

// Enters with Butterfly_touch at 1, which puts up the prompt and takes the left-over Level_count
// of 6 back to 1.
TEST_F(Butterflies, TheFirstStageWaitsForThePromptButterfly) {
    s.launch(0.1);
    launched_ = true;
    s.state().Level_count = 6;  // left from an earlier visit
    s.state().Butterfly_touch = 1;
    s.director().replaceScene(Phase_7::scene());
    s.driver().step();
    level = s.layer<Phase_7>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(s.state().Level_count, 1);
    EXPECT_EQ(s.state().Which_Level, 6);
    EXPECT_EQ(level->stageNumberLabel->getString(), "1");
    ASSERT_NE(level->promptLayer, nullptr);
    EXPECT_FALSE(level->settingPanel()->panelMenu->isTouchEnabled());
    bool text = false;
    for (cf::Node* child : level->promptLayer->getChildren())
        if (auto* label = dynamic_cast<cf::Label*>(child))
            text = label->getString() == "Tap to catch the butterfly";
    EXPECT_TRUE(text);

    // Nothing flies and the clock stands until the prompt butterfly is tapped; other taps do nothing.
    tap({150, 650});
    // This point is the first bush of stage 1, where a butterfly waits at scale 0.
    tap({817, 400});
    // Twelve seconds would hold four flights at 3 s apart, so a schedule that already ran would
    // show.
    s.driver().wait(12);
    EXPECT_EQ(level->secondsLeft, 30);
    EXPECT_EQ(level->clockLabel->getString(), "30");
    for (cf::SkeletonNode* b : level->butterflies) EXPECT_EQ(b->getScale(), 0.0f);
    EXPECT_EQ(s.state().Butterfly_touch, 1);

    const size_t mark = s.mark();
    CatchingChild child(s);
    ASSERT_TRUE(child.tapPrompt());
    EXPECT_EQ(s.state().Butterfly_touch, 0);
    EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());
    EXPECT_EQ(s.effects(mark), (std::vector<std::string>{"particle.mp3"}));
    EXPECT_EQ(level->catchCount, 0);
    // The first stage's flights come every 3 s; the clock ticks every second.
    s.driver().wait(2.9);
    for (cf::SkeletonNode* b : level->butterflies) EXPECT_EQ(b->getScale(), 0.0f);
    // Two whole seconds have passed since the prompt was tapped: 30 - 2 = 28.
    EXPECT_EQ(level->secondsLeft, 28);
    s.driver().wait(0.7);
    float biggest = 0;
    for (cf::SkeletonNode* b : level->butterflies) biggest = std::max(biggest, b->getScale());
    EXPECT_GT(biggest, 0.1f);
    s.driver().wait(2.0);  // the prompt has flown off
    EXPECT_GT(level->promptLayer->getPositionY(), 1500);
    EXPECT_TRUE(s.missingFiles().empty());
}

TEST_F(Butterflies, EachStageHasItsBushesAndStartsAtOnce) {
    // Row stage - 1 holds the places of bush1 and bush2; butterfly 0 waits at the first and
    // butterfly 2 at the second.
    const cf::Vec2 bushes[10][2] = {{{817, 400}, {322, 389}}, {{817, 400}, {338, 239}},
                                    {{749, 208}, {338, 239}}, {{637, 392}, {338, 239}},
                                    {{830, 499}, {323, 244}}, {{806, 214}, {335, 180}},
                                    {{708, 210}, {437, 204}}, {{501, 526}, {777, 402}},
                                    {{586, 484}, {819, 499}}, {{547, 502}, {302, 487}}};
    for (int stage = 1; stage <= 10; ++stage) {
        openStage(stage, true);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(s.state().Level_count, stage);
        EXPECT_EQ(level->promptLayer, nullptr);
        EXPECT_EQ(level->stageNumberLabel->getString(), std::to_string(stage));
        EXPECT_EQ(level->bush1->getPosition(), bushes[stage - 1][0]) << stage;
        EXPECT_EQ(level->bush2->getPosition(), bushes[stage - 1][1]) << stage;
        EXPECT_EQ(level->butterflies[0]->getPosition(), bushes[stage - 1][0]);
        EXPECT_EQ(level->butterflies[2]->getPosition(), bushes[stage - 1][1]);
        EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());
        // Later stages fly every 2.3 s.
        s.driver().wait(2.25);
        for (cf::SkeletonNode* b : level->butterflies) EXPECT_EQ(b->getScale(), 0.0f);
        // 2.25 + 0.6 = 2.85 s, so a flight due at 2.3 s has had about half a second to grow.
        s.driver().wait(0.6);
        float biggest = 0;
        for (cf::SkeletonNode* b : level->butterflies) biggest = std::max(biggest, b->getScale());
        EXPECT_GT(biggest, 0.1f) << stage;
    }
}

TEST_F(Butterflies, ACatchPopsTheButterflyAndFillsATenth) {
    openStage(2);
    const size_t mark = s.mark();
    catchOne(1);
    EXPECT_EQ(level->catchCount, 1);
    EXPECT_EQ(level->butterflies[1]->getScale(), 0.0f);
    // A caught butterfly is parked here with scale 0, at the same waiting place the bee gets after
    // a pop.
    EXPECT_EQ(level->butterflies[1]->getPosition(), cf::Vec2(338, 438));
    const std::vector<std::string> sounds = s.effects(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "object tap.mp3"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "particle.mp3"), 1);
    EXPECT_EQ(level->catchBar->getPercentage(), 0.0f);  // the bar starts 0.1 s after the catch
    // The fill has to be complete by 0.8 s; later tests leave 0.85 s or more between catches when
    // they need full tenths.
    s.driver().wait(0.8);
    EXPECT_FLOAT_EQ(level->catchBar->getPercentage(), 10.0f);
    // A butterfly out of flight (scale 0, even at its waiting place) cannot be caught.
    tap({338, 438});
    EXPECT_EQ(level->catchCount, 1);
}

TEST_F(Butterflies, CatchesCloseTogetherAddLessThanATenthEach) {
    struct Case {
        double gap;
        float min, max;  // the bar after both fills
    };
    // At 0.03 s the second catch comes before the first fill has started, and the bar gets one
    // tenth in all. At 0.4 s the second fill starts from a bar still on its way to 10, so it ends
    // between 10 and 20. At 0.9 s the first fill is complete: 10 + 10 = 20.
    for (const Case c : {Case{0.03, 10, 10}, Case{0.4, 10.5f, 19.5f}, Case{0.9, 20, 20}}) {
        openStage(3);
        catchOne(0);
        s.driver().wait(c.gap);
        catchOne(1);
        s.driver().wait(1.0);
        EXPECT_GE(level->catchBar->getPercentage(), c.min) << c.gap;
        EXPECT_LE(level->catchBar->getPercentage(), c.max) << c.gap;
        EXPECT_EQ(level->catchCount, 2);
    }
    // One tap over two butterflies catches both; the bar moves once.
    openStage(3);
    // The two stand 10 apart in x and 5 in y, and the tap goes between them so that it hits both.
    // Two catches are counted, yet the bar shows 10 and not 20.
    show(level->butterflies[0], {500, 400});
    show(level->butterflies[2], {510, 405});
    tap({505, 402});
    EXPECT_EQ(level->catchCount, 2);
    s.driver().wait(1.0);
    EXPECT_FLOAT_EQ(level->catchBar->getPercentage(), 10.0f);
}

// The count alone does not win: ten overlapping fills leave the bar under 90. A scheduled
// Level_value_increase is the sign of a win throughout this test.
TEST_F(Butterflies, TenCatchesWinOnlyWithTheBarAtNinety) {
    openStage(4);
    for (int i = 0; i < 10; ++i) {
        catchOne(i % 3);
        s.driver().wait(0.3);  // quick catches: each fill starts before the last one ended
    }
    EXPECT_EQ(level->catchCount, 10);
    EXPECT_LT(level->catchBar->getPercentage(), 90.0f);
    EXPECT_FALSE(level->isScheduled(&Phase_7::Level_value_increase));
    // Once the bar shows 90 % the next catch wins.
    for (;;) {
        s.driver().wait(0.85);
        if (level->catchBar->getPercentage() >= 90.0f) break;
        // After the wait above each of these fills runs to its end and adds ten, so the loop ends;
        // the assertion checks that a catch made under 90 does not win, however high the count.
        catchOne(0);
        ASSERT_FALSE(level->isScheduled(&Phase_7::Level_value_increase)) << level->catchCount;
    }
    const size_t mark = s.mark();
    // A win stops the clock and the flights and hides the creatures at once; the scene change
    // follows between 2.9 and 3.1 s later.
    catchOne(1);
    ASSERT_TRUE(level->isScheduled(&Phase_7::Level_value_increase));
    EXPECT_TRUE(level->completionBurst->isActive());
    EXPECT_FALSE(level->isScheduled(&Phase_7::timer));
    EXPECT_FALSE(level->isScheduled(&Phase_7::Butturfly_move));
    for (cf::SkeletonNode* b : level->butterflies) EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(level->bee->isVisible());
    EXPECT_TRUE(level->isTouchEnabled());  // only the last stage switches touches off
    s.driver().wait(2.9);
    EXPECT_TRUE(sceneChanges(s, mark).empty());
    s.driver().wait(0.2);
    EXPECT_EQ(sceneChanges(s, mark), (std::vector<std::pair<std::string, double>>{{"Phase_7", 1.0}}));
    // The next stage is already running and Level_count has gone from 4 to 5. Nothing is written
    // to kLevelNoSeq, as that waits for the last stage.
    EXPECT_EQ(s.state().Level_count, 5);
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());
}

TEST_F(Butterflies, TheVoicePlaysAtMostEveryOtherCatchAndNotTwiceWithinASecond) {
    openStage(2);
    // catch at 0 s: gated 1, silent; 0.5 s: gate closed; 1.1 s: gated 2, a voice; 1.5 s: closed;
    // 2.2 s: gated 3, silent; 3.3 s: gated 4, a voice.
    struct Step {
        // Seconds after `start`. Below, `gated` is a running total, while `voices` counts the
        // sounds of this one catch.
        double at;
        int gated;
        size_t voices;
    };
    // A catch counts only while the gate is open, and the even totals speak: 2 and 4 have a voice,
    // 1 and 3 have none.
    const Step steps[] = {{0, 1, 0}, {0.5, 1, 0}, {1.1, 2, 1}, {1.5, 2, 0}, {2.2, 3, 0}, {3.3, 4, 1}};
    // Times are measured from one start, so the frames spent in each catch do not add up and shift
    // the later steps.
    const double start = s.director().getTime();
    for (const Step& st : steps) {
        while (s.director().getTime() - start < st.at) s.driver().step();
        const size_t mark = s.mark();
        catchOne(0);
        EXPECT_EQ(level->gatedCatches, st.gated) << st.at;
        EXPECT_EQ(voices(mark), st.voices) << st.at;
        EXPECT_EQ(level->voiceGate, 1);
    }
    s.driver().wait(1.05);
    EXPECT_EQ(level->voiceGate, 0);
}

TEST_F(Butterflies, TheBeeOnlyPops) {
    openStage(5);
    show(level->bee, {600, 450}, 0.2f);
    const size_t mark = s.mark();
    tap({600, 450});
    EXPECT_EQ(s.effects(mark), (std::vector<std::string>{"object tap.mp3", "particle.mp3"}));
    EXPECT_EQ(level->catchCount, 0);
    s.driver().wait(0.9);
    EXPECT_EQ(level->catchBar->getPercentage(), 0.0f);
    EXPECT_EQ(level->bee->getScale(), 0.0f);
    EXPECT_EQ(level->bee->getPosition(), cf::Vec2(338, 438));
    // Under one finger with a butterfly: the butterfly is caught and the bee pops.
    show(level->bee, {600, 450}, 0.2f);
    // Both stand at the same point, so the touch must not stop at the first creature it hits. The
    // tenth on the bar comes from the butterfly alone, since the bee gave 0 above.
    show(level->butterflies[0], {600, 450});
    tap({600, 450});
    EXPECT_EQ(level->catchCount, 1);
    s.driver().wait(0.9);
    EXPECT_EQ(level->bee->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(level->catchBar->getPercentage(), 10.0f);
}

// Runs the clock out twice, once for each button of the popup. Flights stay on, so that the test
// can see them being stopped.
TEST_F(Butterflies, WhenTheClockRunsOutThePopupOpensOnce) {
    for (bool replay : {true, false}) {
        openStage(7, true);
        // Twenty ticks have passed: 30 - 20 = 10. The beat is not running yet at this moment and
        // shows after the next tick.
        s.driver().wait(20.05);
        EXPECT_EQ(level->secondsLeft, 10);
        EXPECT_EQ(level->clockLabel->getNumberOfRunningActions(), 0u);
        s.driver().wait(1.0);  // under eleven seconds the clock beats
        EXPECT_GT(level->clockLabel->getNumberOfRunningActions(), 0u);
        // 20.05 + 1 + 10 = 31.05 s, just past the thirty ticks the clock holds.
        s.driver().wait(10.0);
        EXPECT_EQ(level->clockLabel->getString(), "0");
        EXPECT_EQ(level->secondsLeft, 0);
        s.driver().wait(0.6);
        EXPECT_FLOAT_EQ(level->failPopup->getScale(), 1.0f);
        EXPECT_FALSE(level->popupAllowed);
        EXPECT_FALSE(level->settingPanel()->panelMenu->isTouchEnabled());
        EXPECT_FALSE(level->isScheduled(&Phase_7::Butturfly_move));
        // The timer stays scheduled after the popup opens, so the 3 s wait below checks that
        // further ticks neither take the clock under 0 nor disturb the popup.
        EXPECT_TRUE(level->isScheduled(&Phase_7::timer));
        for (cf::SkeletonNode* b : level->butterflies) EXPECT_FALSE(b->isVisible());
        EXPECT_FALSE(level->failLabel->isVisible());
        EXPECT_EQ(level->failLabel->getString(), "level failed");
        EXPECT_FLOAT_EQ(level->failMenuButton->getScale(), 1.0f);
        s.driver().wait(3.0);  // the clock goes on showing 0, the popup stays as it is
        EXPECT_EQ(level->clockLabel->getString(), "0");
        EXPECT_FLOAT_EQ(level->failPopup->getScale(), 1.0f);

        const size_t mark = s.mark();
        const cf::Rect button =
            CatchingChild::screenBox(replay ? level->failReplayButton : level->failMenuButton);
        tap({button.getMidX(), button.getMidY()});
        EXPECT_EQ(s.effects(mark), (std::vector<std::string>{"object tap.mp3"}));
        s.driver().wait(2.2);
        if (replay) {
            EXPECT_EQ(sceneChanges(s, mark), (std::vector<std::pair<std::string, double>>{{"Phase_7", 1.0}}));
            auto* again = s.layer<Phase_7>();
            ASSERT_NE(again, nullptr);
            // Replay builds a new stage rather than resetting this one; `level` still holds the
            // former address and serves just for the comparison.
            EXPECT_NE(again, level);
            EXPECT_EQ(s.state().Level_count, 7);
            EXPECT_EQ(again->stageNumberLabel->getString(), "7");
            EXPECT_GE(again->secondsLeft, 29);  // a fresh clock (it runs during the fade in)
            EXPECT_EQ(again->promptLayer, nullptr);
        } else {
            EXPECT_EQ(sceneChanges(s, mark),
                      (std::vector<std::pair<std::string, double>>{{"level_screen", 1.0}}));
        }
        EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());
    }
}

// Each case opens its own session and sets the stored number before the stage starts. The result
// is the larger of that number and 7: 6 becomes 7, while 10 stays 10.
TEST(ButterflyEnd, TheLastStageCompletesWithoutLoweringTheStoredProgress) {
    struct Case {
        int storedBefore;  // 0: only the first launch's 1
        int storedAfter;
    };
    for (const Case c : {Case{0, 7}, Case{6, 7}, Case{7, 7}, Case{10, 10}}) {
        LevelSession s("butterfly-end");
        s.launch(0.1);
        if (c.storedBefore) s.app().store().setInteger(stored_key::kLevelNoSeq, c.storedBefore);
        s.state().Butterfly_touch = 0;
        s.state().Level_count = 9;
        s.director().replaceScene(Phase_7::scene());
        s.driver().step();
        auto* level = s.layer<Phase_7>();
        ASSERT_NE(level, nullptr);
        level->unschedule(&Phase_7::Butturfly_move);
        const size_t mark = s.mark();
        // Catches 0.85 s apart let each fill finish: nine bring the bar to 90, and the tenth wins.
        for (int i = 0; i < 10; ++i) {
            cf::SkeletonNode* b = level->butterflies[i % 3];
            b->stopAllActions();
            b->setScale(0.3f);
            b->setPosition({500, 400});
            s.driver().tap(500, 400);
            s.driver().wait(0.85);
        }
        EXPECT_EQ(level->catchCount, 10);
        EXPECT_FALSE(level->isTouchEnabled());
        EXPECT_FALSE(level->settingPanel()->settingItem->isVisible());
        EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), c.storedAfter);
        // One flush is made in each case, even where the stored number does not change (7 and 10).
        EXPECT_EQ(s.count("store.flush", "", mark), 1u);
        // 3 s after the last catch level selection replaces the stage, without a transition.
        s.driver().wait(2.0);
        // The loop waited 0.85 s after the last tap, so about 2.85 s have passed here and 3.15 s
        // at the next check.
        EXPECT_TRUE(sceneChanges(s, mark).empty());
        s.driver().wait(0.3);
        EXPECT_EQ(sceneChanges(s, mark),
                  (std::vector<std::pair<std::string, double>>{{"level_screen", 0.0}}));
        s.driver().wait(2.0);
        EXPECT_NE(s.layer<level_screen>(), nullptr);
    }
}

TEST_F(Butterflies, SharingAPicturePausesTheStageUntilTheShareSheetCloses) {
    openStage(2, true);
    EXPECT_EQ(s.state().Which_Level, 6);
    SettingPanel* panel = level->settingPanel();
    auto tapItem = [&](cf::MenuItemImage* item) {
        const cf::Vec2 p = panel->panelMenu->convertToWorldSpace(item->getPosition());
        tap(p);
    };
    tapItem(panel->settingItem);  // the gear, top right
    EXPECT_EQ(panel->isOpen, 1);
    s.driver().wait(1.1);
    s.driver().wait(3.0);
    const int32_t ticking = level->secondsLeft;
    // The clock has gone on with the panel open, so the standstill after sharing comes from the
    // share itself.
    EXPECT_LT(ticking, 30);
    const size_t mark = s.mark();
    tapItem(panel->shareItem);
    EXPECT_EQ(s.count("effects.pauseAll", "", mark), 1u);
    EXPECT_EQ(s.count("file.written", "Image_Save.png", mark), 1u);
    const cf::Vec2 flying = level->butterflies[0]->getPosition();
    s.driver().wait(5.0);
    EXPECT_EQ(level->secondsLeft, ticking);
    EXPECT_EQ(level->butterflies[0]->getPosition(), flying);
    // The message tells the stage that the share sheet has closed, and the clock resumes where it
    // stood: 2.05 s give two ticks.
    s.app().bridge().post(R"({"calling_method_name": "ChangeLabelSelector"})");
    s.driver().wait(2.05);
    EXPECT_EQ(level->secondsLeft, ticking - 2);
}

TEST_F(Butterflies, TheBackKeyLeavesAtOnceAndNothingFiresLater) {
    openStage(3, true);
    s.driver().wait(5.0);
    const size_t mark = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", mark), 1u);
    EXPECT_EQ(sceneChanges(s, mark), (std::vector<std::pair<std::string, double>>{{"level_screen", 0.0}}));
    EXPECT_EQ(s.state().Level_count, 3);
    // Longer than the 30 s clock, so a timer of the stage just left would have had time to act if
    // it still ran; the scene count must stay at one.
    s.driver().wait(35);
    EXPECT_EQ(s.scenes(mark).size(), 1u);
}

TEST(ButterflyWide, OnAWidePhoneTheMeadowStandsShiftedAndTheClockAtTheEdge) {
    LevelSession s("butterflies-wide", 7, {1136, 640});
    s.launch(0.1);
    s.state().Butterfly_touch = 0;
    s.director().replaceScene(Phase_7::scene());
    s.driver().step();
    auto* level = s.layer<Phase_7>();
    ASSERT_NE(level, nullptr);
    level->unschedule(&Phase_7::Butturfly_move);
    EXPECT_EQ(level->getPositionX(), 44.0f);
    EXPECT_EQ(level->settingPanel()->getPositionX(), 880.0f + 88.0f);
    // Nodes at the left edge give the level's shift back: local x 8 plus 44 is screen x 52.
    EXPECT_FLOAT_EQ(level->clock->getPositionX(), 52.0f - 44.0f);
    EXPECT_FLOAT_EQ(level->progressFrame->getPositionX(), 53.0f - 44.0f);
    EXPECT_FLOAT_EQ(level->stageNumberLabel->getPositionX(), 50.0f - 44.0f);
    // A butterfly at x 500 in the level shows at x 544 on the screen, where the finger catches it.
    cf::SkeletonNode* b = level->butterflies[0];
    b->setScale(0.3f);
    b->setPosition({500, 400});
    s.driver().tap(544, 400);
    s.driver().step();
    EXPECT_EQ(level->catchCount, 1);
}

TEST(ButterflyBare, WithoutAnyAssetsTheLevelStillRuns) {
    // With an empty directory as the asset root no file can be found there, and expectAllFiles is
    // switched off because missing files are the point here.
    const std::filesystem::path empty = cftest::scratchDir("butterflies-no-assets");
    LevelSession s("butterflies-bare", 7, {1024, 768}, empty.string());
    s.expectAllFiles = false;
    s.launch(0.1);
    s.director().replaceScene(Phase_7::scene());  // the first stage, with its prompt
    s.driver().step();
    auto* level = s.layer<Phase_7>();
    ASSERT_NE(level, nullptr);
    // Ten seconds of taps at two places keep touches coming while the level runs without its
    // assets; the run itself is the test, so nothing is checked until the end.
    for (int i = 0; i < 20; ++i) {
        s.driver().tap(512, 220);
        s.driver().tap(500, 300);
        s.driver().wait(0.5);
    }
    s.driver().wait(5);
    s.driver().back();
    s.driver().wait(0.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_FALSE(s.missingFiles().empty());
}

}  // namespace
