// Pictures riding on skeleton bones: what they copy from the bone, the offsets, the exclusion list and
// forced visibility, and the failures (bad file, unknown bone or animation).
#include <gtest/gtest.h>

#include <functional>

#include "game/components/SkeletonSprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::PlainLevel;

namespace {

// Checks how a sprite attached to a skeleton bone takes over position, rotation and scale, and how
// a list of animation names switches its visibility. Each test gets its own session with the
// patient in an entered level. Most checks write bone values or start an animation by hand and
// then call update on the sprite directly, so no driver step comes between in which the skeleton
// could recompute the bone. One check steps the driver instead, to see that the scene calls update
// by itself. Failures are read back from the session log, starting at a mark.
constexpr float kEps = 1e-3f;

/// A launched game with the first-aid patient on a plain level; bones are posed by hand.
class RiderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlainLevel* level = s.enter<PlainLevel>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use patient
        // and hand without checking them again.
        ASSERT_NE(level, nullptr);
        patient = cf::SkeletonNode::createWithFile("Char_1.json", "Char_1.atlas");
        ASSERT_TRUE(patient->hasSkeleton());
        // The level keeps the patient alive, as the fixture has only raw pointers. It also puts
        // the patient in the running scene, which the driver steps in the creation test depend on.
        level->addChild(patient);
        hand = patient->findBone("bone22");
        ASSERT_NE(hand, nullptr);
    }
    /// Puts the hand bone's values straight in, as if the skeleton had just computed them.
    void poseHand(float worldX, float worldY, float localRotation, float worldScaleX, float worldScaleY) {
        hand->worldX = worldX;
        hand->worldY = worldY;
        // Position and scale are world values, but the rotation is the bone's local one.
        hand->rotation = localRotation;
        hand->a = worldScaleX;
        // With b and c at zero the matrix holds pure scale, so a and d are the x and y scale as
        // given. The matrix stays unrotated even for a turned bone, so an expected -30 can only
        // come from the rotation field.
        hand->c = 0;
        hand->b = 0;
        hand->d = worldScaleY;
    }

    ComponentSession s{"skeleton-sprite"};
    cf::SkeletonNode* patient = nullptr;
    cf::Bone* hand = nullptr;
};

TEST_F(RiderTest, FollowsTheBoneWithItsOffsets) {
    // One row: setUp prepares a new sprite, the bone fields are what poseHand writes, and the rest
    // is what the sprite must show after one update.
    struct Case {
        const char* what;
        std::function<void(SkeletonSprite&)> setUp;
        float boneX, boneY, boneRotation, boneScaleX, boneScaleY;
        cf::Vec2 position;
        float rotation, scaleX, scaleY;
    };
    // Followed values are position = bone + offset, rotation = offset - bone rotation, scale =
    // bone scale + offset. So 100 + 20 and 50 - 20 give (120, 30), 10 - 30 gives -20, and scales 1
    // - 0.2 and 2 + 0.5 give 0.8 and 2.5.
    const Case cases[] = {
        {"the offset example",
         [](SkeletonSprite& r) { r.AttachBone("bone22", 20, -20); },
         100,
         50,
         0,
         1,
         1,
         {120, 30},
         0,
         1,
         1},
        {"rotation turns with the bone: local 30 gives -30",
         [](SkeletonSprite& r) { r.AttachBone("bone22"); },
         0,
         0,
         30,
         1,
         1,
         {0, 0},
         -30,
         1,
         1},
        {"rotation base minus the bone's rotation",
         [](SkeletonSprite& r) { r.AttachBone("bone22", 0, 0, 0, 0, 10); },
         0,
         0,
         30,
         1,
         1,
         {0, 0},
         -20,
         1,
         1},
        {"scale offsets are added, not multiplied",
         [](SkeletonSprite& r) { r.AttachBone("bone22", 5, 6, -0.2f, 0.5f, 0); },
         10,
         10,
         0,
         1,
         2,
         {15, 16},
         0,
         0.8f,
         2.5f},
        {"scale not followed keeps the given scale, position and rotation still follow",
         [](SkeletonSprite& r) {
             r.AttachBone("bone22", 1, 2);
             // Scale following goes off before the scale is set by hand; the bone's scale of 3
             // must then leave 0.7 alone.
             r.CanUpdateScaling(false);
             r.setScale(0.7f);
         },
         40,
         60,
         15,
         3,
         3,
         {41, 62},
         -15,
         0.7f,
         0.7f},
        {"rotation not followed stays fixed",
         [](SkeletonSprite& r) {
             r.AttachBone("bone22");
             // If the rotation were still followed, the bone's 45 would turn the -30 into -45.
             r.CanUpdateRotation(false);
             r.setRotation(-30);
         },
         7,
         8,
         45,
         1,
         1,
         {7, 8},
         -30,
         1,
         1},
        {"position not followed stays put",
         [](SkeletonSprite& r) {
             r.AttachBone("bone22", 20, -20);
             // If the position were still followed, the result would be (120, 30) as in the first
             // row.
             r.CanUpdatePosition(false);
             r.setPosition(3, 4);
         },
         100,
         50,
         0,
         1,
         1,
         {3, 4},
         0,
         1,
         1},
        {"an unattached sprite only shows its picture where it was put",
         [](SkeletonSprite& r) { r.setPosition(9, 9); },
         100,
         50,
         30,
         2,
         2,
         {9, 9},
         0,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sprite for each row keeps offsets and follow switches from leaking into the next
        // one.
        SkeletonSprite* rider = SkeletonSprite::create("phase4_thorn.png", patient);
        ASSERT_NE(rider, nullptr);
        c.setUp(*rider);
        // The pose is written after setUp and right before update, so the result can't come from
        // values the bone had at attach time.
        poseHand(c.boneX, c.boneY, c.boneRotation, c.boneScaleX, c.boneScaleY);
        rider->update(1.0f / 60);
        EXPECT_NEAR(rider->getPositionX(), c.position.x, kEps);
        EXPECT_NEAR(rider->getPositionY(), c.position.y, kEps);
        EXPECT_NEAR(rider->getRotation(), c.rotation, kEps);
        EXPECT_NEAR(rider->getScaleX(), c.scaleX, kEps);
        EXPECT_NEAR(rider->getScaleY(), c.scaleY, kEps);
        rider->removeFromParent();
    }
}

TEST_F(RiderTest, CreationAttachesToTheSkeletonAndTheSixArgumentFormSetsEveryOffset) {
    SkeletonSprite* rider = SkeletonSprite::create("phase4_thorn.png", patient);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->getParent(), patient);
    EXPECT_EQ(rider->getSkeletonNode(), patient);
    EXPECT_EQ(rider->getContentSize(), cf::Size(30, 60));
    // Five different values show up any two offsets that get swapped.
    rider->AttachBone("bone25", 1, 2, 3, 4, 5);
    EXPECT_EQ(rider->GetBone(), patient->findBone("bone25"));
    EXPECT_EQ(rider->GetOffsetX(), 1);
    EXPECT_EQ(rider->GetOffsetY(), 2);
    EXPECT_EQ(rider->GetOffsetScaleX(), 3);
    EXPECT_EQ(rider->GetOffsetScaleY(), 4);
    EXPECT_EQ(rider->GetOffsetRotation(), 5);
    rider->AttachBone("bone22");  // moving to another bone keeps the offsets
    EXPECT_EQ(rider->GetBone(), hand);
    EXPECT_EQ(rider->GetOffsetRotation(), 5);

    SkeletonSprite* part = SkeletonSprite::create("phase4_thorn.png", cf::Rect(0, 0, 10, 20), patient);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), cf::Size(10, 20));

    // Following runs every frame on its own once the sprite is in the running scene.
    rider->SetOffsetPosition(0, 0);
    // The offsets 1 and 2 were just cleared, so the sprite must land exactly on the bone. No
    // update is called by hand here.
    s.driver().steps(2);
    EXPECT_NEAR(rider->getPositionX(), hand->getWorldX(), kEps);
    EXPECT_NEAR(rider->getPositionY(), hand->getWorldY(), kEps);
}

TEST_F(RiderTest, ExcludedAnimationsHideItOnTrackZeroOnly) {
    struct Case {
        const char* what;
        bool forced;
        bool withList;
        bool levelHidesIt;
        // visibility while track 0 plays Ideal_Sad_EB, then Ideal
        bool duringBlink, afterBlink;
    };
    // With a non-empty list and no forcing, update sets visibility both ways: hidden on a match,
    // shown otherwise, whatever the level chose. Forcing or an empty list leaves the level's
    // choice alone, so both result columns then equal !levelHidesIt.
    const Case cases[] = {
        {"listed animation hides, anything else shows", false, true, false, false, true},
        {"shown again even when the level had hidden it", false, true, true, false, true},
        {"forced visibility: the list has no effect", true, true, false, true, true},
        {"forced visibility: hidden by the level stays hidden", true, true, true, false, false},
        {"an empty list never changes visibility (shown)", false, false, false, true, true},
        {"an empty list never changes visibility (hidden)", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonSprite* eye = SkeletonSprite::create("phase4_dark_eyes.png", patient);
        ASSERT_NE(eye, nullptr);
        eye->AttachBone("Eye_Ball_R", 1, 10);
        if (c.withList) eye->ExcludedAnimationInList("Ideal_Sad_EB");
        eye->SetForcedVisibility(c.forced);
        eye->setVisible(!c.levelHidesIt);
        // The previous row left Ideal playing on track 0, and the next check needs that track
        // empty.
        patient->clearTracks();
        eye->update(0);  // track 0 empty: nothing changes
        EXPECT_EQ(eye->isVisible(), !c.levelHidesIt);
        patient->setAnimation(0, "Ideal_Sad_EB", true);
        eye->update(0);
        EXPECT_EQ(eye->isVisible(), c.duringBlink);
        patient->setAnimation(0, "Ideal", true);
        eye->update(0);
        EXPECT_EQ(eye->isVisible(), c.afterBlink);
        eye->removeFromParent();
    }

    // Only track 0 counts: a blink on track 1 leaves the eye shown.
    SkeletonSprite* eye = SkeletonSprite::create("phase4_dark_eyes.png", patient);
    // This sprite has no bone attached, so the checks below also show that hiding does not depend
    // on following.
    eye->ExcludedAnimationInList("Ideal_Sad_EB");
    patient->setAnimation(0, "Ideal", true);
    patient->setAnimation(1, "Ideal_Sad_EB", true);
    eye->update(0);
    EXPECT_TRUE(eye->isVisible());
    // The list is walked whole: the match may be anywhere in it.
    eye->ExcludedAnimationInList("Ideal_EB");
    // The list now holds Ideal_Sad_EB and then Ideal_EB, so the match is its second entry.
    patient->setAnimation(0, "Ideal_EB", true);
    eye->update(0);
    EXPECT_FALSE(eye->isVisible());
}

TEST_F(RiderTest, FailuresAreLoggedAndLeaveNothingBroken) {
    // Taken before the first failing call, so the log checks below look only at messages from this
    // test body.
    const size_t mark = s.mark();
    EXPECT_EQ(SkeletonSprite::create("", patient), nullptr);
    EXPECT_TRUE(s.logged("Invalid filename for sprite", mark));
    const size_t before = patient->getChildrenCount();
    EXPECT_EQ(SkeletonSprite::create("no such picture.png", patient), nullptr);
    EXPECT_EQ(patient->getChildrenCount(), before) << "a failed sprite is not added";

    SkeletonSprite* rider = SkeletonSprite::create("phase4_thorn.png", patient);
    ASSERT_NE(rider, nullptr);
    rider->setPosition(5, 6);
    // The offsets of 100 would show in the position if update applied them without a bone.
    rider->AttachBone("no such bone", 100, 100);
    EXPECT_TRUE(s.logged("Argument must be non-NULL, Can not find Bone", mark));
    EXPECT_EQ(rider->GetBone(), nullptr);
    rider->update(0);
    EXPECT_EQ(rider->getPosition(), cf::Vec2(5, 6)) << "no bone: no following";
    // Explicit zeros replace the 100s of the failed call, so the expected position is the bone's
    // own.
    rider->AttachBone("bone22", 0, 0);  // a valid bone later: following starts
    rider->update(0);
    EXPECT_NEAR(rider->getPositionX(), hand->getWorldX(), kEps);

    rider->ExcludedAnimationInList("No such animation");
    EXPECT_TRUE(s.logged("Invalid Animation Name", mark));
    // The unknown name is logged but still stored. The list is therefore not empty, and update
    // goes on deciding visibility from it.
    EXPECT_EQ(rider->GetExcludedAnimations(), std::vector<std::string>{"No such animation"});
    patient->setAnimation(0, "Ideal", true);
    rider->update(0);
    EXPECT_TRUE(rider->isVisible()) << "the unknown name never matches";

    // A plain sprite: no picture, no skeleton; attaching logs and following never starts.
    SkeletonSprite* plain = SkeletonSprite::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getSkeletonNode(), nullptr);
    plain->AttachBone("bone22");
    plain->ExcludedAnimationInList("Ideal");
    // Must cope with having neither bone nor skeleton. Ideal is on the list, but there is no track
    // to compare it with, so the sprite stays visible.
    plain->update(0);
    EXPECT_EQ(plain->getPosition(), cf::Vec2(0, 0));
    EXPECT_TRUE(plain->isVisible());
}

}  // namespace
