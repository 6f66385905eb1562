#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "runtime/render/RenderTexture.h"
#include "runtime/render/Screenshot.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "tests/render/TestPixels.h"

using namespace cf;
using cf::test::Canvas;
using cf::test::solidTexture;

namespace {

// A render texture of 16x8 holding a red 4x2 block at its design bottom-left corner and a blue pixel at the
// top-right; the fixture keeps a director for writable files and file events.
class RenderTextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("cf_rt_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        director_.getFileUtils().setWritablePath(dir_.string());
        director_.setFileWrittenObserver([this](const std::string& n) { written_.push_back(n); });
        rt_ = RenderTexture::create(16, 8);
        rt_->retain();
        red_ = solidTexture(4, 2, {255, 0, 0, 255});
        blue_ = solidTexture(1, 1, {0, 0, 255, 255});
        Sprite* r = Sprite::createWithTexture(red_);
        r->setAnchorPoint({0, 0});
        Sprite* b = Sprite::createWithTexture(blue_);
        b->setAnchorPoint({0, 0});
        b->setPosition(15, 7);
        rt_->beginWithClear(0, 0, 0, 0);
        rt_->visit(r);
        rt_->visit(b);
        rt_->end();
    }
    void TearDown() override {
        rt_->release();
        red_->release();
        blue_->release();
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }
    static Color4B px(const uint8_t* p, int w, int x, int y) {
        const uint8_t* q = p + (y * w + x) * 4;
        return {q[0], q[1], q[2], q[3]};
    }

    Director director_;
    std::filesystem::path dir_;
    std::vector<std::string> written_;
    RenderTexture* rt_ = nullptr;
    Texture* red_ = nullptr;
    Texture* blue_ = nullptr;
};

}  // namespace

TEST_F(RenderTextureTest, RawTextureIsBottomRowFirst) {
    const uint8_t* p = rt_->getTexture()->pixels();
    EXPECT_EQ(px(p, 16, 0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(px(p, 16, 3, 1), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(px(p, 16, 4, 0).a, 0);
    EXPECT_EQ(px(p, 16, 0, 2).a, 0);
    EXPECT_EQ(px(p, 16, 15, 7), (Color4B{0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, OwnSpriteShowsUprightPlainSpriteUpsideDown) {
    // Screen canvas 16x8 for a 16x8 design space: row 0 at the top.
    auto render = [](Node* n) {
        auto* cv = new Canvas(16, 8, CpuRenderer::screenView({16, 8}, 16, 8));
        n->visit(cv->renderer, AffineTransform::identity(), 255);
        return std::unique_ptr<Canvas>(cv);
    };
    rt_->setPosition(8, 4);  // centred: covers the whole design space
    auto upright = render(rt_);
    EXPECT_EQ(upright->at(0, 7).r, 255);  // red at the bottom-left of the screen
    EXPECT_EQ(upright->at(0, 0).r, 0);
    EXPECT_EQ(upright->at(15, 0).b, 255);  // blue at the top-right

    Sprite* plain = Sprite::createWithTexture(rt_->getTexture());
    plain->setPosition(8, 4);
    auto flipped = render(plain);
    EXPECT_EQ(flipped->at(0, 0).r, 255);  // red now at the top-left
    EXPECT_EQ(flipped->at(15, 7).b, 255);
    plain->setFlipY(true);
    auto mirrored = render(plain);
    EXPECT_EQ(mirrored->at(0, 7).r, 255);
}

TEST_F(RenderTextureTest, SavedPngIsUprightAndRoundTrips) {
    ASSERT_TRUE(rt_->saveToFile("shot.png"));
    ASSERT_EQ(written_, std::vector<std::string>{"shot.png"});
    std::string bytes, err;
    ASSERT_TRUE(readFileBytes((dir_ / "shot.png").string(), bytes));
    Image img;
    ASSERT_TRUE(Image::decode(bytes, img, err)) << err;
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 8);
    auto at = [&](int x, int y) {
        const uint8_t* p = &img.rgba[(y * 16 + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 7), (Color4B{255, 0, 0, 255}));  // PNG rows top-down: red at the bottom
    EXPECT_EQ(at(15, 0), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(8, 4).a, 0);
    // Loading it back as a texture and drawing it unflipped at the origin restores the raw layout.
    Texture* t = Texture::createWithImage(img);
    Canvas cv(16, 8);
    QuadDraw q = cf::test::rectQuad(t, 0, 0, 16, 8);
    cv.renderer.drawQuad(q);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(cv.at(x, y), px(rt_->getTexture()->pixels(), 16, x, y));
}

TEST_F(RenderTextureTest, SavingToAMissingDirectoryFailsCleanly) {
    director_.getFileUtils().setWritablePath("/proc/no/such/dir");
    EXPECT_FALSE(rt_->saveToFile("x.png"));
    EXPECT_TRUE(written_.empty());
}

TEST_F(RenderTextureTest, StampsAccumulateAndVisitUsesParentTransforms) {
    RenderTexture* paint = RenderTexture::create(32, 32);
    Texture* dot = solidTexture(2, 2, {0, 128, 0, 128});
    Node* parent = Node::create();
    parent->setPosition(10, 10);
    Sprite* stamp = Sprite::createWithTexture(dot);
    parent->addChild(stamp);
    paint->begin();
    for (int i = 0; i < 5; ++i) {
        stamp->setPosition(static_cast<float>(i), 0);
        paint->visit(stamp);  // drawn at parent (10, 10) + (i, 0)
    }
    paint->visitAsRoot(stamp);  // at (4, 0) without the parent
    paint->end();
    const uint8_t* p = paint->getTexture()->pixels();
    EXPECT_EQ(px(p, 32, 9, 9).a, 128);        // first stamp only
    EXPECT_NEAR(px(p, 32, 11, 9).a, 192, 1);  // two half-alpha stamps overlap: 1 - 0.5^2
    EXPECT_EQ(px(p, 32, 4, 0).a, 128);        // root visit, no parent offset
    EXPECT_EQ(px(p, 32, 20, 20).a, 0);
    dot->release();
}

TEST(Screenshot, RendersTheRunningSceneAtFrameSize) {
    Director d;
    d.setFrameSize({64, 48});
    d.setDesignResolution({1024, 768}, ResolutionPolicy::ExactFit);
    Scene* s = Scene::create();
    LayerColor* bottom = LayerColor::create({255, 0, 0, 255}, 1024, 384);
    s->addChild(bottom);
    d.runWithScene(s);
    Image img = renderScreen(d);
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 48);
    EXPECT_EQ(img.rgba[(47 * 64) * 4], 255);  // bottom-left red
    EXPECT_EQ(img.rgba[0], 0);                // top black
    EXPECT_EQ(img.rgba[3], 255);              // opaque background
    EXPECT_FALSE(saveScreenshot(d, "/proc/nope/x.png"));
    AutoreleasePool::drain();
}
