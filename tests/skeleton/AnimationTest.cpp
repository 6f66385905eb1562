// Keyframe interpolation of bone and slot timelines, in the 3.8 and 4.x layouts, and animation durations.
#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "runtime/skeleton/Skeleton.h"

namespace cf {
namespace {

constexpr float kEps = 1e-3f;
// An ease-in-out curve (0.25, 0) (0.75, 1) at a quarter of its segment reaches 18.2356 % of the change.
constexpr float kEaseAtQuarter = 0.182356f;

struct Posed {
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    explicit Posed(const char* json)
        : data(test::loadRig(json)), skeleton(std::make_unique<Skeleton>(data)) {}
    Skeleton& at(const char* animation, float time) {
        skeleton->setToSetupPose();
        const SkeletonAnimation* a = data->findAnimation(animation);
        EXPECT_TRUE(a) << animation;
        if (a) a->apply(*skeleton, time, nullptr);
        return *skeleton;
    }
};

TEST(SkeletonAnimation, BoneKeysAtAndBetweenKeys) {
    Posed rig(test::kRig38);
    struct Case {
        const char* animation;
        float time;
        float rotation, x, y;  // body
    };
    const Case cases[] = {
        // Linear rotation on top of the setup 90.
        {"lin", 0, 90, 10, 20},
        {"lin", 0.25f, 112.5f, 10, 20},
        {"lin", 1, 180, 10, 20},
        {"lin", 7, 180, 10, 20},  // after the last key the last value holds
        // Stepped: the first key's value until the second key.
        {"step", 0.5f, 90, 10, 20},
        {"step", 0.999f, 90, 10, 20},
        {"step", 1, 90, 20, 40},
        // Bezier given as number + c2..c4 (normalised).
        {"ease", 0.25f, 90 + 100 * kEaseAtQuarter, 10, 20},
        {"ease", 0.5f, 140, 10, 20},
        {"ease", 0.75f, 90 + 100 * (1 - kEaseAtQuarter), 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        Bone& body = *rig.at(c.animation, c.time).findBone("body");
        EXPECT_NEAR(body.rotation, c.rotation, kEps);
        EXPECT_NEAR(body.x, c.x, kEps);
        EXPECT_NEAR(body.y, c.y, kEps);
    }
}

TEST(SkeletonAnimation, BeforeTheFirstKeyThePropertyTakesItsSetupValue) {
    Posed rig(test::kRig38);
    Bone& arm = *rig.skeleton->findBone("arm");
    const SkeletonAnimation* late = rig.data->findAnimation("late");
    arm.scaleX = 9;  // left over from something else
    late->apply(*rig.skeleton, 0.25f, nullptr);
    EXPECT_FLOAT_EQ(arm.scaleX, 2);
    late->apply(*rig.skeleton, 0.75f, nullptr);
    EXPECT_NEAR(arm.scaleX, 2 * 4, kEps) << "scale keys multiply the setup scale";
    EXPECT_NEAR(arm.scaleY, 1.5f, kEps);
}

TEST(SkeletonAnimation, RotationWrapsTheShortWayOnlyIn3x) {
    Posed old(test::kRig38);
    // 170 -> -170 is 20 degrees through 180 in 3.x files...
    EXPECT_NEAR(old.at("wrap", 0.5f).findBone("hand")->rotation, 180, kEps);
    // ...and 340 degrees the long way in 4.x files.
    Posed fresh(test::kRig40);
    EXPECT_NEAR(fresh.at("wrap", 0.5f).findBone("body")->rotation, 90 + 0, kEps);
    EXPECT_NEAR(fresh.at("wrap", 0.25f).findBone("body")->rotation, 90 + 85, kEps);
}

TEST(SkeletonAnimation, AbsoluteBezierCurvesOf4x) {
    Posed rig(test::kRig40);
    Bone& body = *rig.at("ease", 0.25f).findBone("body");
    // The same ease as the 3.8 fixture, written in seconds and degrees.
    EXPECT_NEAR(body.rotation, 90 + 100 * kEaseAtQuarter, kEps);
    // x uses the first four numbers (the ease), y its own four: (0.5, 0) (0.5, 0) holds 0 then jumps late.
    EXPECT_NEAR(body.x, 10 * kEaseAtQuarter, kEps);
    EXPECT_LT(body.y, 20 * 0.25f);
    EXPECT_GE(body.y, 0);
    Bone& end = *rig.at("ease", 1).findBone("body");
    EXPECT_NEAR(end.x, 10, kEps);
    EXPECT_NEAR(end.y, 20, kEps);
}

TEST(SkeletonAnimation, The37LayoutSkinsObjectAndNormalisedCurveArrays) {
    // 3.7: skins keyed by name, curves as 4 normalised numbers, and (older still) inheritance switches.
    Posed rig(R"({"skeleton": {"spine": "3.7.94"},
      "bones": [{"name": "root"}, {"name": "body", "parent": "root", "rotation": 90, "inheritRotation": false}],
      "slots": [{"name": "torso", "bone": "body", "attachment": "torso"}],
      "skins": {"default": {"torso": {"torso": {"width": 40, "height": 20}}}},
      "animations": {"ease": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]},
                                                          {"time": 1, "angle": 100}]}}}}})");
    EXPECT_EQ(rig.data->bones[1].transformMode, TransformMode::NoRotationOrReflection);
    ASSERT_TRUE(rig.skeleton->findSlot("torso")->getAttachment());
    EXPECT_NEAR(rig.at("ease", 0.25f).findBone("body")->rotation, 90 + 100 * kEaseAtQuarter, kEps);
}

TEST(SkeletonAnimation, SlotColourAndAttachmentKeys) {
    Posed rig(test::kRig38);
    Slot& torso = *rig.skeleton->findSlot("torso");
    Slot& sleeve = *rig.skeleton->findSlot("sleeve");
    rig.at("fade", 0.25f);
    EXPECT_NEAR(torso.color.r, 0.75f, kEps);
    EXPECT_NEAR(torso.color.a, 0.75f, kEps);
    EXPECT_FALSE(sleeve.getAttachment()) << "a null key hides the attachment";
    rig.skeleton->getData().findAnimation("fade")->apply(*rig.skeleton, 0.5f, nullptr);
    ASSERT_TRUE(sleeve.getAttachment());
    EXPECT_EQ(sleeve.getAttachment()->getName(), "big");

    Posed fresh(test::kRig40);
    Slot& tint = *fresh.at("tint", 0.5f).findSlot("torso");
    EXPECT_NEAR(tint.color.r, 0.5f, kEps);
    EXPECT_NEAR(tint.color.b, 0.5f, kEps);
    // The alpha timeline overrides rgba's alpha; before its only key (time 2) it is the setup alpha.
    EXPECT_NEAR(tint.color.a, 1, kEps);
    EXPECT_NEAR(fresh.at("tint", 3).findSlot("torso")->color.a, 0.25f, kEps);
}

TEST(SkeletonAnimation, DrawOrderKeys) {
    Posed rig(test::kRig38);
    auto names = [&] {
        std::string out;
        for (const Slot* s : rig.skeleton->getDrawOrder()) out += s->getData().name + " ";
        return out;
    };
    rig.at("order", 0.25f);
    EXPECT_EQ(names(), "torso sleeve glove ");
    rig.at("order", 0.5f);
    EXPECT_EQ(names(), "sleeve glove torso ");
    rig.skeleton->getData().findAnimation("order")->apply(*rig.skeleton, 1, nullptr);
    EXPECT_EQ(names(), "torso sleeve glove ") << "a key without offsets is the setup order";
}

TEST(SkeletonAnimation, DurationCountsEveryKeyIncludingIgnoredOnes) {
    auto data = test::loadRig(test::kRig38);
    EXPECT_FLOAT_EQ(data->findAnimation("lin")->duration, 1);
    EXPECT_FLOAT_EQ(data->findAnimation("events")->duration, 2) << "the event key at 2 s counts";
    EXPECT_FLOAT_EQ(data->findAnimation("order")->duration, 1);
    EXPECT_FLOAT_EQ(test::loadRig(test::kRig40)->findAnimation("tint")->duration, 2);
    EXPECT_FALSE(data->findAnimation("missing"));
}

}  // namespace
}  // namespace cf
