/*
 * Checks labels by what they render: text is laid out into a texture, and the tests measure its
 * inked area, content size, line count and render count. The fixture gives each test a temporary
 * asset folder with a small font table, points a Director's file lookup at it and collects log
 * lines. The font library and the log sink are shared by the whole process, so both are reset or
 * restored around each test. The tests cover alignment, wrapping, when a label renders again,
 * fallback fonts, UTF-8 decoding and extreme sizes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/base/Log.h"
#include "runtime/render/Font.h"
#include "runtime/render/Label.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/scene/Director.h"

using namespace cf;

namespace {

const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An asset folder with a font table naming one font, "Body" -> body.ttf (a copy of DejaVu Sans).
class LabelTest : public ::testing::Test {
  protected:
    // The folder and its files are complete before the search path is set and the font library
    // reset, so no lookup can meet a half-built folder or a font kept from an earlier test.
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, which works because TearDown removes the folder; copy_file would throw
        // if body.ttf were still there.
        dir_ = std::filesystem::temp_directory_path() / ("cf_label_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::copy_file(kSystemFont, dir_ / "body.ttf");
        // The temporary stream closes at the end of this statement, so the table is on disk before
        // anything reads it. The last line has no tab, and the "Body" entry must work in spite of
        // it.
        std::ofstream(dir_ / "fonttable.txt") << "# name<TAB>file\nBody\tbody.ttf\nbroken line\n";
        director_.getFileUtils().setSearchPaths({dir_.string()});
        FontLibrary::shared().reset();
        // The sink captures this fixture, so it must be replaced by the previous one before the
        // fixture is destroyed.
        prev_ = Log::setSink([this](LogLevel, const std::string& t) { log_.push_back(t); });
    }
    void TearDown() override {
        Log::setSink(prev_);
        FontLibrary::shared().reset();
        AutoreleasePool::drain();
        std::filesystem::remove_all(dir_);
    }
    // Columns and rows of the label texture holding ink (alpha > 64): [x0, x1) x [y0, y1), rows top-down.
    struct Ink {
        // The starting values mean no ink: the first inked pixel replaces all four, and without
        // one the width x1 - x0 is negative, which fails the width check in the alignment test.
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    };
    static Ink inkOf(const Label* l) {
        Ink k;
        const Texture* t = l->getTexture();
        if (!t) return k;
        for (int y = 0; y < t->getHeight(); ++y)
            for (int x = 0; x < t->getWidth(); ++x)
                if (t->pixels()[(y * t->getWidth() + x) * 4 + 3] > 64) {
                    k.x0 = std::min(k.x0, x);
                    // One past the pixel, as the end is exclusive: ink in column 5 alone gives x0
                    // = 5 and x1 = 6, a width of 1.
                    k.x1 = std::max(k.x1, x + 1);
                    k.y0 = std::min(k.y0, y);
                    k.y1 = std::max(k.y1, y + 1);
                }
        return k;
    }

    Director director_;
    std::filesystem::path dir_;
    LogSink prev_;
    std::vector<std::string> log_;
};

}  // namespace

TEST_F(LabelTest, TextSitsInsideItsBoxWithTheAlignment) {
    const Size box(300, 60);
    Label* left = Label::create("Camp", "Body", 24, box, TextAlignment::Left);
    Label* centre = Label::create("Camp", "Body", 24, box, TextAlignment::Center);
    Label* right = Label::create("Camp", "Body", 24, box, TextAlignment::Right);
    for (Label* l : {left, centre, right}) {
        EXPECT_EQ(l->getContentSize(), box);
        ASSERT_EQ(l->getTexture()->getWidth(), 300);
        Ink k = inkOf(l);
        EXPECT_GE(k.x0, 0);
        EXPECT_LE(k.x1, 300);
        EXPECT_LT(k.y1, 40);  // top-aligned: one 24-point line in the upper part of the box
        EXPECT_GT(k.x1 - k.x0, 40);
    }
    Ink l = inkOf(left), c = inkOf(centre), r = inkOf(right);
    // The limits leave a few pixels for the space a glyph keeps at its sides; the centred ink is
    // measured by its midpoint, half of 300.
    EXPECT_LE(l.x0, 3);
    EXPECT_GE(r.x1, 296);
    EXPECT_NEAR((c.x0 + c.x1) / 2.0, 150, 3);
    EXPECT_EQ(l.x1 - l.x0, r.x1 - r.x0);  // the same ink, moved
}

TEST_F(LabelTest, LongTextWrapsAtSpacesWithinTheWidth) {
    Label* one = Label::create("a tent by the lake", "Body", 20);
    EXPECT_EQ(one->getLineCount(), 1);
    // A height of 0 leaves the height to the text, so three or more lines must come out over 2.5
    // times as tall as the single one.
    Label* wrapped = Label::create("a tent by the lake", "Body", 20, Size(80, 0), TextAlignment::Left);
    EXPECT_GE(wrapped->getLineCount(), 3);
    EXPECT_EQ(wrapped->getContentSize().width, 80);
    EXPECT_GT(wrapped->getContentSize().height, one->getContentSize().height * 2.5f);
    EXPECT_LE(inkOf(wrapped).x1, 80);
    Label* word = Label::create("marshmallows", "Body", 20, Size(40, 0), TextAlignment::Left);
    EXPECT_GE(word->getLineCount(), 2);  // a word wider than a line breaks inside
    // Each newline ends a line even when nothing stands on it: "one", "two", an empty line and
    // "four" make 4.
    Label* lines = Label::create("one\ntwo\n\nfour", "Body", 20);
    EXPECT_EQ(lines->getLineCount(), 4);
}

TEST_F(LabelTest, RebuildsOnlyWhenTheLookChanges) {
    Label* l = Label::create("Score: 1", "Body", 30);
    int n = l->getRenderCount();
    Size s = l->getContentSize();
    // Setting an equal string or size must not render again, and neither must colour or opacity,
    // which therefore cannot be baked into the texture.
    l->setString("Score: 1");
    l->setColor({255, 0, 0});
    l->setOpacity(100);
    l->setFontSize(30);
    EXPECT_EQ(l->getRenderCount(), n);
    l->setString("Score: 12");
    EXPECT_EQ(l->getRenderCount(), n + 1);
    EXPECT_GT(l->getContentSize().width, s.width);
    l->setFontSize(60);
    EXPECT_EQ(l->getRenderCount(), n + 2);
    EXPECT_GT(l->getContentSize().height, s.height * 1.8f);
    l->setDimensions(Size(500, 100));
    EXPECT_EQ(l->getContentSize(), Size(500, 100));
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 500);  // an empty label keeps its box
    Json d = l->dump();
    ASSERT_NE(d.find("text"), nullptr);
    EXPECT_EQ(d.find("text")->asString(), "");
}

TEST_F(LabelTest, UnknownFontsAndMissingTablesFallBackWithOneLogLine) {
    Label* a = Label::create("Hi", "NoSuchFont", 20);
    EXPECT_GT(a->getContentSize().width, 5);
    // Counted after the first label, so the second one with the same unknown name shows whether
    // the message repeats.
    size_t lines = log_.size();
    EXPECT_GE(lines, 1u);
    Label::create("Hi", "NoSuchFont", 20);
    EXPECT_EQ(log_.size(), lines);  // once per name

    std::filesystem::remove(dir_ / "fonttable.txt");
    // Without the reset the library could still answer from the table it read before the file was
    // removed.
    FontLibrary::shared().reset();
    Label* b = Label::create("Hi", "Body", 20);
    EXPECT_GT(b->getContentSize().width, 5);  // the system font
}

TEST_F(LabelTest, Utf8TextRendersAndBadBytesAreReplaced) {
    // Two and three byte sequences: C3 A9 carries the bits 3 and 0x29, giving 3 * 64 + 0x29 =
    // 0xE9.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x98\xBA"), (std::vector<uint32_t>{'a', 0xE9, 0x263A}));
    EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // C0 AF would spell "/" in two bytes where one is enough; each byte is replaced on its own,
    // hence two marks.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));  // overlong
    Label* l = Label::create("\xC3\xA9t\xC3\xA9 \xFF", "Body", 24);
    EXPECT_GT(inkOf(l).x1, 20);
}

TEST_F(LabelTest, AbsurdSizesStayBounded) {
    Label* big = Label::create("Hi", "Body", 100000);
    ASSERT_NE(big->getTexture(), nullptr);
    EXPECT_LE(big->getTexture()->getWidth(), 4096);
    EXPECT_LE(big->getTexture()->getHeight(), 4096);
    // A negative size still yields a label, only one without a texture, so callers have to expect
    // null from getTexture().
    Label* none = Label::create("Hi", "Body", -3);
    EXPECT_EQ(none->getTexture(), nullptr);
    // Unlike the oversized label, which is held to 4096 a side, a render texture this wide is
    // refused outright.
    EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
}
