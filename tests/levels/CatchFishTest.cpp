// The catch-fish scene, started by name as the program's --scene does: the board, the swimming fish, the
// rod and its hook, landing a catch, and the celebration once all five kinds are found.
#include <gtest/gtest.h>

#include <set>

#include "game/app/SceneRegistry.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Levels.h"
#include "game/levels/phase3_catchFish.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/LevelSession.h"

using levels_test::LevelSession;

namespace {

constexpr float kRodY = 287;

/// A child holding the rod on the bank.
class FishingChild {
  public:
    FishingChild(LevelSession& s, phase3_catchFish* scene) : s_(s), scene_(scene) {}

    void takeRod() {
        const cf::Vec2 p = scene_->rod->getPosition();
        x_ = p.x;
        s_.driver().down(1, x_, p.y);
        s_.driver().step();
    }
    /// Sweeps the rod along the bank until a fish hangs on the hook (or `seconds` pass); true on a catch.
    bool fishFor(double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (!scene_->fishingOn) return true;
            // The hook dips into the pond while the rod swings back towards the bank (finger left of 650).
            x_ += dir_ * 4;
            if (x_ > 640 || x_ < 190) dir_ = -dir_;
            s_.driver().move(1, x_, kRodY);
            s_.driver().step();
        }
        return !scene_->fishingOn;
    }
    /// Waits until the catch landed, holding the rod still.
    void waitForLanding() {
        for (int i = 0; i < 5 * 60 && !scene_->fishingOn; ++i) s_.driver().step();
    }
    void letGo() {
        s_.driver().up(1, x_, kRodY);
        s_.driver().step();
    }

  private:
    LevelSession& s_;
    phase3_catchFish* scene_;
    float x_ = 0;
    float dir_ = 1;
};

std::set<int> litKinds(const phase3_catchFish* scene) {
    std::set<int> lit;
    for (int k = 1; k <= phase3_catchFish::kKindCount; ++k)
        if (scene->foundIcons[k - 1]->getOpacity() == 255) lit.insert(k);
    return lit;
}

TEST(SceneRegistry, ListsLevelsThenTheOtherScenesAndStartsThemByName) {
    LevelSession s("registry");
    const std::string list = sceneListText();
    EXPECT_EQ(list.find("Phase1_makeTentView\nPhase_2\n"), 0u) << list;  // levels first, by number
    EXPECT_NE(list.find("phase3_catchFish\n"), std::string::npos) << list;
    EXPECT_LT(list.find("Phase10_ShootView"), list.find("phase3_catchFish"));
    // The level table and the registry are one list.
    ASSERT_NE(scene_registry::findLevel(2), nullptr);
    EXPECT_EQ(scene_registry::findLevel(2)->name, "Phase_2");
    EXPECT_EQ(scene_registry::find("phase3_catchFish")->level, 0);

    std::string error;
    EXPECT_FALSE(startWithScene("phase3_catchfish", error));  // names are exact
    EXPECT_NE(error.find("phase3_catchFish"), std::string::npos) << "the error lists the known scenes";

    s.launchScene("phase3_catchFish");
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"phase3_catchFish"}));
}

TEST(CatchFish, BoardThenFoundColumnThenTheFishSwim) {
    LevelSession s("fish-board", 11);
    s.launchScene("phase3_catchFish", 0);
    auto* scene = s.layer<phase3_catchFish>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(s.effects(), (std::vector<std::string>{"hey it's fishing time find the fishes.mp3"}));
    s.driver().wait(0.1);
    EXPECT_EQ(s.count("effect.play", "Ambiance.mp3"), 1u);
    EXPECT_FALSE(scene->rod->isVisible());

    s.driver().wait(1.0);
    // The board in the middle holds the five kinds, each on its own slot.
    EXPECT_EQ(scene->board->getPosition(), cf::Vec2(512, 384));
    std::set<std::pair<float, float>> slots;
    for (cf::Sprite* fish : scene->boardFish) slots.insert({fish->getPosition().x, fish->getPosition().y});
    EXPECT_EQ(slots.size(), 5u);
    s.screenshot("fish-board.png");

    s.driver().wait(4.0);
    EXPECT_GT(scene->board->getPosition().x, 100000);
    for (cf::Sprite* icon : scene->foundIcons) {
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->getOpacity(), 150);
        EXPECT_LT(icon->getPosition().x, 100);
    }
    EXPECT_TRUE(scene->rod->isVisible());
    EXPECT_EQ(scene->rod->getPosition(), cf::Vec2(562, 287));
    // Every fish swims from a start point of its own, between the two turns.
    std::set<int> starts;
    for (int i = 0; i < 25; ++i) starts.insert(phase3_catchFish::startPointOf(scene->swimPattern, i));
    EXPECT_EQ(starts.size(), 25u);
    for (const auto& row : scene->swimmingFish)
        for (cf::Sprite* fish : row) {
            EXPECT_GE(fish->getPosition().x, 149);
            EXPECT_LE(fish->getPosition().x, 941);
        }
    for (int p = 0; p < phase3_catchFish::kPatternCount; ++p)
        for (int i = 0; i < 25; ++i) {
            EXPECT_GE(phase3_catchFish::swimSecondsOf(p, i), 6.0f);
            EXPECT_LE(phase3_catchFish::swimSecondsOf(p, i), 10.0f);
        }
}

TEST(CatchFish, TouchesAwayFromTheRodMoveNothing) {
    LevelSession s("fish-miss", 5);
    s.launchScene("phase3_catchFish", 5.0);
    auto* scene = s.layer<phase3_catchFish>();
    ASSERT_NE(scene, nullptr);
    const size_t mark = s.mark();
    s.driver().drag(800, 600, 300, 600, 0.5);
    EXPECT_FALSE(scene->rodHeld);
    EXPECT_EQ(scene->rod->getPosition(), cf::Vec2(562, 287));
    EXPECT_EQ(s.count("effect.play", "fishing rod put in water.mp3", mark), 0u);
}

TEST(CatchFish, ACatchIsLandedAndTheHookRestsMeanwhile) {
    LevelSession s("fish-catch", 3);
    s.launchScene("phase3_catchFish", 5.0);
    auto* scene = s.layer<phase3_catchFish>();
    ASSERT_NE(scene, nullptr);
    FishingChild child(s, scene);
    child.takeRod();
    ASSERT_TRUE(scene->rodHeld);
    ASSERT_TRUE(child.fishFor(60)) << "the hook never met a fish";
    const int kind = scene->caughtKind;
    ASSERT_GE(kind, 1);
    EXPECT_TRUE(scene->hookedFish[kind - 1]->isVisible());
    s.screenshot("fish-hooked.png");

    // While the fish hangs on the hook, sweeping over the others catches nothing.
    int hidden = 0;
    for (const auto& row : scene->swimmingFish)
        for (cf::Sprite* fish : row) hidden += fish->isVisible() ? 0 : 1;
    EXPECT_EQ(hidden, 1);
    const size_t mark = s.mark();
    child.fishFor(0.5);
    EXPECT_EQ(scene->caughtKind, kind);
    int hiddenAfter = 0;
    for (const auto& row : scene->swimmingFish)
        for (cf::Sprite* fish : row) hiddenAfter += fish->isVisible() ? 0 : 1;
    EXPECT_EQ(hiddenAfter, 1);

    child.waitForLanding();
    EXPECT_TRUE(s.logged(cf::format("Touched End Fish %d", kind), mark));
    EXPECT_EQ(litKinds(scene), std::set<int>{kind});
    EXPECT_FALSE(scene->flyingFish[kind - 1]->isVisible());
    EXPECT_EQ(s.count("effect.play", "fish pick & pull.mp3"), 1u);

    // Lifting the finger before all five are found only brings the gear back.
    child.letGo();
    EXPECT_FALSE(scene->rodHeld);
    EXPECT_TRUE(scene->rod->isVisible());
    EXPECT_FALSE(s.logged("Level Complete"));
}

TEST(ScriptedChildren, CatchesAllFiveKinds) {
    LevelSession s("child-fish", 21);
    s.launchScene("phase3_catchFish", 5.0);
    const size_t launched = s.mark();
    auto* scene = s.layer<phase3_catchFish>();
    ASSERT_NE(scene, nullptr);
    FishingChild child(s, scene);
    child.takeRod();
    int catches = 0;
    while (litKinds(scene).size() < 5 && catches < 60) {
        ASSERT_TRUE(child.fishFor(60)) << "no catch after " << catches;
        const std::set<int> before = litKinds(scene);
        const int kind = scene->caughtKind;
        const size_t mark = s.mark();
        child.waitForLanding();
        ++catches;
        if (before.count(kind)) {
            // A second fish of a found kind lands as usual and lights nothing new.
            EXPECT_TRUE(s.logged(cf::format("Touched End Fish %d", kind), mark));
            EXPECT_EQ(litKinds(scene), before);
        }
        if (litKinds(scene).size() == 3) s.screenshot("fish-three-found.png");
    }
    ASSERT_EQ(litKinds(scene).size(), 5u) << catches << " catches";
    EXPECT_FALSE(s.logged("Level Complete"));
    child.letGo();
    EXPECT_TRUE(s.logged("Level Complete"));
    EXPECT_FALSE(scene->rod->isVisible());
    EXPECT_FALSE(scene->fishingOn);
    s.driver().wait(1.0);
    s.screenshot("fish-complete.png");
    // No progress is written and the scene stays until the child leaves it.
    EXPECT_TRUE(s.stored("levelNoSeq", launched).empty());
    EXPECT_EQ(s.runningLayerName(), "phase3_catchFish");
    s.driver().back();
    s.driver().step();
    s.driver().step();
    EXPECT_EQ(s.runningLayerName(), "level_screen");
}

}  // namespace
