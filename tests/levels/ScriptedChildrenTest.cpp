// Children playing levels 2 and 9 from the title screen to their end, through touches alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/app/StoredKeys.h"
#include "game/levels/Phase10_ShootView.h"
#include "game/levels/Phase_2.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ProgressTimer.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/ShootingChild.h"
#include "tests/support/TempDirs.h"

using levels_test::LevelSession;
using levels_test::SeenNode;
using levels_test::ShootingChild;

namespace {

// The tests expect one more than the level just finished: 3 after level 2, 10 after level 9.
int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

TEST(ScriptedChildren, FindsTheEightAnimals) {
    LevelSession s("child2");
    s.playFromTitle(2);
    ASSERT_NE(s.layer<Phase_2>(), nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "Phase_2"}));

    // The board is open: the child presses the green tick.
    std::vector<SeenNode> seen = s.look();
    const SeenNode* start = LevelSession::find(seen, "right (2).png");
    ASSERT_NE(start, nullptr);
    s.driver().tap(start->centre().x, start->centre().y);
    s.driver().wait(0.5);

    // The small board shows the animals still to find; the child finds each in the forest and taps it.
    std::set<int> asked;
    // The screen is looked at again in every round, because the previous tap changes which picture
    // the board asks for.
    for (int round = 0; round < 8; ++round) {
        seen = s.look();
        int wanted = -1;
        // Takes the lowest number whose panel picture is on screen and stops there; wanted stays
        // -1 when none is. The same number names the animal, so Phase2_panel_4.png on the board
        // sends the child to Phase2_4.png in the forest.
        for (int n = 0; n <= 10 && wanted < 0; ++n)
            if (LevelSession::find(seen, cf::format("Phase2_panel_%d.png", n))) wanted = n;
        ASSERT_GE(wanted, 0) << "no picture left on the board after " << round << " finds";
        asked.insert(wanted);
        const SeenNode* animal = LevelSession::find(seen, cf::format("Phase2_%d.png", wanted));
        ASSERT_NE(animal, nullptr) << wanted;
        s.driver().tap(animal->centre().x, animal->centre().y);
        s.driver().wait(0.8);
        if (round == 3) s.screenshot("level2-mid.png");
    }
    // A set drops repeats, so a size of 8 proves that the eight rounds asked for eight different
    // animals.
    EXPECT_EQ(asked.size(), 8u);
    s.driver().wait(1.5);  // the last score update completes the level
    // The label has to be read now: after the longer wait below, the level has given way to
    // level_screen.
    auto* level = s.layer<Phase_2>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->scoreLabel->getString(), "8");
    s.driver().wait(0.5);
    s.screenshot("level2-complete.png");
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq), (std::vector<double>{1, 3}));  // first launch, then 3
    EXPECT_EQ(storedProgress(s), 3);

    s.driver().wait(5.0);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes().back(), "level_screen");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

TEST(ScriptedChildren, ShootsTheDishesThroughFiveRounds) {
    LevelSession s("child9");
    s.playFromTitle(9);
    ShootingChild child(s);
    // Holds the layer of the round just played, so that waitForRound can tell the next round's
    // layer from it. Here it is only passed along, never dereferenced.
    const Phase10_ShootView* previous = nullptr;
    for (int round = 1; round <= Phase10_ShootView::kRoundCount; ++round) {
        auto* level = child.waitForRound(previous);
        ASSERT_NE(level, nullptr) << "round " << round;
        EXPECT_EQ(s.state().Phase10_Level_Count, round);
        EXPECT_EQ(level->roundLabel->getString(), std::to_string(round));
        // Both fields must be set before playRound, which plays the whole round in one call and
        // leaves no later chance to ask for a picture.
        if (round == 3) {
            child.screenshotName = "level9-mid.png";
            child.screenshotAfter = 4.0;
        }
        const int hits = child.playRound();
        EXPECT_EQ(hits, 20) << "round " << round;
        if (round == Phase10_ShootView::kRoundCount) {
            s.driver().wait(0.5);
            s.screenshot("level9-complete.png");
        }
        previous = level;
    }
    EXPECT_EQ(storedProgress(s), 10);
    s.driver().wait(5.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    // Each of the five rounds opens its own Phase10_ShootView scene, so the name appears five
    // times in a row between the two visits to level_screen.
    const std::vector<std::string> expected{"Main_screen",       "level_screen",      "Phase10_ShootView",
                                            "Phase10_ShootView", "Phase10_ShootView", "Phase10_ShootView",
                                            "Phase10_ShootView", "level_screen"};
    EXPECT_EQ(s.scenes(), expected);
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

TEST(ScriptedChildren, LosesRoundThreeReplaysItAndFinishes) {
    LevelSession s("child9-replay");
    s.playFromTitle(9);
    ShootingChild child(s);
    const Phase10_ShootView* previous = nullptr;
    std::vector<int> rounds;
    bool lostOnce = false;
    // The cap of ten ends the test if the level keeps repeating a round; the expected run takes
    // six. A round that does not come up also leaves the loop, and the comparison of rounds below
    // then fails.
    while (rounds.size() < 10) {
        auto* level = child.waitForRound(previous);
        if (!level) break;
        const int round = s.state().Phase10_Level_Count;
        rounds.push_back(round);
        // The flag makes only the first visit to round 3 a loss. On the replay the round is 3
        // again but lostOnce is set, so the child plays it to 20 hits.
        if (round == 3 && !lostOnce) {
            // The child only watches: the clock runs out, the popup zooms in, the child taps replay.
            child.idleRound();
            // The popup must have reached full size before the tap, which aims at a fixed point on
            // it.
            ASSERT_EQ(level->failPopup->getScale(), 1.0f);
            s.screenshot("level9-failed.png");
            // Taken just before the tap, so that the count covers only sounds played from here on
            // and not earlier ones of the same name.
            const size_t mark = s.mark();
            s.driver().tap(600, 284);
            s.driver().step();
            EXPECT_EQ(s.count("effect.play", "Other button.mp3", mark), 1u);
            lostOnce = true;
        } else {
            EXPECT_EQ(child.playRound(), 20) << "round " << round;
        }
        previous = level;
        if (round == Phase10_ShootView::kRoundCount && lostOnce) break;
    }
    // Round 3 appears twice in a row because losing repeats the round instead of advancing or
    // starting over at 1.
    EXPECT_EQ(rounds, (std::vector<int>{1, 2, 3, 3, 4, 5}));
    auto* again = s.layer<Phase10_ShootView>();
    ASSERT_NE(again, nullptr);
    s.driver().wait(5.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 10);
    EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
}

TEST(ScriptedChildren, WithoutAnyAssetsBothLevelsStillRun) {
    // Every picture, sound, particle file and the string table missing: the levels come up empty, take
    // touches and time, and nothing crashes.
    const std::filesystem::path empty = cftest::scratchDir("levels-no-assets");
    LevelSession s("no-assets", 7, {1024, 768}, empty.string());
    // Missing files are the point of this session, so they must not count against it.
    s.expectAllFiles = false;
    auto* search = s.open<Phase_2>();
    ASSERT_NE(search, nullptr);
    // With no pictures to look for, the child taps fixed points. None of them may score, which the
    // check on score confirms.
    for (cf::Vec2 p : {cf::Vec2{738, 142}, cf::Vec2{231, 400}, cf::Vec2{900, 720}, cf::Vec2{908, 533}})
        s.driver().tap(p.x, p.y);
    s.driver().wait(35);
    EXPECT_EQ(search->score, 0);
    // The second level replaces the first directly in the same session, without going through the
    // menus.
    s.director().replaceScene(Phase10_ShootView::scene());
    s.driver().step();
    auto* gallery = s.layer<Phase10_ShootView>();
    ASSERT_NE(gallery, nullptr);
    s.driver().drag(400, 300, 600, 700, 0.5);
    s.driver().tap(512, 600);
    s.driver().wait(44);
    // Checked before the replay tap, since that tap may replace the scene and gallery is not used
    // after it.
    EXPECT_EQ(gallery->timeLeft, 0u);
    s.driver().tap(600, 284);  // replay, if anything is there to tap
    s.driver().wait(1.0);
    s.driver().back();
    s.driver().wait(0.5);
    // Proves that the session really ran without its files; if they had been found, the checks
    // above would say nothing about missing assets.
    EXPECT_FALSE(s.missingFiles().empty());
}

}  // namespace
