// Pictures by asset name: a missing or broken file gives an empty sprite and one log line per name, the
// texture cache loads a file once, and clearing the cache leaves the pictures nodes show alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "CoreFixture.h"
#include "LogCapture.h"
#include "RecordingLayer.h"
#include "RecordingRenderer.h"
#include "runtime/render/Image.h"
#include "runtime/render/TextureCache.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

namespace fs = std::filesystem;

namespace {

class TextureLoadTest : public cftest::DirectorFixture {
  protected:
    TextureLoadTest() {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');  // parameterised names carry a slash
        dir = fs::temp_directory_path() / ("cf_core_textures_" + std::to_string(getpid()) + "_" + test);
        fs::remove_all(dir);
        fs::create_directories(dir);
        director.getFileUtils().setSearchPaths({dir.string()});

        // 3 x 2: the first pixel is half-transparent red, the rest opaque green.
        cf::Image image;
        image.width = 3;
        image.height = 2;
        for (int i = 0; i < 6; ++i) {
            const uint8_t px[4] = {uint8_t(i ? 0 : 255), uint8_t(i ? 255 : 0), 0, uint8_t(i ? 255 : 128)};
            image.rgba.insert(image.rgba.end(), px, px + 4);
        }
        EXPECT_TRUE(image.savePng((dir / "good.png").string()));
        std::string good = readAll(dir / "good.png");
        write("garbage.png", "this is not a picture at all");
        write("empty.png", "");
        write("truncated.png", good.substr(0, good.size() / 2));
    }
    ~TextureLoadTest() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    cf::TextureCache& cache() { return director.getTextureCache(); }
    fs::path dir;
};

class BadImageTest : public TextureLoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadImageTest, GivesAnEmptySpriteAndOneLogLinePerName) {
    const std::string name = GetParam();
    cftest::LogCapture logs;
    cf::Scene* scene = startScene();
    for (int i = 0; i < 3; ++i) {
        cf::Sprite* s = cf::Sprite::create(name);
        s->setPosition(100, 100);
        scene->addChild(s);
        EXPECT_EQ(s->getContentSize(), cf::Size(0, 0));
        EXPECT_EQ(s->getTexture(), nullptr);
        EXPECT_EQ(s->boundingBox().size, cf::Size(0, 0));
    }
    cf::Sprite* part = cf::Sprite::create(name, cf::Rect(0, 0, 2, 2));
    scene->addChild(part);
    EXPECT_EQ(part->getContentSize(), cf::Size(0, 0));
    cf::Sprite* later = cf::Sprite::create("good.png");
    later->setTexture(name);
    EXPECT_EQ(later->getContentSize(), cf::Size(0, 0));
    EXPECT_EQ(cache().addImage(name), nullptr);

    EXPECT_EQ(logs.errorsMentioning(name), 1u);
    EXPECT_EQ(cache().find(name), nullptr);
    steps(3);
    cftest::RecordingRenderer renderer;
    director.drawScene(renderer);
    EXPECT_TRUE(renderer.quads.empty()) << "an empty sprite draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Files, BadImageTest,
                         ::testing::Values("missing.png", "garbage.png", "empty.png", "truncated.png",
                                           "sub/dir/missing.png"));

TEST_F(TextureLoadTest, DifferentBadNamesAreEachLoggedOnce) {
    cftest::LogCapture logs;
    for (int round = 0; round < 2; ++round)
        for (const char* name : {"a.png", "b.png", "garbage.png"}) cf::Sprite::create(name);
    EXPECT_EQ(logs.errors.size(), 3u);
    EXPECT_EQ(logs.errorsMentioning("a.png"), 1u);
    EXPECT_EQ(logs.errorsMentioning("b.png"), 1u);
    EXPECT_EQ(logs.errorsMentioning("garbage.png"), 1u);
}

TEST_F(TextureLoadTest, ButtonWithMissingPicturesCannotBePressedAndNothingBreaks) {
    cftest::LogCapture logs;
    cftest::EventLog log;
    cf::Scene* scene = startScene();
    scene->addChild(cftest::RecordingLayer::create("below", &log));
    int pressed = 0;
    cf::MenuItemImage* item = cf::MenuItemImage::create("nobutton.png", "nobutton_down.png",
                                                        "nobutton_off.png", [&](cf::Node*) { ++pressed; });
    item->setPosition(0, 0);
    scene->addChild(cf::Menu::create({item}));
    tap({512 + 20, 384 + 20});
    item->setEnabled(false);
    item->setEnabled(true);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(log, (cftest::EventLog{"below:Began:0", "below:Ended:0"}));
    EXPECT_EQ(item->getContentSize(), cf::Size(0, 0));
    EXPECT_EQ(logs.errors.size(), 3u);
    cftest::RecordingRenderer renderer;
    director.drawScene(renderer);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(TextureLoadTest, ButtonShowsItsPressedAndDisabledPictures) {
    for (const char* name : {"btn.png", "btn_down.png", "btn_off.png"})
        fs::copy_file(dir / "good.png", dir / name);
    cftest::EventLog log;
    cf::Scene* scene = startScene();
    scene->addChild(cftest::RecordingLayer::create("below", &log));
    int pressed = 0;
    cf::MenuItemImage* item =
        cf::MenuItemImage::create("btn.png", "btn_down.png", "btn_off.png", [&](cf::Node*) { ++pressed; });
    item->setScale(20);  // 3 x 2 pixels become a 60 x 40 button round the menu's origin
    scene->addChild(cf::Menu::create({item}));
    EXPECT_EQ(item->getContentSize(), cf::Size(3, 2));
    auto shown = [&] {
        std::string out;
        for (cf::Sprite* s : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            out += s->isVisible() ? "1" : "0";
        return out;
    };
    const cf::Vec2 centre{512, 384};
    EXPECT_EQ(shown(), "100");
    down(centre + cf::Vec2(25, 15));
    EXPECT_EQ(shown(), "010");
    up(centre + cf::Vec2(25, 15));
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(pressed, 1);
    item->setEnabled(false);
    EXPECT_EQ(shown(), "001");
    tap(centre);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(log, (cftest::EventLog{"below:Began:0", "below:Ended:0"}));
}

TEST_F(TextureLoadTest, LoadsAFileOncePremultiplied) {
    cf::Texture* first = cache().addImage("good.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 3);
    EXPECT_EQ(first->getHeight(), 2);
    EXPECT_EQ(first->getName(), "good.png");
    const uint8_t* px = first->pixels();
    EXPECT_EQ((cf::Color4B{px[0], px[1], px[2], px[3]}), (cf::Color4B{128, 0, 0, 128}));
    EXPECT_EQ((cf::Color4B{px[4], px[5], px[6], px[7]}), (cf::Color4B{0, 255, 0, 255}));

    // Gone from disk: the cache still has it, so it was not read again.
    fs::remove(dir / "good.png");
    EXPECT_EQ(cache().addImage("good.png"), first);
    cf::Sprite* a = cf::Sprite::create("good.png");
    cf::Sprite* b = cf::Sprite::create("good.png");
    EXPECT_EQ(a->getTexture(), first);
    EXPECT_EQ(b->getTexture(), first);
    EXPECT_EQ(a->getContentSize(), cf::Size(3, 2));
    EXPECT_EQ(cache().size(), 1u);
}

TEST_F(TextureLoadTest, ClearingTheCacheLeavesASpritesPictureAlone) {
    cf::Scene* scene = startScene();
    cf::Sprite* sprite = cf::Sprite::create("good.png");
    sprite->setPosition(200, 200);
    scene->addChild(sprite);
    steps(2);  // the factory's autorelease is gone: only the sprite and the cache hold the texture
    cf::Texture* shown = sprite->getTexture();
    ASSERT_NE(shown, nullptr);

    cache().removeAllTextures();
    steps(2);
    EXPECT_EQ(cache().size(), 0u);
    EXPECT_EQ(sprite->getTexture(), shown);
    cftest::RecordingRenderer renderer;
    director.drawScene(renderer);
    ASSERT_EQ(renderer.quads.size(), 1u);
    ASSERT_EQ(renderer.quads[0].texture, shown);
    // Reading the pixels of the texture after the clear: ASan reports it if the clear freed them.
    EXPECT_EQ(renderer.quads[0].texture->pixels()[3], 128);
    EXPECT_EQ(renderer.quads[0].texture->getWidth(), 3);

    // A new request loads the file again.
    cf::Texture* again = cache().addImage("good.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, shown);
    EXPECT_EQ(cache().size(), 1u);
}

// Names written in asset files (a particle's texture, an atlas page, the font table) resolve inside the pack
// only: climbing out with "..", or an absolute path elsewhere, finds nothing, even when the file is there.
TEST_F(TextureLoadTest, NamesOutsideThePackAreRefused) {
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.png");
    fs::copy_file(dir / "good.png", outside, fs::copy_options::overwrite_existing);
    const std::string rel = "../" + outside.filename().string();
    cftest::LogCapture logs;
    for (const std::string& name :
         {rel, "sub/../../" + outside.filename().string(), outside.string(), std::string("/etc/passwd")}) {
        EXPECT_FALSE(director.getFileUtils().isInsidePack(name)) << name;
        EXPECT_EQ(director.getFileUtils().fullPathForName(name), "") << name;
        EXPECT_EQ(cache().addImage(name), nullptr) << name;
    }
    ASSERT_EQ(logs.errors.size(), 4u);
    for (const std::string& e : logs.errors)
        EXPECT_NE(e.find("outside the asset pack"), std::string::npos) << e;
    // Inside the pack, any spelling works.
    for (const std::string& name :
         {std::string("good.png"), std::string("sub/../good.png"), (dir / "good.png").string()})
        EXPECT_NE(director.getFileUtils().fullPathForName(name), "") << name;
    fs::remove(outside);
}

TEST_F(TextureLoadTest, ABadFileLineAlwaysSaysWhyAndKeepsLongNamesShort) {
    cftest::LogCapture logs;
    director.getFileUtils().reportBadAsset("sky.png", "");
    director.getFileUtils().reportBadAsset(std::string(5000, 'n') + ".png", "broken");
    ASSERT_EQ(logs.errors.size(), 2u);
    EXPECT_EQ(logs.errors[0], "bad file: sky.png: cannot be used");
    EXPECT_LT(logs.errors[1].size(), 200u);
    EXPECT_NE(logs.errors[1].find("...: broken"), std::string::npos) << logs.errors[1];
}

}  // namespace

// Saved pictures read back texel for texel (straight alpha, every value); a file that cannot be written is
// reported and leaves nothing behind.
TEST_F(TextureLoadTest, SavedPicturesReadBackExactlyAndFailedSavesLeaveNoFile) {
    cf::Image image;
    image.width = 37;
    image.height = 23;
    uint32_t x = 12345;
    for (int i = 0; i < image.width * image.height * 4; ++i) {
        x = x * 1664525u + 1013904223u;
        image.rgba.push_back(static_cast<uint8_t>(x >> 24));
    }
    const fs::path saved = dir / "noise.png";
    ASSERT_TRUE(image.savePng(saved.string()));
    std::string bytes = readAll(saved), error;
    cf::Image back;
    ASSERT_TRUE(cf::Image::decode(bytes, back, error)) << error;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.rgba, image.rgba);

    fs::create_directories(dir / "a-folder.png");  // a folder where the file should go
    EXPECT_FALSE(image.savePng((dir / "a-folder.png").string()));
    EXPECT_FALSE(image.savePng((dir / "no-such-folder" / "x.png").string()));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    cf::Image none;
    EXPECT_FALSE(none.savePng((dir / "empty-picture.png").string()));
    EXPECT_FALSE(fs::exists(dir / "empty-picture.png"));
}

// Pictures asked for ahead come out as if loaded when shown; bad and missing ones are reported only when
// they are asked for, once, as before; asking twice or for a loaded picture starts nothing.
TEST_F(TextureLoadTest, PicturesAskedForAheadComeOutTheSameAndBadOnesAreReportedWhenShown) {
    cftest::LogCapture logs;
    cache().prefetch({"good.png", "garbage.png", "truncated.png", "missing.png", "good.png"});
    EXPECT_EQ(cache().pendingCount(), 3u);  // the missing file is passed over
    EXPECT_TRUE(logs.errors.empty());

    cf::Texture* ahead = cache().addImage("good.png");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->getName(), "good.png");
    EXPECT_EQ(cache().pendingCount(), 2u);
    cf::TextureCache direct(director.getFileUtils());
    cf::Texture* loaded = direct.addImage("good.png");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(ahead->getWidth(), loaded->getWidth());
    ASSERT_EQ(ahead->getHeight(), loaded->getHeight());
    EXPECT_EQ(std::vector<uint8_t>(ahead->pixels(), ahead->pixels() + 3 * 2 * 4),
              std::vector<uint8_t>(loaded->pixels(), loaded->pixels() + 3 * 2 * 4));

    for (const char* bad : {"garbage.png", "truncated.png", "missing.png"}) {
        EXPECT_EQ(cache().addImage(bad), nullptr);
        EXPECT_EQ(cache().addImage(bad), nullptr);
        EXPECT_EQ(logs.errorsMentioning(bad), 1u) << bad;
    }
    EXPECT_EQ(cache().pendingCount(), 0u);
    cache().prefetch({"good.png"});  // loaded already
    EXPECT_EQ(cache().pendingCount(), 0u);

    // Dropping the cache with pictures still on their way waits for them and keeps nothing.
    cache().removeAllTextures();
    cache().prefetch({"good.png", "truncated.png"});
    cache().removeAllTextures();
    EXPECT_EQ(cache().pendingCount(), 0u);
    EXPECT_EQ(cache().size(), 0u);
}
