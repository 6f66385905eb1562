// The reveal mask: its texture and blends, the masking pass (opaque mask pixels erase, transparent ones keep
// the object, half alpha halves it), passes with and without clearing, the mask drawn once more, objects
// drawn twice, and a moved object that changes nothing until the next pass.
#include <gtest/gtest.h>

#include <cstring>

#include "game/components/Mask_For_Nail.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Screenshot.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Sprite.h"
#include "tests/components/ComponentSession.h"
#include "tests/support/GameTestSession.h"

using components_test::ComponentSession;

namespace {

constexpr cf::Color4B kRed{255, 0, 0, 255};

/// A texture of w x h premultiplied pixels given by a function of (x, row).
template <class F>
cf::Texture* makeTexture(int w, int h, F colourAt) {
    cf::Texture* t = cf::Texture::createEmpty(w, h);
    uint8_t* p = t->mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const cf::Color4B c = colourAt(x, y);
            std::memcpy(p + (static_cast<size_t>(y) * w + x) * 4, &c, 4);
        }
    return t;  // autoreleased
}

/// A sprite with its bottom-left corner at the design point `at`.
cf::Sprite* placed(cf::Texture* t, cf::Vec2 at) {
    cf::Sprite* s = cf::Sprite::createWithTexture(t);
    s->setAnchorPoint({0, 0});
    s->setPosition(at);
    return s;
}

/// The object: 300 x 100 of `colour` at (100, 100).
cf::Sprite* object(cf::Color4B colour = kRed) {
    return placed(makeTexture(300, 100, [colour](int, int) { return colour; }), {100, 100});
}

/// The mask over the same rectangle in three bands of 100: opaque, half transparent, fully transparent.
cf::Sprite* bandedMask() {
    return placed(makeTexture(300, 100,
                              [](int x, int) {
                                  const uint8_t a = x < 100 ? 255 : x < 200 ? 128 : 0;
                                  return cf::Color4B{a, a, a, a};
                              }),
                  {100, 100});
}

/// The texture's pixel at a design point (rows are stored bottom first).
cf::Color4B texel(cf::RenderTexture* rt, int x, int y) {
    const cf::Texture* t = rt->getTexture();
    const uint8_t* p = t->pixels() + (static_cast<size_t>(y) * t->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Design points inside the three bands and one outside the object.
constexpr cf::Vec2 kOpaqueBand{150, 150}, kHalfBand{250, 150}, kClearBand{350, 150}, kOutside{600, 400};

cf::Color4B at(cf::RenderTexture* rt, cf::Vec2 p) {
    return texel(rt, static_cast<int>(p.x), static_cast<int>(p.y));
}

class RevealMask : public ::testing::Test {
  protected:
    /// A mask node over `first` and `second` with the banded mask, kept alive by the test.
    Mask_For_Nail* build(cf::Node* first, cf::Node* second) {
        Mask_For_Nail* node = Mask_For_Nail::createMaskForObject(first, second, nullptr, bandedMask());
        holder_ = cf::Node::create();
        holder_->retain();
        holder_->addChild(node);
        return node;
    }
    void TearDown() override {
        if (holder_) holder_->release();
    }

    ComponentSession s{"mask"};
    cf::Node* holder_ = nullptr;
};

}  // namespace

TEST_F(RevealMask, TextureCoversTheWindowAndTheBlendsAreSet) {
    Mask_For_Nail* node = build(object(), object());
    cf::RenderTexture* rt = node->getMasked();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getWidth(), 1024);
    EXPECT_EQ(rt->getTexture()->getHeight(), 768);
    EXPECT_EQ(rt->getPosition(), cf::Vec2(512, 384));
    ASSERT_EQ(node->getChildrenCount(), 1u);
    EXPECT_EQ(node->getChildren().front(), rt);
    EXPECT_EQ(node->maskSprite()->getBlendFunc(), (cf::BlendFunc{0, 0x0303}));
    EXPECT_EQ(rt->getSprite()->getBlendFunc(), (cf::BlendFunc{0x0302, 0x0303}));
    // Nothing is drawn before the owner asks.
    EXPECT_EQ(at(rt, kClearBand).a, 0);
}

TEST(RevealMaskWide, WidePhonesGetTheWholeWindowToo) {
    test_support::GameTestSession s({"components-mask-wide", "", CAMPFIRE_TEST_PACK_DIR, 11, {1136, 640}});
    registerMenuScenes();
    s.launch();
    ASSERT_TRUE(s.state().isIphone5);
    cf::Node* holder = cf::Node::create();
    holder->retain();
    Mask_For_Nail* node = Mask_For_Nail::createMaskForObject(object(), object(), nullptr, bandedMask());
    holder->addChild(node);
    // The design space is 1024 x 768 on wide phones too: the whole of it is masked.
    EXPECT_EQ(node->getMasked()->getTexture()->getWidth(), 1024);
    EXPECT_EQ(node->getMasked()->getTexture()->getHeight(), 768);
    EXPECT_EQ(node->getMasked()->getPosition(), cf::Vec2(512, 384));
    holder->release();
}

TEST_F(RevealMask, OpaqueMaskErasesTransparentKeepsHalfHalves) {
    Mask_For_Nail* node = build(object(), nullptr);
    node->mask();
    cf::RenderTexture* rt = node->getMasked();
    EXPECT_EQ(at(rt, kOpaqueBand).a, 0);
    EXPECT_EQ(at(rt, kClearBand), kRed);
    const cf::Color4B half = at(rt, kHalfBand);
    EXPECT_NEAR(half.a, 127, 1);
    // Colours are not written by the mask: the red stays, only its alpha went.
    EXPECT_EQ(half.r, 255);
    EXPECT_EQ(at(rt, kOutside).a, 0);

    // On screen, over blue: the hole shows the blue, the rest the object, the half band a mix.
    cf::LayerColor* blue = cf::LayerColor::create({0, 0, 255, 255});
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(blue);
    node->retain();
    holder_->removeChild(node, false);
    scene->addChild(node);
    node->release();
    s.director().replaceScene(scene);
    s.driver().step();
    const cf::Image screen = cf::renderScreen(s.director());
    auto pixel = [&screen](cf::Vec2 p) {
        const uint8_t* q = &screen.rgba[(static_cast<size_t>(767 - static_cast<int>(p.y)) * screen.width +
                                         static_cast<int>(p.x)) *
                                        4];
        return cf::Color4B{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(pixel(kOpaqueBand), (cf::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(pixel(kClearBand), kRed);
    EXPECT_EQ(pixel(kOutside), (cf::Color4B{0, 0, 255, 255}));
    // The screenshot holds straight alpha (the half band leaves the frame at alpha 0.75); what a display
    // shows is the premultiplied colour: half red, half blue.
    const cf::Color4B mixed = pixel(kHalfBand);
    EXPECT_NEAR(mixed.r * mixed.a / 255, 127, 2);
    EXPECT_NEAR(mixed.b * mixed.a / 255, 128, 2);
    EXPECT_EQ(mixed.g, 0);
}

TEST_F(RevealMask, TheSameObjectTwiceIsDrawnTwice) {
    // A half-transparent object: once gives alpha 128, twice 128 + 128 (1 - 0.5) = 192.
    const cf::Color4B halfRed{128, 0, 0, 128};
    cf::Sprite* o = object(halfRed);
    Mask_For_Nail* twice = build(o, o);
    twice->mask();
    EXPECT_NEAR(at(twice->getMasked(), kClearBand).a, 192, 1);
    EXPECT_EQ(twice->getObject(), twice->getSecondObject());

    Mask_For_Nail* once = Mask_For_Nail::createMaskForObject(object(halfRed), nullptr, nullptr, bandedMask());
    holder_->addChild(once);
    once->mask();
    EXPECT_NEAR(at(once->getMasked(), kClearBand).a, 128, 1);
}

TEST_F(RevealMask, PassesClearOrKeepAndTheMaskCanEraseAgain) {
    Mask_For_Nail* node = build(object(), nullptr);
    cf::RenderTexture* rt = node->getMasked();
    node->mask();
    const cf::Color4B first = at(rt, kHalfBand);
    node->mask();  // cleared each time: the same picture
    EXPECT_EQ(at(rt, kHalfBand), first);
    EXPECT_EQ(at(rt, kClearBand), kRed);

    node->maskWithClear(0, 1, 0, 1);  // cleared to green: the green outside stays, the hole erases it too
    EXPECT_EQ(at(rt, kOutside), (cf::Color4B{0, 255, 0, 255}));
    EXPECT_EQ(at(rt, kOpaqueBand).a, 0);

    node->reDrawMask();  // only the mask again: the half band halves once more, the rest is untouched
    EXPECT_NEAR(at(rt, kHalfBand).a, 64, 1);
    EXPECT_EQ(at(rt, kClearBand), kRed);
    EXPECT_EQ(at(rt, kOutside), (cf::Color4B{0, 255, 0, 255}));

    node->maskWithoutClear();  // over the last picture: the green stays, the object is drawn afresh
    EXPECT_EQ(at(rt, kOutside), (cf::Color4B{0, 255, 0, 255}));
    EXPECT_NEAR(at(rt, kHalfBand).a, 127, 1);
    EXPECT_EQ(at(rt, kOpaqueBand).a, 0);

    node->mask();
    EXPECT_EQ(at(rt, kOutside).a, 0);
}

TEST_F(RevealMask, MovingOrReplacingTheObjectWaitsForTheNextPass) {
    cf::Sprite* o = object();
    Mask_For_Nail* node = build(o, nullptr);
    cf::RenderTexture* rt = node->getMasked();
    node->mask();
    o->setPosition(500, 500);
    EXPECT_EQ(at(rt, kClearBand), kRed);
    EXPECT_EQ(at(rt, {550, 550}).a, 0);
    node->mask();
    EXPECT_EQ(at(rt, kClearBand).a, 0);
    EXPECT_EQ(at(rt, {550, 550}), kRed);

    // Parents do not move what is drawn: the object is drawn with its own transform only.
    cf::Node* parent = cf::Node::create();
    parent->setPosition(200, 0);
    parent->setScale(0.5f);
    cf::Sprite* inParent = object({0, 255, 0, 255});
    parent->addChild(inParent);
    holder_->addChild(parent);
    node->setObject(inParent);
    EXPECT_EQ(at(rt, {550, 550}), kRed);  // not redrawn by setObject
    node->mask();
    EXPECT_EQ(at(rt, kClearBand), (cf::Color4B{0, 255, 0, 255}));
    EXPECT_EQ(node->getObject(), inParent);
}

TEST_F(RevealMask, SetMaskedKeepsTheNewTextureAndPassesDrawIntoIt) {
    Mask_For_Nail* node = build(object(), nullptr);
    cf::RenderTexture* original = node->getMasked();
    node->setMasked(original);  // the same one: nothing changes
    EXPECT_EQ(node->getMasked(), original);
    cf::RenderTexture* other = cf::RenderTexture::create(1024, 768);
    node->setMasked(other);
    EXPECT_EQ(node->getMasked(), other);
    s.driver().step();  // the autorelease pool drains: the node keeps its own reference
    node->mask();
    EXPECT_EQ(at(other, kClearBand), kRed);
    EXPECT_EQ(at(original, kClearBand).a, 0);
}

TEST_F(RevealMask, MissingNodesAreLoggedAndPassesDrawWhatIsThere) {
    const size_t from = s.mark();
    Mask_For_Nail* node = Mask_For_Nail::createMaskForObject(nullptr, nullptr, nullptr, nullptr);
    holder_ = cf::Node::create();
    holder_->retain();
    holder_->addChild(node);
    EXPECT_TRUE(s.logged("Invalid sprite for object", from));
    EXPECT_TRUE(s.logged("Invalid sprite for mask", from));
    node->maskWithClear(1, 0, 0, 1);
    node->reDrawMask();
    EXPECT_EQ(at(node->getMasked(), kOutside), kRed);
}
