// A child painting on the sketch pad from the title screen and sharing the picture, through touches alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/StoredKeys.h"
#include "game/components/SettingPanel.h"
#include "game/levels/phase14_sketchView.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Image.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/PaintingChild.h"

using levels_test::LevelSession;
using levels_test::PaintingChild;

namespace {

constexpr cf::Color3B kYellow{255, 215, 0};
constexpr cf::Color3B kGreen{0, 128, 0};

bool shows(const std::array<int, 4>& p, cf::Color3B c) {
    return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
}

bool dark(const std::array<int, 4>& p) {
    return p[0] < 110 && p[1] < 110 && p[2] < 110;
}

TEST(SketchPadChildren, PaintsWithTwoColoursErasesAndSharesThePicture) {
    LevelSession s("child11", 5);
    s.playFromTitle(11);
    auto* level = s.layer<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "phase14_sketchView"}));
    EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), 12);
    PaintingChild child(s);
    s.driver().wait(1.2);

    // Where the drawing has its lines, on the row the child will paint over and then erase.
    const float eraseY = 300;
    const cf::Image paper = child.screen();
    std::vector<float> lines;
    for (float x = 250; x <= 950; x += 1)
        if (dark(PaintingChild::pixel(paper, x, eraseY))) lines.push_back(x);
    ASSERT_FALSE(lines.empty()) << "drawing " << level->shownSketch << " has no line on y " << eraseY;

    // Yellow across the middle, green across the row to erase and a slanted green stroke.
    ASSERT_TRUE(child.choose(1002));
    child.paint({250, 500}, {950, 500}, 2.5);
    ASSERT_TRUE(child.choose(1005));
    EXPECT_EQ(level->brushStamp->getColor(), kGreen);
    child.paint({250, eraseY}, {950, eraseY}, 1.5);
    child.paint({300, 650}, {900, 150}, 1.5);
    const cf::Image paintedScreen = child.screen();
    for (float x : lines) ASSERT_TRUE(shows(PaintingChild::pixel(paintedScreen, x, eraseY), kGreen)) << x;

    // The eraser lies at the bottom of the palette: the child scrolls down to it and rubs the green row out.
    ASSERT_TRUE(child.choose(phase14_sketchView::kEraserTag));
    child.paint({250, eraseY}, {950, eraseY}, 1.5);
    s.driver().wait(0.5);
    s.screenshot("level11-painted.png");

    // The share button: gear, wait for the column to fold out and become active, share.
    SettingPanel* panel = level->settingPanel();
    const cf::Vec2 gear = levels_test::worldCentre(panel->settingItem);
    s.driver().tap(gear.x, gear.y);
    s.driver().wait(1.2);
    const size_t before = s.mark();
    const cf::Vec2 share = levels_test::worldCentre(panel->shareItem);
    s.driver().tap(share.x, share.y);
    s.driver().wait(0.2);
    ASSERT_EQ(s.count("file.written", SettingPanel::kShareFile, before), 1u);
    EXPECT_EQ(s.count("host.call", "SaveImageAndroidJNI", before), 1u);

    cf::Image shared;
    std::string bytes, error;
    ASSERT_TRUE(
        cf::readFileBytes((std::filesystem::path(s.dataDir()) / SettingPanel::kShareFile).string(), bytes));
    ASSERT_TRUE(cf::Image::decode(bytes, shared, error)) << error;
    ASSERT_EQ(shared.width, 1024);
    ASSERT_EQ(shared.height, 768);
    // The strokes are in the picture.
    for (float x = 270; x <= 930; x += 30) {
        if (std::abs(x - 480) < 30) continue;  // where the slanted green stroke crossed it
        EXPECT_TRUE(shows(PaintingChild::pixel(shared, x, 500), kYellow)) << x;
    }
    EXPECT_TRUE(shows(PaintingChild::pixel(shared, 600, 400), kGreen));
    // Where the eraser passed, the drawing's lines are intact and the paper is paper again.
    for (float x : lines) EXPECT_TRUE(dark(PaintingChild::pixel(shared, x, eraseY))) << x;
    for (float x = 270; x <= 930; x += 7) {
        const auto now = PaintingChild::pixel(shared, x, eraseY);
        const auto then = PaintingChild::pixel(paper, x, eraseY);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(now[c], then[c], 2) << x;
    }
    // Neither the palette board nor the palette is in the picture: the paper shows where they stand.
    const cf::Image after = child.screen();
    for (cf::Vec2 p : {cf::Vec2{100, 420}, cf::Vec2{20, 650}, cf::Vec2{160, 594}})
        EXPECT_NE(PaintingChild::pixel(after, p.x, p.y), PaintingChild::pixel(shared, p.x, p.y))
            << p.x << "," << p.y;

    // Nothing pauses here; the back key leaves for the level list.
    EXPECT_EQ(s.count("effects.pauseAll", "", before), 0u);
    s.driver().back();
    s.driver().wait(0.2);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
}

}  // namespace
