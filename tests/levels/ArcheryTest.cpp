// The archery scene, started by name as the program's --scene does: moving the bow, aiming, pulling and
// releasing the string, the hit rule on the markers, and the end after the third target.
#include <gtest/gtest.h>

#include <set>

#include "game/components/SettingPanel.h"
#include "game/levels/Phase11_BowView.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/LevelSession.h"

using levels_test::LevelSession;

namespace {

/// A child at the archery range: moves the bow, turns the arrow while watching the guide, pulls and lets go.
class Archer {
  public:
    Archer(LevelSession& s, Phase11_BowView* scene) : s_(s), scene_(scene) {}

    void moveBowTo(float x) {
        // The lower limb: the arrow lies across the middle of the bow.
        const cf::Vec2 from = scene_->bow->getPosition() - cf::Vec2(0, 100);
        s_.driver().down(1, from.x, from.y);
        s_.driver().step();
        s_.driver().move(1, x, from.y);
        s_.driver().step();
        s_.driver().up(1, x, from.y);
        s_.driver().step();
    }
    cf::Vec2 aimPoint() const {
        return scene_->aimGuide->convertToWorldSpace(scene_->aimPoint->getPosition());
    }
    /// Holds the arrow and turns it until the guide's end sits on `marker`; true when it does.
    bool aimAt(const cf::Sprite* marker) {
        const cf::Vec2 a = scene_->nockedArrow->getPosition();
        s_.driver().down(1, a.x, a.y);
        s_.driver().step();
        bool onTarget = false;
        for (float dy = -30; dy <= 30 && !onTarget; dy += 3) {
            for (float dx = -75; dx <= 75 && !onTarget; dx += 10) {
                s_.driver().move(1, a.x + dx, a.y + dy);
                s_.driver().step();
                const cf::Vec2 q = aimPoint();
                onTarget = cf::Rect(q.x, q.y, 20, 20).intersectsRect(marker->boundingBox()) &&
                           marker->boundingBox().containsPoint({q.x + 10, q.y + 10});
            }
        }
        s_.driver().up(1, a.x, a.y);
        s_.driver().step();
        return onTarget;
    }
    /// Grabs the string at the back of the arrow, draws it a little and lets go.
    void shoot() {
        const cf::Vec2 g = scene_->flyingArrow->convertToWorldSpace(scene_->grabZone->getPosition());
        s_.driver().down(1, g.x + 10, g.y + 20);
        s_.driver().step();
        s_.driver().move(1, g.x + 14, g.y + 20);
        s_.driver().step();
        s_.driver().up(1, g.x + 14, g.y + 20);
        s_.driver().step();
    }
    /// Tries bow places over the half facing the marker until one lets the guide reach it, then shoots;
    /// true when the marker was hit.
    bool hit(int slot) {
        const cf::Sprite* marker = scene_->markers[slot - 1];
        const bool right = slot <= 3;
        for (float x = right ? 520 : 160; right ? x <= 845 : x <= 505; x += 7) {
            moveBowTo(x);
            if (!aimAt(marker)) continue;
            const float before = scene_->progressTimer->getPercentage();
            shoot();
            s_.driver().wait(4.7);
            return scene_->progressTimer->getPercentage() > before;
        }
        return false;
    }

  private:
    LevelSession& s_;
    Phase11_BowView* scene_;
};

TEST(Archery, ThreeTargetsFromTheSlotTable) {
    for (uint32_t pick = 0; pick < 3; ++pick)
        for (int slot : Phase11_BowView::slotsFor(pick)) EXPECT_NE(slot, 4) << "slot 4 is never placed";
    EXPECT_EQ(Phase11_BowView::slotsFor(0), (std::array<int, 3>{1, 3, 6}));
    EXPECT_EQ(Phase11_BowView::slotsFor(1), (std::array<int, 3>{2, 5, 6}));
    EXPECT_EQ(Phase11_BowView::slotsFor(2), (std::array<int, 3>{1, 3, 5}));

    LevelSession s("bow-build", 4);
    s.launchScene("Phase11_BowView");
    auto* scene = s.layer<Phase11_BowView>();
    ASSERT_NE(scene, nullptr);
    int onScreen = 0;
    for (int i = 0; i < Phase11_BowView::kSlotCount; ++i)
        onScreen += scene->targets[i]->getPosition().x < 1024;
    EXPECT_EQ(onScreen, 3);
    EXPECT_EQ(s.count("effect.play", "let's play the archery game .mp3"), 1u);
}

TEST(Archery, AimingBeforeTheBowMovedAndReleasingWithoutAPullDoNothing) {
    LevelSession s("bow-rules", 4);
    s.launchScene("Phase11_BowView", 0.5);
    auto* scene = s.layer<Phase11_BowView>();
    ASSERT_NE(scene, nullptr);
    Archer child(s, scene);
    // The bow was never moved: turning the arrow has no effect.
    const cf::Vec2 a = scene->nockedArrow->getPosition();
    s.driver().down(1, a.x, a.y);
    s.driver().move(1, a.x + 80, a.y - 10);
    s.driver().up(1, a.x + 80, a.y - 10);
    s.driver().step();
    EXPECT_EQ(scene->nockedArrow->getRotation(), 0);

    // Grabbing the string and letting go in place launches nothing.
    child.moveBowTo(700);
    ASSERT_EQ(scene->facing, 2);
    const cf::Vec2 g = scene->flyingArrow->convertToWorldSpace(scene->grabZone->getPosition());
    s.driver().down(1, g.x + 10, g.y + 20);
    s.driver().step();
    EXPECT_EQ(scene->touchMode, Phase11_BowView::kString);
    s.driver().up(1, g.x + 10, g.y + 20);
    s.driver().step();
    const cf::Vec2 home = scene->flyingArrow->getPosition();
    s.driver().wait(2.0);
    EXPECT_EQ(scene->flyingArrow->getPosition(), home);
    EXPECT_TRUE(scene->nockedArrow->isVisible());
    EXPECT_EQ(scene->touchMode, Phase11_BowView::kNothing);

    // The bow's halves: moved left it faces the left targets.
    child.moveBowTo(300);
    EXPECT_EQ(scene->facing, 1);
    EXPECT_FALSE(scene->bow->isFlipX());
    EXPECT_EQ(scene->nockedArrow->getPosition().x, 265);
}

TEST(ScriptedChildren, HitsTheThreeTargets) {
    // Each seed places one of the three target sets; the children play until every set was met.
    std::set<std::array<int, 3>> setsPlayed;
    for (uint64_t seed = 1; seed <= 12 && setsPlayed.size() < 3; ++seed) {
        LevelSession s(cf::format("child-bow-%d", static_cast<int>(seed)), seed);
        s.launchScene("Phase11_BowView", 2.0);
        auto* scene = s.layer<Phase11_BowView>();
        ASSERT_NE(scene, nullptr);
        if (!setsPlayed.insert(scene->placedSlots).second) continue;
        Archer child(s, scene);
        int hits = 0;
        for (int slot : scene->placedSlots) {
            bool hit = false;
            for (int attempt = 0; attempt < 3 && !hit; ++attempt) hit = child.hit(slot);
            ASSERT_TRUE(hit) << "seed " << seed << " slot " << slot;
            ++hits;
            // A hit marker moves far away: the same target cannot be hit twice.
            EXPECT_GT(scene->markers[slot - 1]->getPosition().x, 10000);
            if (hits == 1) s.screenshot("archery-first-hit.png");
            if (hits < 3) {
                EXPECT_NEAR(scene->progressTimer->getPercentage(), 33.34f * hits, 0.01f);
                EXPECT_TRUE(scene->isTouchEnabled());
            }
        }
        s.driver().wait(1.5);
        // The third hit: full bar, touch off for good, the panel open; the scene stays.
        EXPECT_FLOAT_EQ(scene->progressTimer->getPercentage(), 100);
        EXPECT_FALSE(scene->isTouchEnabled());
        s.driver().wait(4.0);
        EXPECT_FALSE(scene->isTouchEnabled());
        s.screenshot("archery-complete.png");
        EXPECT_EQ(s.runningLayerName(), "Phase11_BowView");
    }
    EXPECT_EQ(setsPlayed.size(), 3u);
}

}  // namespace
