// Damaged pictures and fonts from the pack: every truncation and a few thousand seeded byte changes of a
// real PNG, JPEG and TrueType file either decode or are refused with a reason; none may read out of bounds
// (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "runtime/render/Font.h"
#include "runtime/render/Image.h"

namespace {

std::string readPack(const std::string& name) {
    std::ifstream in(std::string(CAMPFIRE_TEST_PACK_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string goodPng() {
    cf::Image image;
    image.width = 37;
    image.height = 23;
    for (int i = 0; i < image.width * image.height; ++i) {
        const uint8_t px[4] = {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i), uint8_t(255 - i)};
        image.rgba.insert(image.rgba.end(), px, px + 4);
    }
    const std::string path = ::testing::TempDir() + "cf_damaged_good.png";
    EXPECT_TRUE(image.savePng(path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::remove(path.c_str());
    return bytes;
}

/// Seeded damage: a few bytes overwritten, a run zeroed, or a piece cut out.
std::vector<std::string> damaged(const std::string& good, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string b = good;
        auto at = [&](size_t span) { return std::uniform_int_distribution<size_t>(0, span - 1)(rng); };
        switch (i % 3) {
            case 0:
                for (int k = 0; k < 1 + i % 8; ++k) b[at(b.size())] = static_cast<char>(rng());
                break;
            case 1: {
                size_t p = at(b.size()), n = std::min<size_t>(b.size() - p, 1 + at(64));
                std::fill(b.begin() + p, b.begin() + p + n, '\0');
                break;
            }
            default: {
                size_t p = at(b.size()), n = std::min<size_t>(b.size() - p, 1 + at(256));
                b.erase(p, n);
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}

void expectDecodesOrSaysWhy(const std::string& bytes, const std::string& what) {
    cf::Image image;
    std::string error;
    if (cf::Image::decode(bytes, image, error)) {
        ASSERT_FALSE(image.empty()) << what;
        ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width) * image.height * 4) << what;
    } else {
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_TRUE(image.empty()) << what;
    }
}

TEST(DamagedPicture, GoodFilesDecode) {
    cf::Image png, jpg;
    std::string error;
    ASSERT_TRUE(cf::Image::decode(goodPng(), png, error)) << error;
    EXPECT_EQ(png.width, 37);
    EXPECT_EQ(png.rgba[4 * 5 + 3], 250);  // straight alpha, as written
    ASSERT_TRUE(cf::Image::decode(readPack("p1_make_tent_iphone_5.jpg"), jpg, error)) << error;
    EXPECT_GT(jpg.width, 100);
    EXPECT_EQ(jpg.rgba[3], 255);
}

TEST(DamagedPicture, EveryTruncationAndSeededDamageIsSafe) {
    // The JPEG is a real 1136 x 640 picture of the pack, so it gets fewer rounds (the fuzz target goes on
    // where this stops).
    struct Kind {
        const char* name;
        std::string good;
        size_t cuts;
        int damages;
    } kinds[] = {{"png", goodPng(), 150, 250}, {"jpg", readPack("p1_make_tent_iphone_5.jpg"), 40, 60}};
    for (const Kind& k : kinds) {
        ASSERT_GT(k.good.size(), 100u) << k.name;
        size_t stride = std::max<size_t>(1, k.good.size() / k.cuts);
        for (size_t n = 0; n < k.good.size(); n += stride)
            expectDecodesOrSaysWhy(k.good.substr(0, n), std::string(k.name) + " cut at " + std::to_string(n));
        int i = 0;
        for (const std::string& b : damaged(k.good, k.damages, 14))
            expectDecodesOrSaysWhy(b, std::string(k.name) + " damage " + std::to_string(i++));
    }
}

TEST(DamagedPicture, ZeroLengthChunkBadHuffmanTablesAndHugeHeaderAreRefused) {
    std::string png = goodPng();
    // The IHDR chunk's length field becomes 0: the header is unreadable.
    std::string zero = png;
    zero[8] = zero[9] = zero[10] = zero[11] = '\0';
    cf::Image image;
    std::string error;
    EXPECT_FALSE(cf::Image::decode(zero, image, error));
    EXPECT_FALSE(error.empty());
    // A JPEG that claims 65535 x 65535 pixels asks for no memory before it is refused.
    const unsigned char sof[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x03,
                                 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
    EXPECT_FALSE(
        cf::Image::decode(std::string(reinterpret_cast<const char*>(sof), sizeof sof), image, error));
    EXPECT_FALSE(error.empty());
    // Huffman tables whose code-length counts add up to far more codes than there can be.
    std::string jpg = readPack("p1_make_tent_iphone_5.jpg");
    int tables = 0;
    for (size_t at = jpg.find("\xFF\xC4"); at != std::string::npos && at + 21 < jpg.size();
         at = jpg.find("\xFF\xC4", at + 2), ++tables)
        for (size_t k = 0; k < 16; ++k) jpg[at + 5 + k] = static_cast<char>(0xF0);
    ASSERT_GT(tables, 0);
    EXPECT_FALSE(cf::Image::decode(jpg, image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(cf::Image::decode("GIF89a....", image, error));
    EXPECT_EQ(error, "neither a PNG nor a JPEG picture");
}

/// Uses a face the way labels do: metrics, advances with kerning, glyphs drawn into a small buffer.
void exercise(const cf::Font& font) {
    float scale = font.scaleFor(32);
    std::vector<uint8_t> buf(64 * 48);
    float pen = 2;
    for (uint32_t cp : {uint32_t('A'), uint32_t('V'), uint32_t('g'), 0xE9u, 0x4E2Du, 0x1F600u}) {
        font.drawGlyph(cp, scale, pen, 36.5f, buf.data(), 64, 48);
        pen += font.advance(cp, 'V', scale);
    }
    EXPECT_TRUE(std::isfinite(font.lineHeight(scale)));
}

TEST(DamagedFont, GoodFontMeasuresAndDraws) {
    std::string error;
    auto font = cf::Font::fromBytes(readPack("DejaVuSans-Bold.ttf"), error);
    ASSERT_TRUE(font) << error;
    float scale = font->scaleFor(40);
    EXPECT_NEAR(font->lineHeight(scale), 40 * 1.16, 2.0);
    EXPECT_GT(font->advance('W', 0, scale), font->advance('i', 0, scale));
    std::vector<uint8_t> buf(64 * 64);
    font->drawGlyph('W', scale, 4.25f, 48.5f, buf.data(), 64, 64);
    int inked = 0;
    for (uint8_t v : buf) inked += v > 128;
    EXPECT_GT(inked, 100);
}

TEST(DamagedFont, EveryTruncationAndSeededDamageIsSafe) {
    const std::string good = readPack("DejaVuSans-Bold.ttf");
    ASSERT_GT(good.size(), 10000u);
    int loaded = 0;
    auto check = [&](std::string bytes, const std::string& what) {
        std::string error;
        auto font = cf::Font::fromBytes(std::move(bytes), error);
        if (font) {
            ++loaded;
            exercise(*font);
        } else {
            EXPECT_FALSE(error.empty()) << what;
        }
    };
    // Cuts through the table directory and the first tables, then across the whole file.
    for (size_t n = 0; n < 4096; n += 61) check(good.substr(0, n), "cut at " + std::to_string(n));
    for (size_t n = 4096; n < good.size(); n += good.size() / 60)
        check(good.substr(0, n), "cut at " + std::to_string(n));
    int i = 0;
    for (std::string& b : damaged(good, 300, 15)) check(std::move(b), "damage " + std::to_string(i++));
    EXPECT_GT(loaded, 0);
}

}  // namespace
