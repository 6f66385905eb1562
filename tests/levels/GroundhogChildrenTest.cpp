// Children playing level 8 from the title screen to its end, through touches alone.
#include <gtest/gtest.h>

#include "game/app/StoredKeys.h"
#include "game/levels/phase_9.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/HammeringChild.h"
#include "tests/levels/LevelSession.h"

using levels_test::HammeringChild;
using levels_test::LevelSession;

namespace {

// The groundhogs' order for a round, copied into a vector so it compares directly with what the
// child saw. Patterns and rounds count from 1 and the table from 0: pattern 4, round 3 is
// kRounds[3][2].
std::vector<int> tableOrder(int pattern, int round) {
    const auto& o = phase_9::kRounds[pattern - 1][round - 1].order;
    return {o.begin(), o.end()};
}

int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

// Plays every round without a mistake. The child hammers what it saw in the demonstration, and the
// table serves just to check that the demonstration was right.
TEST(GroundhogChildren, WatchesEachDemonstrationAndHammersTheShownOrder) {
    LevelSession s("child8");
    s.playFromTitle(8);
    auto* level = s.layer<phase_9>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "phase_9"}));
    HammeringChild child(s);
    for (int pattern = 1; pattern <= phase_9::kPatternCount; ++pattern) {
        for (int round = 1; round <= phase_9::kRoundsPerPattern; ++round) {
            const std::vector<int> seen = child.watch();
            ASSERT_EQ(seen, tableOrder(pattern, round)) << "pattern " << pattern << " round " << round;
            EXPECT_EQ(level->currentPattern(), pattern);
            EXPECT_EQ(level->patternLabels[pattern - 1]->getScale(), 1.0f);
            for (size_t k = 0; k < seen.size(); ++k) {
                ASSERT_TRUE(child.hammer(seen[k]))
                    << "pattern " << pattern << " round " << round << " step " << k;
                // A round has four hits worth 25 % each, and the bar starts afresh with every
                // round: after the second hit (k = 1) it stands at 50.
                EXPECT_FLOAT_EQ(level->progressTimer->getPercentage(), 25.0f * static_cast<float>(k + 1));
                if (pattern == 3 && round == 2 && k == 1) s.screenshot("level8-mid.png");
            }
            EXPECT_EQ(level->wrongHitCount, 0u);
        }
    }
    child.wait(2.5);  // the completion comes 2.0 s after the last hit
    s.screenshot("level8-complete.png");
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(storedProgress(s), 9);
    // Progress is written twice in the whole session: 1 on the way in and 9 on completion.
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq), (std::vector<double>{1, 9}));
    child.wait(5.0);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes().back(), "level_screen");
}

TEST(GroundhogChildren, MissesThreeTimesInPatternFourRoundThreeReplaysAndFinishes) {
    LevelSession s("child8-replay");
    // An earlier visit got as far as level 5.
    s.app().store().setBool(stored_key::kIsFirstTime, true);
    // Stored before playFromTitle(), so the game starts up with this progress already in place.
    s.app().store().setInteger(stored_key::kLevelNoSeq, 5);
    s.app().store().flush();
    s.playFromTitle(8);
    auto* level = s.layer<phase_9>();
    ASSERT_NE(level, nullptr);
    HammeringChild child(s);
    // Watches one demonstration and repeats it without a mistake. A failed ASSERT leaves this
    // lambda but not the test around it.
    auto play = [&](int pattern, int round) {
        const std::vector<int> seen = child.watch();
        ASSERT_EQ(seen, tableOrder(pattern, round)) << "pattern " << pattern << " round " << round;
        for (int g : seen) ASSERT_TRUE(child.hammer(g));
    };
    // Eleven rounds: three in each of patterns 1 to 3 and two in pattern 4, which leaves its third
    // round to be failed.
    for (int pattern = 1; pattern <= 4; ++pattern)
        for (int round = 1; round <= (pattern == 4 ? 2 : 3); ++round) play(pattern, round);

    // Pattern 4, round 3: the child forgets the order and hammers the wrong groundhogs three times.
    const std::vector<int> seen = child.watch();
    ASSERT_EQ(seen, tableOrder(4, 3));
    for (int wrong = 1; wrong <= 3; ++wrong) {
        // A wrong hit does not move the round on, so seen[0] stays the groundhog to hit, and
        // seen[1], seen[2] and seen[3] are all wrong. Each miss hides the next life icon.
        ASSERT_TRUE(child.hammer(seen[wrong]));
        EXPECT_EQ(level->wrongHitCount, static_cast<unsigned>(wrong));
        EXPECT_FALSE(level->lifeIcons[wrong - 1]->isVisible());
    }
    // The replay button grows from scale 0, so a scale above 0 means that the popup has begun to
    // show.
    ASSERT_TRUE(child.waitUntil([&] { return level->replayButton->getScale() > 0; }, 3));
    s.screenshot("level8-failed.png");
    EXPECT_EQ(level->popupState, phase_9::kPopupShown);

    const cf::Rect replay = level->replayButton->boundingBox();
    s.driver().tap(replay.getMidX(), replay.getMidY());
    child.step();
    // Replay restores the lives and empties the bar but keeps the pattern: patternLabels[3]
    // belongs to pattern 4, so the child does not go back to pattern 1.
    EXPECT_EQ(level->popupState, phase_9::kPlaying);
    for (cf::Sprite* icon : level->lifeIcons) EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(level->progressTimer->getPercentage(), 0.0f);
    EXPECT_EQ(level->patternLabels[3]->getScale(), 1.0f);

    // Pattern 4 again from its first round, then pattern 5.
    for (int round = 1; round <= 3; ++round) play(4, round);
    for (int round = 1; round <= 3; ++round) play(5, round);
    // Covers the 2.0 s until completion and the change to level selection after it.
    child.wait(7.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 9);
    // "phase_9" is listed once because the replay goes on in the same scene instead of opening a
    // new one.
    const std::vector<std::string> expected{"Main_screen", "level_screen", "phase_9", "level_screen"};
    EXPECT_EQ(s.scenes(), expected);
}

}  // namespace
