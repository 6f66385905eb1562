// The camp backdrop: its pictures and places, the tree tap (box test, leaf burst, sound, shake), touches
// switched off by the level, the sway and the ten separately drawn breath durations.
#include <gtest/gtest.h>

#include <set>

#include "game/components/Common_Bg_campView.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Sprite.h"
#include "tests/components/ComponentSession.h"

using components_test::ComponentSession;

namespace {

// Replaces the scene and steps once so that the new scene has taken over before its layer is
// looked up. That step already advances the backdrop's animations by 1/60 s. Callers check the
// result for null.
Common_Bg_campView* openBackdrop(ComponentSession& s) {
    s.director().replaceScene(Common_Bg_campView::scene());
    s.driver().step();
    return s.layer<Common_Bg_campView>();
}

// Gives an empty string for a sprite without a texture, so a missing picture shows up as a failed
// name comparison, not as a crash.
std::string textureOf(const cf::Sprite* sprite) {
    return sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

}  // namespace

TEST(CampBackdrop, BuildsThePictureTreeTentsAndStoppedBurst) {
    ComponentSession s("camp-build");
    Common_Bg_campView* bg = openBackdrop(s);
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isTouchEnabled());
    EXPECT_EQ(textureOf(bg->background), "camp_view_ipad_bg.png");
    EXPECT_EQ(bg->background->getPosition(), cf::Vec2(512, 384));
    // First among the children, so the picture is drawn behind everything else in the layer.
    EXPECT_EQ(bg->getChildren().front(), bg->background);

    EXPECT_EQ(textureOf(bg->tree), "camp_view_bg_tree_1.png");
    EXPECT_EQ(bg->tree->getPosition(), cf::Vec2(955, 555));
    // Anchored at the middle of the foot, so swaying and scaling leave the foot in place.
    EXPECT_EQ(bg->tree->getAnchorPoint(), cf::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(bg->tree->getScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(bg->tree->getScaleY(), 0.4f);

    const cf::Vec2 places[] = {{163, 269}, {400, 422}, {770, 428}, {921, 313}, {141, 378}};
    for (int i = 0; i < Common_Bg_campView::kTentCount; ++i) {
        cf::Sprite* tent = bg->tents[i];
        EXPECT_EQ(textureOf(tent), cf::format("camp_view_bg_tent_%d.png", i + 1));
        EXPECT_EQ(tent->getPosition(), places[i]) << i;
        EXPECT_EQ(tent->getAnchorPoint(), cf::Vec2(0.5f, 0));
        // The first tent is raised to z-order 2 and so is drawn in front of the other four, which
        // stay at 0.
        EXPECT_EQ(tent->getZOrder(), i == 0 ? 2 : 0) << i;
    }
    // 60 above the foot of the tree at (955, 555); the tap test expects the burst at this same
    // point.
    EXPECT_EQ(bg->treeBurstPoints[1], cf::Vec2(955, 615));
    EXPECT_EQ(bg->treeBurst->getZOrder(), Common_Bg_campView::kBurstZ);
    // The burst is built together with the scene but stays stopped until the tree is tapped.
    EXPECT_FALSE(bg->treeBurst->isActive());
    EXPECT_FLOAT_EQ(bg->treeBurst->getScaleX(), 0.7f);
}

TEST(CampBackdrop, TreeTapIsABoxTestThatBurstsSoundsAndShakes) {
    ComponentSession s("camp-tree");
    Common_Bg_campView* bg = openBackdrop(s);
    ASSERT_NE(bg, nullptr);
    // Taken once, before any tap. The later taps at its middle still hit, since the tree grows
    // only a little around its foot.
    const cf::Rect box = bg->tree->boundingBox();

    // Just left of the box, just below it: nothing.
    size_t from = s.mark();
    // Both misses are only 4 units outside the box, so a box that is slightly too large would be
    // noticed.
    s.driver().tap(box.getMinX() - 4, box.getMinY() + 50);
    s.driver().tap(box.getMidX(), box.getMinY() - 4);
    s.driver().step();
    EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 0u);
    EXPECT_FALSE(bg->treeBurst->isActive());

    // The bottom-left corner of the picture is empty sky, but inside the box: the tree answers.
    const cf::Vec2 corner{box.getMinX() + 4, box.getMinY() + 4};
    // Undoes the scale of the tree: 4 units inside the box are about 10 pixels into the picture at
    // scale 0.4.
    const cf::Vec2 inTexture = bg->tree->convertToNodeSpace(corner);
    const cf::Texture* t = bg->tree->getTexture();
    ASSERT_NE(t, nullptr);
    // Node coordinates count y upwards from the bottom while pixel rows count downwards from the
    // top, hence the flip: y 0 is the last row, height - 1.
    const int tx = static_cast<int>(inTexture.x), ty = t->getHeight() - 1 - static_cast<int>(inTexture.y);
    // Four bytes a pixel, the fourth being alpha. A zero proves that the tap lands where nothing
    // is drawn, so only a box test can answer it.
    EXPECT_EQ(t->pixels()[(static_cast<size_t>(ty) * t->getWidth() + tx) * 4 + 3], 0)
        << "a transparent corner";
    from = s.mark();
    s.driver().tap(corner.x, corner.y);
    s.driver().step();
    EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 1u);
    EXPECT_TRUE(bg->treeBurst->isActive());
    EXPECT_EQ(bg->treeBurst->getPosition(), cf::Vec2(955, 615));
    s.driver().wait(0.2);
    EXPECT_NEAR(bg->tree->getScaleX(), 0.4f, 0.01f);
    // One second after the tap the shake has settled at a scale of 0.45.
    s.driver().wait(0.8);
    // The shake leaves the tree a little bigger, uniformly.
    EXPECT_FLOAT_EQ(bg->tree->getScaleX(), 0.45f);
    EXPECT_FLOAT_EQ(bg->tree->getScaleY(), 0.45f);

    // Two quick taps start two shakes; both sound.
    from = s.mark();
    // The second tap follows after 0.3 s, well within the second allowed for the first shake
    // above; it must not be dropped because a shake was just started.
    s.driver().tap(box.getMidX(), box.getMidY());
    s.driver().wait(0.3);
    s.driver().tap(box.getMidX(), box.getMidY());
    s.driver().step();
    EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 2u);
}

TEST(CampBackdrop, SwitchedOffTheTreeIgnoresTapsButTheSceneStillMoves) {
    ComponentSession s("camp-off");
    Common_Bg_campView* bg = openBackdrop(s);
    ASSERT_NE(bg, nullptr);
    bg->setTouchEnabled(false);
    const size_t from = s.mark();
    // 100 above the foot, a point on the tree: the same tap is answered below once touches are on
    // again.
    s.driver().tap(bg->tree->getPositionX(), bg->tree->getPositionY() + 100);
    s.driver().wait(1.25);
    EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 0u);
    EXPECT_FALSE(bg->treeBurst->isActive());
    // Half way through the lean to -4 degrees, tents somewhere between 0.95 and 1.
    EXPECT_NEAR(bg->tree->getRotation(), -2.0f, 0.1f);
    // No breath in is shorter than 1.7 s, so after about 1.25 s every tent is on its way down and
    // none has reached 0.95.
    for (cf::Sprite* tent : bg->tents) {
        EXPECT_LT(tent->getScaleX(), 1.0f);
        EXPECT_GT(tent->getScaleX(), 0.95f);
    }
    // The lean to -4 takes 2.5 s and the way back another 2.5 s.
    s.driver().wait(1.25);
    EXPECT_NEAR(bg->tree->getRotation(), -4.0f, 0.05f);
    s.driver().wait(2.5);
    EXPECT_NEAR(bg->tree->getRotation(), 0.0f, 0.05f);

    bg->setTouchEnabled(true);
    s.driver().tap(bg->tree->getPositionX(), bg->tree->getPositionY() + 100);
    s.driver().step();
    // Still counted from the mark at the start, so the single sound also shows that the tap made
    // while touches were off was not played later.
    EXPECT_EQ(s.count("effect.play", "object tap.mp3", from), 1u);
}

TEST(CampBackdrop, EveryTentBreathesOnItsOwnTenDurations) {
    ComponentSession s("camp-breath");
    Common_Bg_campView* bg = openBackdrop(s);
    ASSERT_NE(bg, nullptr);
    // A set, so two equal durations collapse into one entry and the size falls below ten.
    std::set<float> seen;
    for (int i = 0; i < Common_Bg_campView::kTentCount; ++i) {
        for (float d : {bg->breathOf(i).in, bg->breathOf(i).out}) {
            EXPECT_GE(d, 1.7f);
            EXPECT_LE(d, 2.0f);
            seen.insert(d);
        }
    }
    EXPECT_EQ(seen.size(), 10u);

    // Each tent reaches 0.95 at the end of its own breath in; a breath later it is back at 1.
    cf::Sprite* tent = bg->tents[2];
    const auto breath = bg->breathOf(2);
    // One step less, because openBackdrop has already run one.
    s.driver().wait(breath.in - 1.0 / 60);
    // The durations are not whole numbers of steps, so the reading can be off by a step or so; at
    // an even speed a step changes the scale by about 0.0005.
    EXPECT_NEAR(tent->getScaleX(), 0.95f, 0.002f);
    s.driver().wait(breath.out);
    EXPECT_NEAR(tent->getScaleX(), 1.0f, 0.002f);
}
