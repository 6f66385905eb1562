// Children playing level 4 from the title screen, through touches alone.
#include <gtest/gtest.h>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/character_dressup.h"
#include "game/levels/phase5_dressup.h"
#include "game/menus/level_screen.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/DressingChild.h"
#include "tests/levels/LevelSession.h"

using levels_test::DressingChild;
using levels_test::LevelSession;

namespace {

int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

TEST(DressUpChildren, ChoosesOneOfEachKindSeesTheLevelCompleteAndGoesOnDressing) {
    LevelSession s("child4");
    s.playFromTitle(4);
    auto* level = s.layer<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "phase5_dressup"}));
    EXPECT_EQ(s.state().Which_Level, 4);
    SettingPanel* panel = level->settingPanel();
    DressingChild child(s);

    // A face paint, a hat and a scarf: nothing is complete yet.
    ASSERT_TRUE(child.pick(phase5_dressup::kFacePaint, 4));
    EXPECT_TRUE(level->facePaint->isVisible());
    EXPECT_EQ(level->facePaint->getTexture()->getName(), "phase5_icon-3.png");
    ASSERT_TRUE(child.pick(phase5_dressup::kHat, 3));
    EXPECT_TRUE(level->hat->isVisible());
    EXPECT_EQ(level->hat->getPosition(), cf::Vec2(770, 540));
    ASSERT_TRUE(child.pick(phase5_dressup::kScarf, 2));
    EXPECT_TRUE(level->scarf->isVisible());
    s.driver().wait(1.0);
    EXPECT_EQ(panel->isOpen, 0);
    EXPECT_EQ(storedProgress(s), 1);

    // The frame background is the fourth kind: level 5 opens and the panel folds out, its back button
    // pulsing.
    const size_t before = s.mark();
    ASSERT_TRUE(child.pick(phase5_dressup::kFrame, 5));
    EXPECT_TRUE(level->frameBackground->isVisible());
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq, before), (std::vector<double>{5}));
    EXPECT_EQ(storedProgress(s), 5);
    EXPECT_EQ(panel->isOpen, 1);
    EXPECT_GT(panel->menuItem->getNumberOfRunningActions(), 0u);
    s.driver().wait(1.2);
    s.screenshot("level4-dressed.png");
    EXPECT_NE(s.layer<phase5_dressup>(), nullptr) << "the level stays: the child may go on dressing";

    // Going on: a neck mask found further down the scarf list, another hat, and another face paint,
    // which completes the level once more.
    ASSERT_TRUE(child.pick(phase5_dressup::kScarf, 7, true));
    EXPECT_TRUE(level->neckMask->isVisible());
    EXPECT_FALSE(level->scarf->isVisible());
    ASSERT_TRUE(child.pick(phase5_dressup::kHat, 6));
    EXPECT_EQ(level->hat->getTexture()->getName(), "phase5_hat-5.png");
    const size_t again = s.mark();
    ASSERT_TRUE(child.pick(phase5_dressup::kFacePaint, 9));
    EXPECT_EQ(s.count("store.flush", "", again), 1u);
    EXPECT_EQ(storedProgress(s), 5);
    EXPECT_GT(panel->menuItem->getNumberOfRunningActions(), 0u);
    s.driver().wait(1.5);
    s.screenshot("level4-dressed-again.png");

    // The pulsing home button leads back to the level list.
    child.tapNode(panel->menuItem);
    s.driver().wait(0.6);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
}

TEST(DressUpChildren, TakingThingsOffOnlyNeverCompletes) {
    LevelSession s("child4-remove", 11);
    s.playFromTitle(4);
    auto* level = s.layer<phase5_dressup>();
    ASSERT_NE(level, nullptr);
    const size_t start = s.mark();
    DressingChild child(s);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(child.pick(phase5_dressup::kFacePaint, 1));
        ASSERT_TRUE(child.pick(phase5_dressup::kHat, 1));
        ASSERT_TRUE(child.pick(phase5_dressup::kScarf, 1));
        ASSERT_TRUE(child.pick(phase5_dressup::kFrame, 1));
    }
    s.driver().wait(1.5);
    EXPECT_EQ(level->settingPanel()->isOpen, 0);
    EXPECT_TRUE(s.stored(stored_key::kLevelNoSeq).size() == 1);  // only the first launch's write
    EXPECT_EQ(storedProgress(s), 1);
    for (const cf::Sprite* worn : {level->facePaint, level->hat, level->scarf, level->faceMask,
                                   level->neckMask, level->frameBackground})
        EXPECT_FALSE(worn->isVisible());
    // Every remove tap was heard and its sparkle sound stopped at once; no cheer followed.
    EXPECT_EQ(s.count("effect.play", "tap button.mp3", start), 16u);  // 8 category taps, 8 remove taps
    EXPECT_EQ(s.count("effect.stop", "", start), 8u);
    for (const char* cheer : {"looking good .mp3", "fantastic.mp3", "nice .mp3", "great 1 .mp3"})
        EXPECT_EQ(s.count("effect.play", cheer, start), 0u) << cheer;
}

}  // namespace
