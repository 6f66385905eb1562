// Children playing level 6 from the title screen to its end, through touches alone.
#include <gtest/gtest.h>

#include "game/app/StoredKeys.h"
#include "game/levels/Phase_7.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "tests/levels/CatchingChild.h"
#include "tests/levels/LevelSession.h"

using levels_test::CatchingChild;
using levels_test::LevelSession;

namespace {

// Reads the app's store and not the running level, so it still works once the level's scene has
// gone.
int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

TEST(ButterflyChildren, CatchesTheButterfliesThroughTenStages) {
    LevelSession s("child6");
    s.playFromTitle(6);
    auto* first = s.layer<Phase_7>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "Phase_7"}));
    ASSERT_NE(first->promptLayer, nullptr);
    s.screenshot("level6-prompt.png");
    CatchingChild child(s);
    ASSERT_TRUE(child.tapPrompt());
    const Phase_7* previous = nullptr;
    // Each stage is a new Phase_7 scene. The first is already up behind the prompt, so it is taken
    // directly; for later ones `previous` tells waitForStage which layer has just been played.
    for (int stage = 1; stage <= Phase_7::kStageCount; ++stage) {
        auto* level = stage == 1 ? first : child.waitForStage(previous);
        ASSERT_NE(level, nullptr) << "stage " << stage;
        // The stage number lives in the shared state, not in the layer, which is how it carries
        // over from one scene to the next.
        EXPECT_EQ(s.state().Level_count, stage);
        EXPECT_EQ(level->stageNumberLabel->getString(), std::to_string(stage));
        if (stage == 5) {
            child.screenshotName = "level6-mid.png";
            child.screenshotAfter = 6;
        }
        EXPECT_GE(child.playStage(), 10)
            << "stage " << stage;  // two butterflies under one tap count one tenth
        EXPECT_GE(level->catchBar->getPercentage(), 90.0f);
        EXPECT_LT(level->secondsLeft, 30);
        EXPECT_GT(level->secondsLeft, 0);
        if (stage == Phase_7::kStageCount) {
            // No further stage follows the last one. These 0.6 s and the 3.0 s below give the
            // scene change 3.6 s in all.
            s.driver().wait(0.6);
            s.screenshot("level6-complete.png");
        }
        previous = level;
    }
    EXPECT_EQ(storedProgress(s), 7);
    // Exactly two writes: 1 to begin with and 7 once the last stage is won. A stage that stored
    // progress on its own would add a value here.
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq), (std::vector<double>{1, 7}));
    s.driver().wait(3.0);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    std::vector<std::string> expected{"Main_screen", "level_screen"};
    // With ten stages the list holds 2 + 10 + 1 = 13 scenes.
    for (int i = 0; i < Phase_7::kStageCount; ++i) expected.push_back("Phase_7");
    expected.push_back("level_screen");
    EXPECT_EQ(s.scenes(), expected);
}

TEST(ButterflyChildren, LetsTheClockRunOutReplaysTheStageAndWinsIt) {
    LevelSession s("child6-replay");
    // An earlier visit got as far as level 4.
    s.app().store().setBool(stored_key::kIsFirstTime, true);
    s.app().store().setInteger(stored_key::kLevelNoSeq, 4);
    s.app().store().flush();
    s.playFromTitle(6);
    CatchingChild child(s);
    ASSERT_TRUE(child.tapPrompt());
    const Phase_7* previous = nullptr;
    std::vector<int> stages;
    bool lostOnce = false;
    // Ten stages and one replay make 11 rounds. The limit of 12 leaves room for one surplus round,
    // so a wrong order shows up in the comparison below instead of looping on.
    while (stages.size() < 12) {
        auto* level = stages.empty() ? s.layer<Phase_7>() : child.waitForStage(previous);
        if (!level) break;
        const int stage = s.state().Level_count;
        stages.push_back(stage);
        // Without `lostOnce` the replayed stage 4 would be idled away again, round after round.
        if (stage == 4 && !lostOnce) {
            // The child watches the butterflies fly by until the time is up.
            child.idleStage();
            // The popup must stand at full size before the replay button's box is measured, since
            // the tap goes to that place on the screen.
            ASSERT_EQ(level->failPopup->getScale(), 1.0f);
            EXPECT_EQ(level->clockLabel->getString(), "0");
            s.screenshot("level6-failed.png");
            const size_t mark = s.mark();
            const cf::Rect replay = CatchingChild::screenBox(level->failReplayButton);
            s.driver().tap(replay.getMidX(), replay.getMidY());
            s.driver().step();
            EXPECT_EQ(s.count("effect.play", "object tap.mp3", mark), 1u);
            lostOnce = true;
        } else {
            EXPECT_GE(child.playStage(), 10)
                << "stage " << stage;  // two butterflies under one tap count one tenth
        }
        // Needed after a loss too: the replay of stage 4 is another new layer.
        previous = level;
        if (stage == Phase_7::kStageCount) break;
    }
    // The second 4 followed by 5 shows that a replay repeats the lost stage and does not start
    // again from 1.
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10}));
    s.driver().wait(3.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 7);
}

}  // namespace
