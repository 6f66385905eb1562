// Node geometry and drawing order: bounding boxes under anchor, scale and rotation, conversions between
// world and node space, z-order (negative z before the parent), tags and opacity.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "RecordingRenderer.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Sprite.h"

namespace {

using cf::Rect;
using cf::Vec2;

::testing::AssertionResult near(const Rect& got, const Rect& want, float tol = 1e-3f) {
    // Each field is compared on its own with an absolute tolerance, because boxes of turned nodes
    // carry rounding error. A NaN makes its comparison false, so it is reported as a failure.
    if (std::fabs(got.origin.x - want.origin.x) <= tol && std::fabs(got.origin.y - want.origin.y) <= tol &&
        std::fabs(got.size.width - want.size.width) <= tol &&
        std::fabs(got.size.height - want.size.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << ::testing::PrintToString(got) << ", want " << ::testing::PrintToString(want);
}

::testing::AssertionResult near(Vec2 got, Vec2 want, float tol = 1e-3f) {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << ::testing::PrintToString(got) << ", want " << ::testing::PrintToString(want);
}

// One row of the table: the settings applied to a 100 by 50 node at (200, 100), and the box its
// parent should see.
struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the label for a
// parameter; without it a failing case would be shown as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.what;
}

class BoundingBoxTest : public cftest::DirectorFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, BoxOfTheTransformedContentInParentSpace) {
    const BoxCase& c = GetParam();
    cf::Node* node = cf::Node::create();
    node->setContentSize({100, 50});
    node->setPosition(200, 100);
    node->setAnchorPoint(c.anchor);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    // With the flag on, the position places the bottom-left corner instead of the anchor, but
    // scaling still works about the anchor. At scale 2 the plain box (200, 100, 100, 50) has its
    // centre at (250, 125) and grows to (150, 75, 200, 100).
    node->ignoreAnchorPointForPosition(c.ignoreAnchor);
    EXPECT_TRUE(near(node->boundingBox(), c.expected)) << c.what;
    // Hidden or fully transparent nodes keep their box (game hit tests rely on it).
    node->setVisible(false);
    node->setOpacity(0);
    EXPECT_TRUE(near(node->boundingBox(), c.expected)) << c.what << ", hidden";
}

// A w by h box turned by 45 degrees spans (w + h) * sqrt(0.5) on both axes, here about 106.07.
// Half of that is about 53.03, so the expected box starts near (146.97, 46.97).
const float kHalfDiagonal45 = (100 + 50) * std::sqrt(0.5f) / 2;  // half of the 45 degree box side

// Positive rotation is clockwise with y pointing up, so 90 degrees takes local (x, y) to (y, -x).
// About the corner the node then covers x 0 to 50 and y -100 to 0, which at (200, 100) gives (200,
// 0, 50, 100). Mirroring must still give a positive width.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"anchor bottom-left", {0, 0}, 1, 1, 0, false, {200, 100, 100, 50}},
        BoxCase{"anchor centre", {0.5f, 0.5f}, 1, 1, 0, false, {150, 75, 100, 50}},
        BoxCase{"anchor top-right", {1, 1}, 1, 1, 0, false, {100, 50, 100, 50}},
        BoxCase{"scale 2 about the centre", {0.5f, 0.5f}, 2, 2, 0, false, {100, 50, 200, 100}},
        BoxCase{"mirrored in x", {0.5f, 0.5f}, -1, 1, 0, false, {150, 75, 100, 50}},
        BoxCase{"scale x and y apart", {0, 0}, 2, 0.5f, 0, false, {200, 100, 200, 25}},
        BoxCase{"90 degrees about the centre", {0.5f, 0.5f}, 1, 1, 90, false, {175, 50, 50, 100}},
        BoxCase{"90 degrees clockwise about the corner", {0, 0}, 1, 1, 90, false, {200, 0, 50, 100}},
        BoxCase{"90 degrees counter-clockwise", {0, 0}, 1, 1, -90, false, {150, 100, 50, 100}},
        BoxCase{"180 degrees about the corner", {0, 0}, 1, 1, 180, false, {100, 50, 100, 50}},
        BoxCase{"scaled and turned", {0, 0}, 2, 2, 90, false, {200, -100, 100, 200}},
        BoxCase{"45 degrees about the centre",
                {0.5f, 0.5f},
                1,
                1,
                45,
                false,
                {200 - kHalfDiagonal45, 100 - kHalfDiagonal45, 2 * kHalfDiagonal45, 2 * kHalfDiagonal45}},
        BoxCase{"anchor ignored for position (layers)", {0.5f, 0.5f}, 1, 1, 0, true, {200, 100, 100, 50}},
        BoxCase{
            "anchor ignored, scaled about the anchor", {0.5f, 0.5f}, 2, 2, 0, true, {150, 75, 200, 100}}));

class NodeSpaceTest : public cftest::DirectorFixture {};

TEST_F(NodeSpaceTest, ConvertToNodeSpaceThroughParentAndRotation) {
    cf::Node* parent = cf::Node::create();
    parent->setPosition(10, 20);
    // A parent point p lands at world (10, 20) + 2 * p, and the world values below follow from
    // that.
    parent->setScale(2);
    cf::Node* child = cf::Node::create();
    child->setContentSize({100, 50});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(200, 100);
    child->setRotation(90);
    parent->addChild(child);

    // The anchor lands at parent (200, 100), i.e. world (410, 220).
    EXPECT_TRUE(near(child->convertToNodeSpace({410, 220}), {50, 25}));
    // The AR form measures from the anchor, which sits at local (50, 25), so the same world point
    // gives zero here.
    EXPECT_TRUE(near(child->convertToNodeSpaceAR({410, 220}), {0, 0}));
    // Local +x turns clockwise onto world -y; 50 local units are 100 world units at scale 2.
    EXPECT_TRUE(near(child->convertToNodeSpace({410, 120}), {100, 25}));
    EXPECT_TRUE(near(child->convertToWorldSpace({100, 25}), {410, 120}));
    // World +x (25 parent units) is local +y.
    EXPECT_TRUE(near(child->convertToNodeSpace({460, 220}), {50, 50}));
    // Going to node space and back must return the starting point. The tolerance is ten times the
    // default because rounding from two conversions grows with coordinates of this size.
    for (Vec2 p : {Vec2(0, 0), Vec2(1024, 768), Vec2(333.5f, -40), Vec2(-500, 900)})
        EXPECT_TRUE(near(child->convertToWorldSpace(child->convertToNodeSpace(p)), p, 1e-2f));
}

class DrawOrderTest : public cftest::DirectorFixture {
  protected:
    // The sprites share one position and size, so the texture name is what identifies each one in
    // the recorded quads.
    cf::Sprite* sprite(const std::string& name) {
        cf::Sprite* s = cf::Sprite::createWithTexture(cf::Texture::createEmpty(2, 2, name));
        s->setPosition(50, 50);
        return s;
    }
    // A new recorder for each call keeps the quads of an earlier drawing out of the result.
    std::vector<std::string> draw() {
        cftest::RecordingRenderer renderer;
        director.drawScene(renderer);
        return renderer.textureNames();
    }
    using Names = std::vector<std::string>;
};

TEST_F(DrawOrderTest, ByZThenInsertionWithNegativeZBeforeTheParent) {
    cf::Scene* scene = startScene();
    cf::Sprite* p = sprite("P");
    scene->addChild(p);
    cf::Sprite* z0a = sprite("Z0a");
    cf::Sprite* c = sprite("C");
    // Siblings are added out of z order, so the expected list cannot come from insertion order
    // alone; only Z0a and Z0b, both at z 0, depend on it.
    p->addChild(sprite("Z3"), 3);
    p->addChild(sprite("N1"), -1);
    p->addChild(z0a, 0);
    p->addChild(sprite("N5"), -5);
    p->addChild(sprite("Z0b"), 0);
    p->addChild(c, 1);
    c->addChild(sprite("H"), 0);
    c->addChild(sprite("G"), -1);
    // A z value ranks a node among its siblings only. G at -1 comes before C but stays after Z0b,
    // because the whole subtree of C is drawn at C's own place.
    EXPECT_EQ(draw(), (Names{"N5", "N1", "P", "Z0a", "Z0b", "G", "C", "H", "Z3"}));

    // A reordered child goes behind the others of its new z.
    p->reorderChild(z0a, 0);
    // Moving C below zero takes G and H along, so all three are now drawn before P, between N5
    // (-5) and N1 (-1).
    c->setZOrder(-2);
    EXPECT_EQ(draw(), (Names{"N5", "G", "C", "H", "N1", "P", "Z0b", "Z0a", "Z3"}));

    // A hidden node hides its subtree, the negative-z part too.
    c->setVisible(false);
    EXPECT_EQ(draw(), (Names{"N5", "N1", "P", "Z0b", "Z0a", "Z3"}));
    // Children are also listed (and hit) in drawing order.
    std::vector<std::string> listed;
    // C is hidden but still listed, and its children are not, since the list holds direct children
    // only. The cast holds because every child of P here comes from sprite().
    for (cf::Node* n : p->getChildren())
        listed.push_back(static_cast<cf::Sprite*>(n)->getTexture()->getName());
    EXPECT_EQ(listed, (Names{"N5", "C", "N1", "Z0b", "Z0a", "Z3"}));
}

TEST_F(DrawOrderTest, OpacityIsTheNodesOwnUnlessItCascades) {
    cf::Scene* scene = startScene();
    cf::Sprite* parent = sprite("parent");
    cf::Sprite* child = sprite("child");
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    child->setColor({255, 0, 0});

    cftest::RecordingRenderer plain;
    director.drawScene(plain);
    // A wrong count must stop the test, or the indexing below could read past the end. The parent
    // is drawn first, so quad 0 is the parent and quad 1 the child.
    ASSERT_EQ(plain.quads.size(), 2u);
    EXPECT_EQ(plain.quads[0].color, (cf::Color4B{128, 128, 128, 128})) << "premultiplied by its opacity";
    EXPECT_EQ(plain.quads[1].color, (cf::Color4B{255, 0, 0, 255})) << "not faded with the parent";

    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    cftest::RecordingRenderer cascaded;
    director.drawScene(cascaded);
    ASSERT_EQ(cascaded.quads.size(), 2u);
    // The two opacities multiply: 128 * 128 / 255 is about 64. Premultiplying the child's red of
    // 255 by that alpha gives 64 as well.
    EXPECT_EQ(cascaded.quads[1].color.a, 64);
    EXPECT_EQ(cascaded.quads[1].color.r, 64);
}

TEST_F(NodeSpaceTest, GetChildByTagFindsDirectChildrenOnly) {
    cf::Node* parent = cf::Node::create();
    cf::Node* one = cf::Node::create();
    cf::Node* two = cf::Node::create();
    cf::Node* grandchild = cf::Node::create();
    parent->addChild(one, 0, 1);
    // The tag is set before adding, and the addChild call below passes only a z, so the lookup of
    // tag 2 shows that adding leaves an existing tag alone.
    two->setTag(2);
    parent->addChild(two, -4);
    one->addChild(grandchild, 0, 3);
    EXPECT_EQ(parent->getChildByTag(1), one);
    EXPECT_EQ(parent->getChildByTag(2), two);
    EXPECT_EQ(two->getZOrder(), -4);
    // Tag 3 exists one level down, yet the result is null, the same as for tag 99, which no node
    // has.
    EXPECT_EQ(parent->getChildByTag(3), nullptr);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(one->getChildByTag(3), grandchild);
    parent->removeChildByTag(1);
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(one->getParent(), nullptr);
    parent->removeChildByTag(1);  // nothing left under that tag: no effect
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

}  // namespace
