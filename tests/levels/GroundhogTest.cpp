// Level 8, the groundhog memory game: the demonstration, correct and wrong hits, the touch lock, the lives,
// the bar, the pattern switch, the fail popup, the completion and the back key.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/phase_9.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/LevelSession.h"
#include "tests/support/TempDirs.h"

using levels_test::LevelSession;

namespace {

std::string animationOf(const cf::SkeletonNode* hog) {
    const cf::TrackEntry* entry = hog->getCurrent(1);
    return entry ? entry->getAnimationName() : "";
}

class Groundhogs : public ::testing::Test {
  protected:
    void SetUp() override {
        level = s.open<phase_9>();
        ASSERT_NE(level, nullptr);
        opened = s.director().getTime();
    }
    /// Runs until `seconds` after the level was opened.
    void at(double seconds) {
        while (s.director().getTime() - opened < seconds - 1e-6) s.driver().step();
    }
    bool areasOn() const { return level->hitAreas[0]->getScale() > 0; }
    /// Steps until the hit areas are on (the demonstration is over).
    void waitForAreas(double maxSeconds = 15) {
        const double until = s.director().getTime() + maxSeconds;
        while (!areasOn() && s.director().getTime() < until) s.driver().step();
        ASSERT_TRUE(areasOn());
    }
    /// Taps above groundhog g, in the middle of its hit area.
    void tap(int g) {
        const cf::Vec2 p = level->hitAreas[g - 1]->getPosition();
        s.driver().tap(p.x, p.y);
        s.driver().step();
    }
    /// The groundhog awaited now.
    int awaited() const {
        const int k = level->awaitedStepNumber();
        for (int g = 1; g <= 4; ++g)
            if (level->orderRank[g - 1] == k) return g;
        return 0;
    }
    /// A groundhog whose hit counts as wrong now: the latest in the order that is not blocked.
    int wrongOne() const {
        const int k = level->awaitedStepNumber();
        for (int rank = 4; rank > k; --rank)
            for (int g = 1; g <= 4; ++g)
                if (level->orderRank[g - 1] == rank) return g;
        ADD_FAILURE() << "no groundhog left to miss with";
        return 1;
    }
    /// Waits for the areas, then `wrongs` wrong hits and the four correct ones, each after the touch lock.
    void playRound(int wrongs = 0) {
        waitForAreas();
        for (int i = 0; i < wrongs; ++i) {
            tap(wrongOne());
            s.driver().wait(2.05);
        }
        for (int k = 0; k < 4; ++k) {
            tap(awaited());
            s.driver().wait(2.05);
        }
    }
    size_t celebrationBursts() const {
        size_t n = 0;
        for (cf::Node* child : level->getChildren())
            if (auto* p = dynamic_cast<cf::ParticleSystem*>(child); p && p->getZOrder() == 20) ++n;
        return n;
    }

    LevelSession s{"groundhogs"};
    phase_9* level = nullptr;
    double opened = 0;
};

TEST_F(Groundhogs, TheFirstRoundShowsItsOrderWhileTheAreasAreOff) {
    EXPECT_EQ(s.effects(), (std::vector<std::string>{"tap accoding to the order.mp3"}));
    EXPECT_EQ(s.state().btn_setting_panel9, level->settingPanel());
    EXPECT_EQ(level->patternLabels[0]->getScale(), 1.0f);
    for (int p = 1; p < 5; ++p) EXPECT_EQ(level->patternLabels[p]->getScale(), 0.0f);
    for (cf::SkeletonNode* hog : level->groundhogs) {
        EXPECT_EQ(animationOf(hog), "Up_Down");
        EXPECT_FLOAT_EQ(hog->getTimeScale(), 0.2f);
    }
    at(3.95);
    EXPECT_EQ(level->roundCount[0], 0);
    EXPECT_EQ(level->awaitedStepNumber(), 0);
    at(4.05);
    EXPECT_EQ(level->roundCount[0], 1);
    EXPECT_EQ(level->awaitedStepNumber(), 1);
    EXPECT_EQ(level->orderRank, (std::array<int32_t, 4>{1, 2, 3, 4}));

    // Round 1 of pattern 1 pops 1, 2, 3, 4 at 1, 2, 3, 4 s into the round, each with a squeak 0.2 s later; a
    // tap on the awaited groundhog meanwhile does nothing.
    const size_t mark = s.mark();
    for (int g = 1; g <= 4; ++g) {
        at(4.05 + g);
        EXPECT_FLOAT_EQ(level->groundhogs[g - 1]->getTimeScale(), 0.7f) << g;
        EXPECT_EQ(animationOf(level->groundhogs[g - 1]), "Up_Down");
        if (g < 4) {
            EXPECT_FLOAT_EQ(level->groundhogs[g]->getTimeScale(), 0.2f) << g;
        }
        tap(1);
        EXPECT_FALSE(areasOn());
    }
    at(9.55);  // 5.5 s into the round: everybody idles
    for (cf::SkeletonNode* hog : level->groundhogs) EXPECT_EQ(animationOf(hog), "Ideal_EB");
    const std::vector<std::string> sounds = s.effects(mark);
    EXPECT_EQ(sounds.size(), 4u);
    for (const std::string& f : sounds) EXPECT_EQ(f.rfind("groundhog ", 0), 0u) << f;
    EXPECT_EQ(level->hammer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(level->awaitedStepNumber(), 1);
    EXPECT_TRUE(level->isTouchEnabled());

    at(10.15);
    EXPECT_FALSE(areasOn());
    at(10.25);
    EXPECT_TRUE(areasOn());
    EXPECT_FLOAT_EQ(level->hitAreas[2]->getScale(), 1.7f);
}

TEST_F(Groundhogs, ACorrectHitSwingsTheHammerAndHammersTheGroundhog) {
    waitForAreas();
    const size_t mark = s.mark();
    tap(1);
    EXPECT_EQ(level->awaitedStepNumber(), 2);
    EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), 25.0f);
    EXPECT_FALSE(level->isTouchEnabled());
    const auto voices = s.effects(mark);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0] == "doing great .mp3" || voices[0] == "correct .mp3") << voices[0];

    s.driver().wait(0.1);  // at the strike point
    EXPECT_NEAR(level->hammer->getPositionX(), 930, 0.5f);
    EXPECT_NEAR(level->hammer->getPositionY(), 607, 0.5f);
    s.driver().wait(1.0);
    EXPECT_EQ(animationOf(level->groundhogs[0]), "Hammer_on_Head");
    EXPECT_EQ(animationOf(level->groundhogs[1]), "Ideal_EB");
    s.driver().wait(0.5);  // the six swing steps and the way down are over: it rests lower than it began
    EXPECT_NEAR(level->hammer->getPositionX(), 790, 0.01f);
    EXPECT_NEAR(level->hammer->getPositionY(), 136, 0.01f);
    EXPECT_FLOAT_EQ(level->hammer->getRotation(), 0.0f);
    s.driver().wait(0.5);  // 2.0 s after the hit: it pops again, and touches are back
    EXPECT_EQ(animationOf(level->groundhogs[0]), "Up_Down");
    EXPECT_TRUE(level->isTouchEnabled());

    // The thud twice, at 0.1 s and 0.6 s, each cut after half a second.
    std::vector<double> thuds;
    for (const auto& e : s.events(mark))
        if (e.type == "effect.play" && e.file == "hammer hit.mp3") thuds.push_back(e.t - s.events(mark)[0].t);
    ASSERT_EQ(thuds.size(), 2u);
    EXPECT_NEAR(thuds[1] - thuds[0], 0.5, 0.02);
}

TEST_F(Groundhogs, TapsThatCountForNothing) {
    waitForAreas();
    tap(1);  // correct
    s.driver().wait(2.05);

    struct Case {
        const char* what;
        int groundhog;
    };
    // Groundhog 1 was hammered in this round; groundhog 3 gets blocked by a wrong hit first.
    tap(3);
    ASSERT_EQ(level->wrongHitCount, 1u);
    s.driver().wait(2.05);
    for (const Case c : {Case{"hammered in this round", 1}, Case{"blocked by a wrong hit", 3}}) {
        const size_t mark = s.mark();
        tap(c.groundhog);
        EXPECT_TRUE(s.effects(mark).empty()) << c.what;
        EXPECT_EQ(level->wrongHitCount, 1u) << c.what;
        EXPECT_EQ(level->awaitedStepNumber(), 2) << c.what;
        EXPECT_TRUE(level->isTouchEnabled()) << c.what;
        s.driver().wait(0.1);
    }
    // The next correct hit lifts the block: groundhog 3 is the one awaited now.
    tap(2);
    EXPECT_EQ(level->orderRank[2], 3);
    s.driver().wait(2.05);
    tap(3);
    EXPECT_EQ(level->awaitedStepNumber(), 4);
    EXPECT_EQ(level->wrongHitCount, 1u);
}

TEST_F(Groundhogs, EveryCountedTapLocksTouchesForTwoSeconds) {
    waitForAreas();
    tap(1);
    s.driver().wait(1.0);
    tap(2);  // too soon: ignored
    EXPECT_EQ(level->awaitedStepNumber(), 2);
    s.driver().wait(0.8);
    EXPECT_FALSE(level->isTouchEnabled());
    s.driver().wait(0.2);
    EXPECT_TRUE(level->isTouchEnabled());
    // A wrong hit locks the same way.
    tap(4);
    EXPECT_EQ(level->wrongHitCount, 1u);
    s.driver().wait(1.0);
    tap(2);
    EXPECT_EQ(level->awaitedStepNumber(), 2);
    s.driver().wait(1.0);
    tap(2);
    EXPECT_EQ(level->awaitedStepNumber(), 3);
}

TEST_F(Groundhogs, TheBarFillsByQuartersAndEmptiesAfterTheRound) {
    waitForAreas();
    for (int k = 1; k <= 4; ++k) {
        tap(awaited());
        EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), 25.0f * k);
        s.driver().wait(k < 4 ? 2.05 : 1.45);
    }
    EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), 100.0f);
    s.driver().wait(0.1);
    EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), 0.0f);
    EXPECT_EQ(level->progressStep, 1);
    // The areas went off with the last hit; the next round starts 3.0 s after it.
    EXPECT_FALSE(areasOn());
    EXPECT_EQ(level->awaitedStepNumber(), 0);
    const size_t mark = s.mark();
    tap(1);  // between rounds
    EXPECT_TRUE(s.effects(mark).empty());
    s.driver().wait(1.5);
    EXPECT_EQ(level->roundCount[0], 2);
    EXPECT_EQ(level->orderRank, (std::array<int32_t, 4>{2, 1, 3, 4}));  // round 2 pops 2, 1, 3, 4
}

TEST_F(Groundhogs, LivesLastAPatternAndComeBackAtTheNext) {
    playRound(1);
    EXPECT_FALSE(level->lifeIcons[0]->isVisible());
    playRound(1);  // the count goes on across the rounds of a pattern
    EXPECT_EQ(level->wrongHitCount, 2u);
    EXPECT_FALSE(level->lifeIcons[0]->isVisible());
    EXPECT_FALSE(level->lifeIcons[1]->isVisible());
    EXPECT_TRUE(level->lifeIcons[2]->isVisible());

    // Round 3 without a miss ends the pattern: a burst 0.5 s after the last hit, the switch 3.0 s later,
    // the next pattern's first pop 7.5 s after the hit. Taps meanwhile do nothing.
    waitForAreas();
    for (int k = 0; k < 3; ++k) {
        tap(awaited());
        s.driver().wait(2.05);
    }
    const size_t bursts = celebrationBursts();
    tap(awaited());
    EXPECT_EQ(level->roundCount[0], 4);
    EXPECT_EQ(level->burstArmed, 1);
    s.driver().wait(0.55);
    EXPECT_EQ(celebrationBursts(), bursts + 1);
    EXPECT_EQ(level->burstArmed, 0);
    s.driver().wait(2.0);
    EXPECT_EQ(celebrationBursts(), bursts + 1);  // one burst only
    const size_t mark = s.mark();
    for (int g = 1; g <= 4; ++g) tap(g);
    EXPECT_TRUE(s.effects(mark).empty());
    s.driver().wait(1.0);  // 3.55 s: the switch
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(level->wrongHitCount, 0u);
    for (cf::Sprite* icon : level->lifeIcons) EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(level->patternLabels[0]->getScale(), 0.0f);
    EXPECT_EQ(level->patternLabels[1]->getScale(), 1.0f);
    EXPECT_GT(level->lastCelebration->getPositionX(), 50000);
    s.driver().wait(3.0);  // 6.55 s: pattern 2, round 1, touches on
    EXPECT_EQ(level->currentPattern(), 2);
    EXPECT_EQ(level->roundCount[1], 1);
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_EQ(level->orderRank, (std::array<int32_t, 4>{2, 3, 4, 1}));  // pops 4, 1, 2, 3
    const size_t popMark = s.mark();
    s.driver().wait(0.9);
    EXPECT_TRUE(s.effects(popMark).empty());
    s.driver().wait(0.2);  // the first squeak
    EXPECT_EQ(s.effects(popMark).size(), 1u);
    EXPECT_FLOAT_EQ(level->groundhogs[3]->getTimeScale(), 0.7f);
}

TEST_F(Groundhogs, ThreeWrongHitsSpreadOverAPatternOpenThePopup) {
    playRound(1);
    playRound(1);
    waitForAreas();
    tap(wrongOne());
    EXPECT_EQ(level->wrongHitCount, 3u);
    for (cf::Sprite* icon : level->lifeIcons) EXPECT_FALSE(icon->isVisible());
    s.driver().wait(1.9);
    EXPECT_EQ(level->popupState, phase_9::kPlaying);
    s.driver().wait(0.15);
    EXPECT_EQ(level->popupState, phase_9::kPopupShown);
    EXPECT_FALSE(areasOn());
    EXPECT_FLOAT_EQ(level->popupPanel->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(level->replayButton->getScale(), 1.0f);
    EXPECT_FALSE(level->settingPanel()->panelMenu->isTouchEnabled());
}

TEST_F(Groundhogs, ThePopupReplaysThePatternOrLeaves) {
    for (bool replay : {true, false}) {
        if (!replay) {
            s.director().replaceScene(phase_9::scene());
            s.driver().step();
            level = s.layer<phase_9>();
            ASSERT_NE(level, nullptr);
        }
        playRound();  // round 1 won: the replay goes back to it
        waitForAreas();
        for (int i = 0; i < 3; ++i) {
            tap(wrongOne());
            s.driver().wait(2.05);
            if (i == 0) {
                tap(awaited());  // a correct hit between the misses
                s.driver().wait(2.05);
            }
        }
        ASSERT_EQ(level->popupState, phase_9::kPopupShown);
        EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), 25.0f);

        // The shade and the panel take taps and do nothing.
        size_t mark = s.mark();
        s.driver().tap(512, 650);
        s.driver().tap(150, 150);
        s.driver().step();
        EXPECT_TRUE(s.effects(mark).empty());
        EXPECT_EQ(level->popupState, phase_9::kPopupShown);

        mark = s.mark();
        const cf::Rect button = (replay ? level->replayButton : level->menuButton)->boundingBox();
        s.driver().tap(button.getMidX(), button.getMidY());
        s.driver().step();
        EXPECT_EQ(s.count("effects.stopAll", "", mark), 1u);
        EXPECT_EQ(s.effects(mark), (std::vector<std::string>{"tap button.mp3"}));
        EXPECT_EQ(level->popupState, phase_9::kPlaying);
        EXPECT_EQ(level->popupShade->getScale(), 0.0f);
        EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());
        if (!replay) {
            s.driver().wait(1.1);
            const auto events = s.events(mark);
            double fade = -1;
            for (const auto& e : events)
                if (e.type == "scene" && e.name == "level_screen") fade = e.transition;
            EXPECT_DOUBLE_EQ(fade, 1.0);
            EXPECT_NE(s.layer<level_screen>(), nullptr);
            break;
        }
        EXPECT_EQ(level->wrongHitCount, 0u);
        EXPECT_EQ(level->progressTimer->getPercentage(), 0.0f);
        EXPECT_EQ(level->progressStep, 1);
        for (cf::Sprite* icon : level->lifeIcons) EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(level->roundCount[0], 0);
        s.driver().wait(1.0);
        for (cf::SkeletonNode* hog : level->groundhogs) EXPECT_EQ(animationOf(hog), "Ideal_EB");
        s.driver().wait(2.05);  // round 1 of pattern 1 again
        EXPECT_EQ(level->roundCount[0], 1);
        EXPECT_EQ(level->orderRank, (std::array<int32_t, 4>{1, 2, 3, 4}));
        EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq, mark).empty());
    }
}

TEST(GroundhogEnd, TheLastRoundCompletesWithoutLoweringTheStoredProgress) {
    struct Case {
        int storedBefore;  // 0: only the first launch's 1
        int storedAfter;
    };
    for (const Case c : {Case{0, 9}, Case{8, 9}, Case{9, 9}, Case{11, 11}}) {
        LevelSession s("groundhog-end");
        auto* level = s.open<phase_9>();
        ASSERT_NE(level, nullptr);
        if (c.storedBefore) s.app().store().setInteger(stored_key::kLevelNoSeq, c.storedBefore);
        // Straight to round 3 of pattern 5: pops 3, 2, 1, 4.
        level->roundCount = {4, 4, 4, 4, 2};
        level->work_one4();
        s.driver().wait(6.3);
        const size_t mark = s.mark();
        for (int g : {3, 2, 1, 4}) {
            const cf::Vec2 p = level->hitAreas[g - 1]->getPosition();
            s.driver().tap(p.x, p.y);
            s.driver().wait(g == 4 ? 2.1 : 2.05);
        }
        // 2.0 s after the last hit (when the touch lock ends too): burst, panel hidden, unlock, touches off.
        EXPECT_EQ(level->roundCount[4], 4);
        EXPECT_FALSE(level->isTouchEnabled());
        EXPECT_FALSE(level->settingPanel()->settingItem->isVisible());
        EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), c.storedAfter);
        EXPECT_EQ(s.count("store.flush", "", mark), 1u);
        s.driver().wait(4.8);
        EXPECT_TRUE(s.scenes(mark).empty());
        s.driver().wait(0.2);
        const auto events = s.events(mark);
        std::vector<std::pair<std::string, double>> changes;
        for (const auto& e : events)
            if (e.type == "scene") changes.emplace_back(e.name, e.transition);
        EXPECT_EQ(changes, (std::vector<std::pair<std::string, double>>{{"level_screen", 0.0}}));
    }
}

TEST_F(Groundhogs, TheBackKeyLeavesAtOnceAndNothingFiresLater) {
    waitForAreas();
    tap(1);
    const size_t mark = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", mark), 1u);
    const auto events = s.events(mark);
    std::vector<std::pair<std::string, double>> changes;
    for (const auto& e : events)
        if (e.type == "scene") changes.emplace_back(e.name, e.transition);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, double>>{{"level_screen", 0.0}}));
    s.driver().wait(20);
    EXPECT_EQ(s.scenes(mark).size(), 1u);
}

TEST(GroundhogBare, WithoutAnyAssetsTheLevelStillRuns) {
    // Every picture, skeleton, sound and particle file missing: the level comes up empty, takes touches and
    // time, and nothing crashes.
    const std::filesystem::path empty = cftest::scratchDir("groundhogs-no-assets");
    LevelSession s("groundhogs-bare", 7, {1024, 768}, empty.string());
    s.expectAllFiles = false;
    auto* level = s.open<phase_9>();
    ASSERT_NE(level, nullptr);
    for (int i = 0; i < 40; ++i) {
        s.driver().tap(838, 535);
        s.driver().tap(121, 410);
        s.driver().wait(0.5);
    }
    EXPECT_GE(level->roundCount[0], 1);
    s.driver().back();
    s.driver().wait(0.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_FALSE(s.missingFiles().empty());
}

TEST(GroundhogWide, OnAWidePhoneTheBarAndTheLabelsStayAtTheLeftEdge) {
    LevelSession s("groundhogs-wide", 7, {1136, 640});
    auto* level = s.open<phase_9>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(level->progressFrame->getPositionX(), 33.0f - 44.0f);
    EXPECT_FLOAT_EQ(level->patternLabels[0]->getPositionX(), 60.0f - 44.0f);
    EXPECT_FLOAT_EQ(level->hitAreas[0]->getPositionX(), 838.0f);
}

}  // namespace
