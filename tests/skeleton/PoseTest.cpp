// Bone world transforms, inheritance modes, region corners and setup poses.
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixtures.h"
#include "runtime/skeleton/RegionAttachment.h"
#include "runtime/skeleton/Skeleton.h"

namespace cf {
namespace {

constexpr float kEps = 1e-4f;

void expectWorld(const Bone& b, float a, float bb, float c, float d, float x, float y) {
    SCOPED_TRACE(b.getData().name);
    EXPECT_NEAR(b.a, a, kEps);
    EXPECT_NEAR(b.b, bb, kEps);
    EXPECT_NEAR(b.c, c, kEps);
    EXPECT_NEAR(b.d, d, kEps);
    EXPECT_NEAR(b.worldX, x, kEps);
    EXPECT_NEAR(b.worldY, y, kEps);
}

TEST(Pose, ChainInheritsRotationScaleAndTranslation) {
    Skeleton sk(test::loadRig(test::kRig38));
    sk.updateWorldTransform();
    // body: turned 90 at (10, 20); its x axis points up.
    expectWorld(*sk.findBone("body"), 0, -1, 1, 0, 10, 20);
    // arm: 50 along body's x axis = (10, 70); -90 undoes the turn, scaleX 2 stretches its x axis.
    expectWorld(*sk.findBone("arm"), 2, 0, 0, 1, 10, 70);
    // hand: 5 along the stretched axis lands 10 further right.
    expectWorld(*sk.findBone("hand"), 2, 0, 0, 1, 20, 70);
    const Bone& hand = *sk.findBone("hand");
    EXPECT_NEAR(hand.getWorldScaleX(), 2, kEps);
    EXPECT_NEAR(hand.getWorldScaleY(), 1, kEps);
    EXPECT_NEAR(sk.findBone("body")->getWorldRotationX(), 90, kEps);
    EXPECT_NEAR(hand.localToWorld({1, 1}).x, 22, kEps);
    Vec2 back = hand.worldToLocal({22, 71});
    EXPECT_NEAR(back.x, 1, kEps);
    EXPECT_NEAR(back.y, 1, kEps);

    // The skeleton's own position and flip act through the root.
    sk.x = 100;
    sk.scaleX = -1;
    sk.updateWorldTransform();
    EXPECT_NEAR(sk.findBone("hand")->worldX, 100 - 20, kEps);
    EXPECT_NEAR(sk.findBone("hand")->worldY, 70, kEps);
}

TEST(Pose, InheritanceModes) {
    // Parent: turned 90 and scaled 2 x 3. Child: 10 along the parent's x axis, local rotation 30.
    struct Case {
        const char* mode;
        float a, b, c, d;
    };
    const float c30 = std::cos(degToRad(30)), s30 = std::sin(degToRad(30));
    // noScale: the x axis points where the parent sends the 30 degree direction, with unit length.
    const float turned = std::atan2(2 * c30, -3 * s30);
    const Case cases[] = {
        // Full inheritance: parent [0 -3; 2 0] times local rotation 30.
        {"normal", -3 * s30, -3 * c30, 2 * c30, -2 * s30},
        // Only the position follows the parent.
        {"onlyTranslation", c30, -s30, s30, c30},
        {"noScale", std::cos(turned), -std::sin(turned), std::sin(turned), std::cos(turned)},
        // The parent's stretch in world axes (3 along x, 2 along y, as it is turned) applies, its rotation
        // does not: diag(3, 2) times rotation 30.
        {"noRotationOrReflection", 3 * c30, -3 * s30, 2 * s30, 2 * c30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string json =
            std::string(R"({"bones": [{"name": "root", "rotation": 90, "scaleX": 2, "scaleY": 3},
            {"name": "child", "parent": "root", "x": 10, "rotation": 30, "transform": ")") +
            c.mode + R"("}]})";
        Skeleton sk(test::loadRig(json));
        sk.updateWorldTransform();
        const Bone& child = *sk.findBone("child");
        EXPECT_NEAR(child.worldX, 0, kEps);
        EXPECT_NEAR(child.worldY, 20, kEps);
        EXPECT_NEAR(child.a, c.a, kEps);
        EXPECT_NEAR(child.b, c.b, kEps);
        EXPECT_NEAR(child.c, c.c, kEps);
        EXPECT_NEAR(child.d, c.d, kEps);
    }
}

TEST(Pose, RegionCornersFollowGeometryAndAtlasStripping) {
    auto atlas = test::parseAtlas(test::kAtlas);
    struct Case {
        const char* what;
        const char* region;
        float x, y, rotation, scaleX, scaleY, width, height;
        float corners[8];  // BL, TL, TR, BR
    };
    const Case cases[] = {
        {"centred", "torso", 0, 0, 0, 1, 1, 40, 20, {-20, -10, -20, 10, 20, 10, 20, -10}},
        {"moved and scaled", "torso", 5, -5, 0, 0.5f, 2, 40, 20, {-5, -25, -5, 15, 15, 15, 15, -25}},
        {"turned 90", "torso", 10, 0, 90, 0.5f, 1, 20, 10, {15, -5, 5, -5, 5, 5, 15, 5}},
        // The region keeps 20 x 10 of a 40 x 20 original from (8, 4) at the bottom left, and the attachment
        // is 20 x 10 units: half a unit per pixel, so the quad spans x -6..4 and y -3..2.
        {"stripped at half scale", "sleeve", 0, 0, 0, 1, 1, 20, 10, {-6, -3, -6, 2, 4, 2, 4, -3}},
        {"stripped, scaled and turned", "sleeve", 10, 0, 90, 0.5f, 1, 20, 10, {13, -3, 8, -3, 8, 2, 13, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegionAttachment att(c.region);
        att.x = c.x, att.y = c.y, att.rotation = c.rotation;
        att.scaleX = c.scaleX, att.scaleY = c.scaleY, att.width = c.width, att.height = c.height;
        att.setRegion(std::shared_ptr<const AtlasRegion>(atlas, atlas->findRegion(c.region)));
        att.updateOffset();
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(att.getOffsets()[i], c.corners[i], kEps) << "value " << i;
    }
}

TEST(Pose, RegionWorldVerticesGoThroughTheSlotBone) {
    Skeleton sk(test::loadRig(test::kRig38));
    sk.updateWorldTransform();
    const Slot& sleeve = *sk.findSlot("sleeve");
    ASSERT_TRUE(sleeve.getAttachment());
    const auto& att = static_cast<const RegionAttachment&>(*sleeve.getAttachment());
    float v[8];
    att.computeWorldVertices(sleeve.getBone(), v);
    // Bone space corners (13,-3) (8,-3) (8,2) (13,2) through the arm: x * 2 + 10, y + 70.
    const float expected[8] = {36, 67, 26, 67, 26, 72, 36, 72};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], expected[i], kEps) << "value " << i;
}

TEST(Pose, SetupPoseForBonesAndSlotsSeparately) {
    Skeleton sk(test::loadRig(test::kRig38));
    Bone& body = *sk.findBone("body");
    Slot& torso = *sk.findSlot("torso");
    Slot& glove = *sk.findSlot("glove");
    // Setup: the torso shows its attachment in its file colour; the glove shows nothing.
    ASSERT_TRUE(torso.getAttachment());
    EXPECT_EQ(torso.getAttachment()->getName(), "torso");
    EXPECT_FLOAT_EQ(torso.color.g, 128.0f / 255);
    EXPECT_FLOAT_EQ(torso.color.a, 128.0f / 255);
    EXPECT_FALSE(glove.getAttachment());

    auto change = [&] {
        body.rotation = 5;
        body.x = -1;
        body.scaleY = 3;
        torso.color = {0, 0, 0, 0};
        EXPECT_TRUE(sk.setAttachment("glove", "glove"));
        std::swap(sk.getDrawOrder()[0], sk.getDrawOrder()[2]);
    };
    change();
    sk.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(body.rotation, 90);
    EXPECT_FLOAT_EQ(body.x, 10);
    EXPECT_FLOAT_EQ(body.scaleY, 1);
    EXPECT_FLOAT_EQ(torso.color.a, 0) << "slots are left alone";
    EXPECT_TRUE(glove.getAttachment());

    sk.setSlotsToSetupPose();
    EXPECT_FLOAT_EQ(torso.color.a, 128.0f / 255);
    EXPECT_FALSE(glove.getAttachment());
    EXPECT_EQ(sk.getDrawOrder()[0], &torso);

    change();
    sk.setSlotsToSetupPose();
    EXPECT_FLOAT_EQ(body.rotation, 5) << "bones are left alone";
    sk.setToSetupPose();
    EXPECT_FLOAT_EQ(body.rotation, 90);
    EXPECT_FALSE(glove.getAttachment());
}

TEST(Pose, AttachmentLookupBySkinKey) {
    Skeleton sk(test::loadRig(test::kRig38));
    // "big" is the key; its region comes from the path.
    EXPECT_TRUE(sk.setAttachment("sleeve", "big"));
    EXPECT_EQ(sk.findSlot("sleeve")->getAttachment()->getName(), "big");
    EXPECT_FALSE(sk.setAttachment("sleeve", "nothing"));
    EXPECT_EQ(sk.findSlot("sleeve")->getAttachment()->getName(), "big") << "a failed call changes nothing";
    EXPECT_FALSE(sk.setAttachment("no such slot", "big"));
    EXPECT_FALSE(sk.setAttachment("glove", "box")) << "non-visual attachments are skipped";
    EXPECT_TRUE(sk.setAttachment("sleeve", ""));
    EXPECT_FALSE(sk.findSlot("sleeve")->getAttachment());
    EXPECT_FALSE(sk.findBone("nobody"));
}

TEST(Pose, SkinsSwapAttachmentsAndActivateTheirBones) {
    Skeleton sk(
        test::loadRig(R"({"bones": [{"name": "root"}, {"name": "hat", "parent": "root", "skin": true}],
        "slots": [{"name": "s", "bone": "root", "attachment": "look"}, {"name": "h", "bone": "hat", "attachment": "look"}],
        "skins": [{"name": "default", "attachments": {"s": {"look": {"path": "torso", "width": 4, "height": 2}}}},
                  {"name": "party", "bones": ["hat"], "attachments": {
                      "s": {"look": {"path": "glove", "width": 8, "height": 8}},
                      "h": {"look": {"path": "flag", "width": 2, "height": 2}}}}]})"));
    EXPECT_FALSE(sk.findBone("hat")->active) << "a skin bone is off until its skin is on";
    EXPECT_TRUE(sk.findBone("root")->active);
    EXPECT_FALSE(sk.findSlot("h")->getAttachment());
    ASSERT_TRUE(sk.setSkin("party"));
    EXPECT_TRUE(sk.findBone("hat")->active);
    sk.setSlotsToSetupPose();
    // The same key now finds the party skin's attachments first.
    auto region = [&](const char* slot) {
        return static_cast<const RegionAttachment&>(*sk.findSlot(slot)->getAttachment()).path;
    };
    EXPECT_EQ(region("s"), "glove");
    EXPECT_EQ(region("h"), "flag");
    EXPECT_FALSE(sk.setSkin("nope"));
    ASSERT_TRUE(sk.setSkin(""));
    sk.setSlotsToSetupPose();
    EXPECT_EQ(region("s"), "torso") << "back to the default skin";
    EXPECT_FALSE(sk.findBone("hat")->active);
}

}  // namespace
}  // namespace cf
