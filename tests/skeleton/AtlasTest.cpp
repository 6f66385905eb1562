// Atlas text: both syntaxes, rotated regions, pages, and malformed files.
#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "runtime/render/Texture.h"
#include "runtime/skeleton/RegionAttachment.h"

namespace cf {
namespace {

// kAtlas written in the older syntax: leading blank line, page fields at column 0, positional-looking keys.
const char* kOldAtlas = R"(
rig.png
size: 256,128
format: RGBA8888
filter: Linear,Linear
repeat: none
torso
  rotate: false
  xy: 0, 0
  size: 40, 20
  orig: 40, 20
  offset: 0, 0
  index: -1
sleeve
  rotate: false
  xy: 50, 0
  size: 20, 10
  orig: 40, 20
  offset: 8, 4
  index: -1
glove
  xy: 80, 0
  size: 8, 8
flag
  rotate: true
  xy: 100, 10
  size: 30, 60
  orig: 30, 60
  offset: 0, 0
  index: -1
)";

// Each parse is checked against the same table of literal numbers rather than against the other
// parse, so a mistake made alike for both syntaxes still shows up.
TEST(Atlas, BothSyntaxesGiveTheSameRegions) {
    auto fresh = test::parseAtlas(test::kAtlas);
    auto old = test::parseAtlas(kOldAtlas);
    ASSERT_TRUE(fresh && old);
    for (const auto* atlas : {fresh.get(), old.get()}) {
        // The counts are fatal checks because element 0 is read straight after.
        ASSERT_EQ(atlas->getPages().size(), 1u);
        const AtlasPage& page = *atlas->getPages()[0];
        EXPECT_EQ(page.name, "rig.png");
        EXPECT_EQ(page.width, 256);
        EXPECT_EQ(page.height, 128);
        ASSERT_EQ(atlas->getRegions().size(), 4u);
    }
    struct Expect {
        const char* name;
        int x, y, w, h, ox, oy, ow, oh, degrees;
    };
    // Width and height are the displayed size, so the flag stays 30 x 60 although it is stored
    // turned. Its "rotate: 90" in one text and "rotate: true" in the other must both give 90
    // degrees. The sleeve's single "offsets: 8, 4, 40, 20" line must match the older pair "offset:
    // 8, 4" and "orig: 40, 20".
    const Expect table[] = {
        {"torso", 0, 0, 40, 20, 0, 0, 40, 20, 0},
        {"sleeve", 50, 0, 20, 10, 8, 4, 40, 20, 0},
        {"glove", 80, 0, 8, 8, 0, 0, 8, 8, 0},  // no orig/offsets: the packed size is the original
        {"flag", 100, 10, 30, 60, 0, 0, 30, 60, 90},
    };
    for (const Expect& e : table) {
        for (const auto* atlas : {fresh.get(), old.get()}) {
            SCOPED_TRACE(std::string(e.name) + (atlas == old.get() ? " (old syntax)" : " (new syntax)"));
            const AtlasRegion* r = atlas->findRegion(e.name);
            ASSERT_TRUE(r);
            // Pointer identity matters here: the region refers to the page object held by its own
            // atlas, not to an equal copy.
            EXPECT_EQ(r->page, atlas->getPages()[0].get());
            EXPECT_EQ(r->x, e.x);
            EXPECT_EQ(r->y, e.y);
            EXPECT_EQ(r->width, e.w);
            EXPECT_EQ(r->height, e.h);
            EXPECT_EQ(r->offsetX, e.ox);
            EXPECT_EQ(r->offsetY, e.oy);
            EXPECT_EQ(r->originalWidth, e.ow);
            EXPECT_EQ(r->originalHeight, e.oh);
            EXPECT_EQ(r->degrees, e.degrees);
        }
    }
}

TEST(Atlas, RotatedRegionSwapsItsPageRectangleAndCornerTexcoords) {
    auto atlas = test::parseAtlas(test::kAtlas);
    const AtlasRegion* flag = atlas->findRegion("flag");
    ASSERT_TRUE(flag && flag->isRotated());
    // Displayed 30 x 60, so the page holds 60 wide and 30 tall.
    EXPECT_FLOAT_EQ(flag->u, 100.0f / 256);
    EXPECT_FLOAT_EQ(flag->v, 10.0f / 128);
    // The turned region takes its height along u: 100 + 60 = 160. Along v it takes its width: 10 +
    // 30 = 40.
    EXPECT_FLOAT_EQ(flag->u2, 160.0f / 256);
    EXPECT_FLOAT_EQ(flag->v2, 40.0f / 128);

    RegionAttachment att("flag");
    // This shared_ptr form points at the region but shares ownership of the atlas, because the
    // region has no owner count of its own.
    att.setRegion(std::shared_ptr<const AtlasRegion>(atlas, flag));
    const float* uv = att.getUVs();
    // The image's bottom-left lies at the page rectangle's bottom-right, its top-left at the bottom-left.
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BL], flag->u2);
    // Each corner constant is the index of u, with v one place after it. Going BL, TL, TR, BR, the
    // page pixels read (160, 40), (100, 40), (100, 10), (160, 10).
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BL + 1], flag->v2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TL], flag->u);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TL + 1], flag->v2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TR], flag->u);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::TR + 1], flag->v);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BR], flag->u2);
    EXPECT_FLOAT_EQ(uv[RegionAttachment::BR + 1], flag->v);

    // An unturned region serves as the contrast: here the bottom left keeps the lower edge and the
    // top right keeps the right edge.
    RegionAttachment plain("torso");
    const AtlasRegion* torso = atlas->findRegion("torso");
    plain.setRegion(std::shared_ptr<const AtlasRegion>(atlas, torso));
    EXPECT_FLOAT_EQ(plain.getUVs()[RegionAttachment::BL + 1], 20.0f / 128);  // v grows downwards
    EXPECT_FLOAT_EQ(plain.getUVs()[RegionAttachment::TR], 40.0f / 256);
}

TEST(Atlas, SeveralPagesHeaderLinesAndTextureSize) {
    const char* text =
        "version: 4.1\n"  // file-header line before the first page
        "a.png\n  size: 64, 64\nred\n  bounds: 0, 0, 16, 16\n\n"
        "b.png\n  size: 64, 64\n  pma: true\nblue\n  bounds: 16, 16, 16, 16\n  weird: 1, 2\n";
    // Records the pages in the order the callback is given them, which also proves that the
    // version line did not become a page.
    std::vector<std::string> asked;
    std::string error;
    auto atlas = Atlas::parse(text, error, [&](const AtlasPage& page) -> RefPtr<Texture> {
        asked.push_back(page.name);
        // A null texture for a.png must not fail the parse; that page just has no picture.
        if (page.name != "b.png") return nullptr;
        EXPECT_TRUE(page.premultiplied) << "page flags are read before the picture is asked for";
        // The picture is 128 x 32 while the size line says 64 x 64, so both axes differ and the
        // checks below can tell which size was used.
        RefPtr<Texture> t(Texture::createEmpty(128, 32));
        return t;
    });
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(asked, (std::vector<std::string>{"a.png", "b.png"}));
    ASSERT_EQ(atlas->getPages().size(), 2u);
    EXPECT_EQ(atlas->findRegion("red")->page->name, "a.png");
    const AtlasRegion* blue = atlas->findRegion("blue");
    EXPECT_EQ(blue->page->name, "b.png");
    EXPECT_TRUE(blue->page->premultiplied);
    // The loaded image's size wins over the size line.
    EXPECT_EQ(blue->page->width, 128);
    // The region ends at 16 + 16 = 32 on both axes. That is 0.25 of the picture's width and all of
    // its height, whereas the 64 x 64 size line would give 0.5 for both.
    EXPECT_FLOAT_EQ(blue->u2, 32.0f / 128);
    EXPECT_FLOAT_EQ(blue->v2, 1.0f);
    EXPECT_FALSE(atlas->findRegion("green"));
}

TEST(Atlas, MalformedFilesSayWhatAndWhere) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"p.png\n  size: wide, 10\n", "line 2: bad page size"},
        {"p.png\nr\n  bounds: 1, 2, 3\n", "line 3: bad bounds of region r"},
        {"p.png\nr\n  bounds: 1, 2, -3, 4\n", "line 3: bad bounds of region r"},
        {"p.png\nr\n  xy: 1\n", "line 3: bad xy of region r"},
        {"p.png\nr\n  offsets: 0, 0, x, 4\n", "line 3: bad offsets of region r"},
        {"p.png\nr\n  rotate: sideways\n", "line 3: bad rotate of region r"},
        {"p.png\nr\n  index: 99999999999\n", "line 3: bad index of region r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        EXPECT_FALSE(Atlas::parse(c.text, error));
        // The whole message is compared, so the wording, the line number and the region name are
        // all fixed by this table.
        EXPECT_EQ(error, c.reason);
    }
    std::string error;
    // The length must be given: "p.png\n" is 6 characters and the zero byte is the seventh, which
    // a string built from the bare literal would drop.
    std::string nul("p.png\n\0", 7);
    EXPECT_FALSE(Atlas::parse(nul, error));
    EXPECT_EQ(error, "not a text file");
}

}  // namespace
}  // namespace cf
