// Level selection: the advert rule, the buttons' lock after the title screen, the firework and delayed start,
// the globals a level expects, the back picture and the back key.
#include <gtest/gtest.h>

#include "game/app/App.h"
#include "game/menus/Main_screen.h"
#include "game/menus/ScrollLayer.h"
#include "game/menus/level_screen.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Menu.h"
#include "tests/menus/MenuSession.h"

using menus_test::MenuSession;

namespace {

/// A level stand-in: a scene whose layer is named by its class, counting how often it was built.
struct FakeLevel : cf::Layer {
    static inline int built = 0;
    static inline int lastLevel = 0;
};
cf::Scene* makeFakeLevel(int level) {
    ++FakeLevel::built;
    FakeLevel::lastLevel = level;
    cf::Scene* scene = cf::Scene::create();
    auto* layer = new FakeLevel();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

/// Registers the stand-in for every level for the length of a test.
struct FakeLevels {
    FakeLevels() {
        FakeLevel::built = 0;
        FakeLevel::lastLevel = 0;
        for (int n = 1; n <= level_screen::kLevelCount; ++n)
            level_screen::registerLevel(n, [n] { return makeFakeLevel(n); });
    }
    ~FakeLevels() {
        for (int n = 1; n <= level_screen::kLevelCount; ++n) level_screen::registerLevel(n, nullptr);
    }
};

constexpr float kCentreX = 512, kCentreY = 387;

size_t fireworksIn(level_screen* screen) {
    size_t n = 0;
    for (cf::Node* child : screen->getChildren())
        if (dynamic_cast<cf::ParticleSystem*>(child)) ++n;
    return n;
}

TEST(LevelSelection, AdvertOnEveryVisitButTheFirst) {
    FakeLevels levels;
    MenuSession s("level-advert");
    s.launch(2.0);
    size_t from = s.mark();
    s.playToLevelList();
    EXPECT_EQ(s.count("host.call", "showInterstitialAd", from), 0u) << "first visit";
    EXPECT_EQ(s.state().ad, 1);
    // Back to the title and in again, then through a level and back: one advert per later visit.
    s.driver().back();
    s.driver().wait(2.0);
    s.playToLevelList();
    EXPECT_EQ(s.count("host.call", "showInterstitialAd", from), 1u);
    s.driver().tap(kCentreX, kCentreY);
    s.driver().wait(1.2);
    ASSERT_NE(s.layer<FakeLevel>(), nullptr);
    s.director().replaceScene(level_screen::scene());  // a level's way back
    s.driver().step();
    EXPECT_EQ(s.count("host.call", "showInterstitialAd", from), 2u);
    EXPECT_EQ(s.state().ad, 3);
}

TEST(LevelSelection, ButtonsAreDeadForThreeSecondsAfterTheTitle) {
    FakeLevels levels;
    MenuSession s("level-lock");
    s.launch(2.0);
    s.playToLevelList(false);
    auto* screen = s.layer<level_screen>();
    ASSERT_NE(screen, nullptr);
    for (cf::MenuItemImage* item : screen->levelItems) EXPECT_FALSE(item->isEnabled());
    s.driver().wait(2.6);  // about 2.8 s into the visit: the slide is home, the lock holds
    size_t from = s.mark();
    s.driver().tap(kCentreX, kCentreY);
    s.driver().wait(0.1);
    EXPECT_EQ(screen->chosenLevel, 0);
    EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 0u);
    s.driver().wait(0.3);
    for (cf::MenuItemImage* item : screen->levelItems) EXPECT_TRUE(item->isEnabled());
    s.driver().tap(kCentreX, kCentreY);
    s.driver().wait(1.2);
    EXPECT_EQ(FakeLevel::built, 1);
}

TEST(LevelSelection, FourThenSevenWithinASecondStartsSevenOnceWithOneFirework) {
    FakeLevels levels;
    MenuSession s("level-4-7");
    s.launch(2.0);
    s.playToLevelList();
    auto* screen = s.layer<level_screen>();
    ASSERT_NE(screen, nullptr);
    // Drive the handler as the strip would for two different centred buttons.
    size_t from = s.mark();
    screen->Level_Method(screen->levelItems[3]);
    s.driver().wait(0.5);
    screen->Level_Method(screen->levelItems[6]);
    EXPECT_EQ(fireworksIn(screen), 1u);
    EXPECT_EQ(s.count("effect.play", "particle.mp3", from), 1u);
    s.driver().wait(0.45);
    EXPECT_EQ(FakeLevel::built, 0) << "nothing before the first second";
    s.driver().wait(0.1);
    EXPECT_EQ(FakeLevel::built, 1);
    EXPECT_EQ(FakeLevel::lastLevel, 7);
    s.driver().wait(1.5);
    EXPECT_EQ(FakeLevel::built, 1) << "the second tap did not restart the timer";
    EXPECT_EQ(s.state().isScrollLayerFirstTime, 1);
}

TEST(LevelSelection, TheStartSetsTheGlobalsOfStagedLevels) {
    FakeLevels levels;
    struct Case {
        int level;
        const char* what;
    };
    for (const Case& c :
         {Case{5, "p6_levelNo"}, Case{6, "Butterfly_touch"}, Case{9, "Phase10_Level_Count"}}) {
        SCOPED_TRACE(c.what);
        MenuSession s(std::string("level-globals-") + std::to_string(c.level));
        s.launch(0.1);
        s.state().p6_levelNo = 4;
        s.state().Butterfly_touch = 0;
        s.state().Phase10_Level_Count = 3;
        s.director().replaceScene(level_screen::scene());
        s.driver().step();
        auto* screen = s.layer<level_screen>();
        ASSERT_NE(screen, nullptr);
        screen->levelToStart = c.level;
        screen->navigate();
        const GameState& st = s.state();
        EXPECT_EQ(st.p6_levelNo, c.level == 5 ? 1 : 4);
        EXPECT_EQ(st.Butterfly_touch, c.level == 6 ? 1 : 0);
        EXPECT_EQ(st.Phase10_Level_Count, c.level == 9 ? 0 : 3);
    }
}

TEST(LevelSelection, EveryLevelStartsWhateverTheStoredProgress) {
    FakeLevels levels;
    MenuSession s("level-unlocked");
    s.launch(0.1);                         // the first launch stores "levelNoSeq" = 1
    s.state().isScrollLayerFirstTime = 1;  // as after a level, without the slide's lock
    s.director().replaceScene(level_screen::scene());
    s.driver().step();
    auto* screen = s.layer<level_screen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(s.state().levelNo, 1);
    for (cf::MenuItemImage* item : screen->levelItems) EXPECT_TRUE(item->isEnabled());
    screen->Level_Method(screen->levelItems[10]);
    s.driver().wait(1.1);
    EXPECT_EQ(FakeLevel::lastLevel, 11);
}

TEST(LevelSelection, BackPictureIsDeadOnceALevelWasTapped) {
    FakeLevels levels;
    MenuSession s("level-back-dead");
    s.launch(2.0);
    s.playToLevelList();
    level_screen::registerLevel(1, nullptr);  // no scene: the list stays after the tap
    size_t from = s.mark();
    s.driver().tap(kCentreX, kCentreY);
    s.driver().wait(1.2);
    ASSERT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_TRUE(s.logged("level 1 (Phase1_makeTentView) has no scene yet", from));
    s.driver().tap(82, 688);
    s.driver().wait(0.5);
    EXPECT_TRUE(s.scenes(from).empty());
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 0u);
    // The back key still works.
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.scenes(from), std::vector<std::string>{"Main_screen"});
    EXPECT_EQ(s.count("effect.play", "", from), 1u)
        << "only the tap's particle sound; the back key is silent";
}

TEST(LevelSelection, BackPictureReturnsToTheTitleWithASound) {
    MenuSession s("level-back");
    s.launch(2.0);
    s.playToLevelList(false);  // it works during the slide too
    size_t from = s.mark();
    s.driver().tap(82, 688);
    s.driver().step();
    EXPECT_EQ(s.scenes(from), std::vector<std::string>{"Main_screen"});
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 1u);
    EXPECT_EQ(s.state().isScrollLayerFirstTime, 0);
}

TEST(LevelSelection, RegisteringOutsideTheStripIsRefused) {
    MenuSession s("level-register");
    level_screen::registerLevel(0, [] { return makeFakeLevel(0); });
    level_screen::registerLevel(12, [] { return makeFakeLevel(12); });
    EXPECT_FALSE(level_screen::hasLevel(0));
    EXPECT_FALSE(level_screen::hasLevel(12));
    EXPECT_TRUE(s.logged("no level 12 on the strip"));
}

}  // namespace
