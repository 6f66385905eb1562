// Level 2, the animal search: the choice of animals, finds, the help button and its recharge, the board
// and the completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase_2.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/scene/Menu.h"
#include "tests/levels/LevelSession.h"

using levels_test::LevelSession;
using levels_test::worldCentre;

namespace {

class AnimalSearch : public ::testing::Test {
  protected:
    /// Opens the level and presses start: the board is small, taps on animals count.
    void SetUp() override {
        level = s.open<Phase_2>();
        ASSERT_NE(level, nullptr);
        s.driver().wait(0.2);
        s.driver().tap(738, 142);
        s.driver().wait(0.2);
        ASSERT_TRUE(level->playEnabled);
    }
    void tapAnimal(int n) {
        const cf::Vec2 p = worldCentre(level->animals[n]);
        s.driver().tap(p.x, p.y);
        s.driver().step();
    }
    /// An animal that is not on the board.
    int notAsked() const {
        for (int n = 0; n < Phase_2::kAnimalCount; ++n)
            if (std::find(level->targetAnimals.begin(), level->targetAnimals.end(), n) ==
                level->targetAnimals.end())
                return n;
        return -1;
    }

    LevelSession s{"animals"};
    Phase_2* level = nullptr;
};

TEST(AnimalChoice, EightDifferentAnimalsOnTheBoardVaryWithTheSeed) {
    std::set<int> everAsked;
    std::set<std::vector<int>> boards;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        LevelSession s("choice", seed);
        auto* level = s.open<Phase_2>();
        ASSERT_NE(level, nullptr);
        std::vector<int> board(level->targetAnimals.begin(), level->targetAnimals.end());
        EXPECT_EQ(std::set<int>(board.begin(), board.end()).size(), 8u) << "seed " << seed;
        for (int k = 0; k < Phase_2::kTargetCount; ++k) {
            const int n = level->targetAnimals[k];
            ASSERT_TRUE(n >= 0 && n < Phase_2::kAnimalCount);
            // The board picture shows the animal it asks for and carries its number.
            EXPECT_EQ(level->targetPictures[k]->getTag(), n);
            everAsked.insert(n);
        }
        boards.insert(board);
        EXPECT_TRUE(s.missingFiles().empty()) << s.missingFiles().front();
    }
    EXPECT_EQ(everAsked.size(), 11u);  // every animal gets asked for sooner or later
    EXPECT_GT(boards.size(), 10u);     // and the boards differ
}

TEST_F(AnimalSearch, TapsThatFindNothing) {
    // An animal that is not on the board.
    const size_t before = s.mark();
    tapAnimal(notAsked());
    EXPECT_EQ(level->score, 0);
    EXPECT_TRUE(s.effects(before).empty());

    // A found animal: it is popping (its box still there) and then gone; neither tap counts again.
    const int n = level->targetAnimals[0];
    tapAnimal(n);
    EXPECT_EQ(level->score, 1);
    EXPECT_EQ(level->animals[n]->getTag(), Phase_2::kFoundTag);
    for (double wait : {0.0, 2.5}) {
        s.driver().wait(wait);
        const size_t mark = s.mark();
        const cf::Vec2 p = level->animals[n]->getPosition();
        s.driver().tap(p.x, p.y);
        s.driver().step();
        EXPECT_EQ(level->score, 1) << wait;
        EXPECT_TRUE(s.effects(mark).empty()) << wait;
    }
    EXPECT_FALSE(level->targetPictures[0]->isVisible());
    EXPECT_TRUE(level->targetPictures[1]->isVisible());
}

TEST_F(AnimalSearch, AFindPopsCheersAndCrossesOff) {
    const int n = level->targetAnimals[3];
    const size_t before = s.mark();
    tapAnimal(n);
    const std::vector<std::string> sounds = s.effects(before);
    ASSERT_EQ(sounds.size(), 3u);
    const std::set<std::string> cheers{
        "perfect animal .mp3",         "correct .mp3", "oh you fond out .mp3", "great you found out .mp3",
        "few more animals to go .mp3", "nice.mp3",     "doing great .mp3"};
    EXPECT_TRUE(cheers.count(sounds[0])) << sounds[0];
    EXPECT_EQ(sounds[1], "particle.mp3");
    EXPECT_EQ(sounds[2], "object tap.mp3");
    EXPECT_TRUE(level->found[n]);
    EXPECT_FALSE(level->targetPictures[3]->isVisible());
    // The label follows 1.5 s later; the animal has shrunk away and left the picture.
    EXPECT_EQ(level->scoreLabel->getString(), "0");
    s.driver().wait(1.5);
    EXPECT_EQ(level->scoreLabel->getString(), "1");
    s.driver().wait(1.0);
    EXPECT_GT(level->animals[n]->getPositionX(), 100000);
}

TEST_F(AnimalSearch, TheEighthFindDuringTheHelpPulseCompletesOnce) {
    for (int k = 0; k < 7; ++k) tapAnimal(level->targetAnimals[k]);
    s.driver().wait(1.6);
    EXPECT_EQ(level->scoreLabel->getString(), "7");

    s.driver().tap(900, 720);  // help: the last animal pulses
    s.driver().wait(0.5);
    const int last = level->targetAnimals[7];
    EXPECT_EQ(level->helpItem->getOpacity(), 150);
    EXPECT_GT(level->animals[last]->getScaleX(), 1.05f);
    EXPECT_GT(level->animals[level->targetAnimals[0]]->getPositionX(), 100000);  // found ones do not pulse

    const size_t before = s.mark();
    tapAnimal(last);
    s.driver().wait(1.6);
    EXPECT_EQ(level->scoreLabel->getString(), "8");
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq, before), (std::vector<double>{3}));
    EXPECT_EQ(s.count("effects.stopAll", "", before), 1u);
    EXPECT_EQ(s.count("log", "Level Screen Redirect", before), 1u);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->settingPanel()->settingItem->isVisible());

    s.driver().wait(5.0);
    EXPECT_EQ(s.scenes(before), (std::vector<std::string>{"level_screen"}));
    EXPECT_EQ(s.count("store.set", stored_key::kLevelNoSeq, before), 1u);
}

TEST_F(AnimalSearch, TwoQuickFindsShareOneUpdateAndTheLastPairCompletesOnce) {
    // Two finds 0.05 s apart: one pending update shows both.
    tapAnimal(level->targetAnimals[0]);
    tapAnimal(level->targetAnimals[1]);
    s.driver().wait(1.6);
    EXPECT_EQ(level->scoreLabel->getString(), "2");
    for (int k = 2; k < 6; ++k) tapAnimal(level->targetAnimals[k]);
    s.driver().wait(1.6);
    EXPECT_EQ(level->scoreLabel->getString(), "6");

    const size_t before = s.mark();
    tapAnimal(level->targetAnimals[6]);
    tapAnimal(level->targetAnimals[7]);
    s.driver().wait(1.6);
    EXPECT_EQ(level->scoreLabel->getString(), "8");
    EXPECT_EQ(s.count("log", "Level Screen Redirect", before), 1u);
    s.driver().wait(5.5);
    EXPECT_EQ(s.scenes(before), (std::vector<std::string>{"level_screen"}));
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq, before), (std::vector<double>{3}));
}

TEST_F(AnimalSearch, ReopeningDuringTheRechargeKeepsHelpOffUntilItEnds) {
    s.driver().tap(900, 720);  // help
    s.driver().step();
    EXPECT_FALSE(level->hintReady);
    EXPECT_EQ(level->helpItem->getOpacity(), 150);

    // Reopen the board (a tap on the small board), then start again 5 s into the recharge.
    s.driver().wait(2.0);
    const cf::Vec2 board = worldCentre(level->reopenItem);
    size_t mark = s.mark();
    s.driver().tap(board.x, board.y);
    s.driver().step();
    EXPECT_FALSE(level->playEnabled);
    EXPECT_TRUE(level->shade->isVisible());
    EXPECT_EQ(level->introLayer->getScaleX(), 1.0f);
    EXPECT_EQ(s.effects(mark), (std::vector<std::string>{"object tap.mp3"}));
    EXPECT_FALSE(level->settingPanel()->panelMenu->isTouchEnabled());
    s.driver().wait(3.0);
    s.driver().tap(738, 142);
    s.driver().step();
    EXPECT_TRUE(level->playEnabled);
    EXPECT_FALSE(level->hintReady);
    EXPECT_EQ(level->helpItem->getOpacity(), 150);

    // Help does nothing until the thirtieth second of the recharge.
    mark = s.mark();
    s.driver().tap(900, 720);
    s.driver().step();
    EXPECT_TRUE(s.effects(mark).empty());
    s.driver().wait(30.0 - 5.2 - 0.5);
    EXPECT_FALSE(level->hintReady);
    s.driver().wait(0.8);
    EXPECT_TRUE(level->hintReady);
    EXPECT_EQ(level->helpItem->getOpacity(), 255);
    EXPECT_EQ(level->hintCounter, 0);
    mark = s.mark();
    s.driver().tap(900, 720);
    s.driver().step();
    EXPECT_EQ(s.effects(mark), (std::vector<std::string>{"object tap.mp3"}));
}

TEST_F(AnimalSearch, TheBoardLocksThePanelAndStopsTheVoiceWhileOpen) {
    // Playing: the panel's menu takes touches and the "tap on the animals" voice comes now and then.
    EXPECT_TRUE(level->settingPanel()->panelMenu->isTouchEnabled());
    size_t mark = s.mark();
    s.driver().wait(40);
    EXPECT_GT(s.count("effect.play", "tap on the animals .mp3", mark), 0u);

    const cf::Vec2 board = worldCentre(level->reopenItem);
    s.driver().tap(board.x, board.y);
    s.driver().step();
    mark = s.mark();
    s.driver().wait(40);
    EXPECT_EQ(s.count("effect.play", "tap on the animals .mp3", mark), 0u);
    // Taps on animals do nothing while the board is open.
    tapAnimal(level->targetAnimals[0]);
    EXPECT_EQ(level->score, 0);
}

TEST(AnimalSearchWide, OnAWidePhoneTheLevelStandsShiftedAndFindsStillWork) {
    LevelSession s("animals-wide", 7, {1136, 640});
    auto* level = s.open<Phase_2>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(s.state().I5_Width, 44);
    EXPECT_EQ(level->getPositionX(), 44.0f);
    s.driver().tap(738 + 44, 142);  // start, where the child sees it
    s.driver().step();
    ASSERT_TRUE(level->playEnabled);
    for (int k = 0; k < 2; ++k) {
        const cf::Vec2 p = worldCentre(level->animals[level->targetAnimals[k]]);
        s.driver().tap(p.x, p.y);
        s.driver().step();
    }
    EXPECT_EQ(level->score, 2);
}

TEST(AnimalPulses, AnimalTenNeverSwells) {
    LevelSession s("pulses");
    auto* level = s.open<Phase_2>();
    ASSERT_NE(level, nullptr);
    std::set<int> swelled;
    for (int step = 0; step < 60 * 120; ++step) {
        s.driver().step();
        for (int n = 0; n < Phase_2::kAnimalCount; ++n)
            if (level->animals[n]->getNumberOfRunningActions() > 0) swelled.insert(n);
    }
    EXPECT_EQ(swelled.count(10), 0u);
    EXPECT_GE(swelled.size(), 8u);  // 24 pulses over the ten others
}

}  // namespace
