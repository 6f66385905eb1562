// Level 11's rules: entering stores the progress, one drawing at random, the palette and its colours,
// painting along the finger (red before any palette tap), the eraser, strokes from the palette, the cheering
// prompt for long strokes, the palette rebuilt after every stroke, wide phones.
#include <gtest/gtest.h>

#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/MenuTouchDown.h"
#include "game/components/SettingPanel.h"
#include "game/levels/phase14_sketchView.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/PaintingChild.h"

using levels_test::LevelSession;
using levels_test::PaintingChild;

namespace {

// The spaces before the extension belong to the file names. They are compared exactly, so tidying
// them here would make the counts come out as 0.
const std::set<std::string> kOpeningPrompts{"let's make the sketch choose your favorite color.mp3",
                                            "color the objects .mp3", "color the pictures .mp3",
                                            "it's painting time .mp3"};
const std::set<std::string> kCheers{"good choice .mp3", "great color.mp3", "hmm you did a great job .mp3",
                                    "looking so beautiful .mp3", "nice 1 .mp3"};

// A set holds a name once at most, so each effect played since the mark adds 0 or 1.
size_t heard(LevelSession& s, const std::set<std::string>& files, size_t from) {
    size_t n = 0;
    for (const std::string& f : s.effects(from)) n += files.count(f);
    return n;
}

// The alpha test tells paint from bare canvas, whose alpha is 0. The tolerance of 3 per channel
// allows for rounding when stamps are blended.
bool painted(const std::array<int, 4>& p, cf::Color3B c) {
    return p[3] > 200 && std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
}

TEST(SketchPad, EnteringStoresTheProgressShowsOneDrawingAndPrompts) {
    LevelSession s("sketch-enter");
    const size_t start = s.mark();
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    // The last value stored since the start counts, whatever was stored before it on the way in.
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq, start).back(), 12);
    EXPECT_EQ(s.state().Which_Level, 11);
    int shown = 0;
    for (const cf::Sprite* sketch : level->sketches) shown += sketch->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // shownSketch counts from 1, the list from 0.
    EXPECT_TRUE(level->sketches[level->shownSketch - 1]->isVisible());
    EXPECT_EQ(level->selectedTool, phase14_sketchView::kStartTool);
    EXPECT_EQ(level->brushStamp->getColor(), cf::Color3B(255, 0, 0));
    EXPECT_EQ(level->canvas->getTag(), phase14_sketchView::kCanvasTag);
    EXPECT_EQ(level->canvas->getZOrder(), phase14_sketchView::kCanvasZ);
    EXPECT_EQ(level->settingPanel()->getPosition(), cf::Vec2(880, 0));
    // The palette list is compared after 1.1 s, when it has reached its resting place.
    s.driver().wait(1.1);
    EXPECT_EQ(level->paletteList->getContentOffset(), phase14_sketchView::kPaletteOffset);
    s.driver().wait(0.5);
    EXPECT_EQ(heard(s, kOpeningPrompts, start), 1u);

    // Every drawing comes up under some seed.
    std::set<int> drawings;
    // A drawing is chosen when the level opens, so each seed needs a new session. The loop ends as
    // soon as five different drawings have come up, and forty seeds are the limit.
    for (uint64_t seed = 1; seed <= 40 && drawings.size() < 5; ++seed) {
        LevelSession other("sketch-drawings", seed);
        auto* l = other.open<phase14_sketchView>();
        ASSERT_NE(l, nullptr);
        drawings.insert(l->shownSketch);
    }
    EXPECT_EQ(drawings.size(), 5u);
}

TEST(SketchPad, PaletteButtonsChooseTheirColourOrTheEraser) {
    LevelSession s("sketch-palette");
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    // Eleven buttons from the eraser at the bottom to red at the top, 80 units apart.
    for (int i = 0; i < phase14_sketchView::kPaletteButtons; ++i) {
        MenuTouchDown* menu = level->paletteMenus[i];
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition(), cf::Vec2(140, 48 + 80.0f * static_cast<float>(i)));
        // Index and tag run in opposite directions: index 10 at the top is tag 1001, index 1 is
        // tag 1010, and index 0 is the eraser with a tag of its own.
        EXPECT_EQ(menu->getChildren().front()->getTag(), i == 0 ? phase14_sketchView::kEraserTag : 1011 - i);
    }
    // In the order of the tags: tag 1001 is entry 0, tag 1010 entry 9.
    const cf::Color3B colours[10] = {{255, 0, 0},    {255, 215, 0},  {255, 140, 0},  {30, 144, 255},
                                     {0, 128, 0},    {60, 179, 113}, {65, 105, 225}, {106, 90, 205},
                                     {153, 50, 204}, {139, 69, 19}};
    for (int32_t tag = 1001; tag <= 1010; ++tag) {
        const size_t before = s.mark();
        cf::Node* button = level->paletteMenus[1011 - tag]->getChildren().front();
        // The handler is called directly, so the list need not be scrolled until the button can be
        // touched.
        level->brush_Touch(button);
        EXPECT_EQ(level->selectedTool, tag);
        EXPECT_EQ(level->brushStamp->getColor(), colours[tag - 1001]) << tag;
        // The tip of the button shows the same colour.
        EXPECT_EQ(button->getChildren().back()->getColor(), colours[tag - 1001]) << tag;
        EXPECT_EQ(s.effects(before), (std::vector<std::string>{"color touch tap.mp3"}));
        EXPECT_GT(level->paletteMenus[1011 - tag]->getNumberOfRunningActions(), 0u);
    }
    // Ten colours have been chosen by now and none of them may count as the eraser.
    EXPECT_FALSE(level->eraserChosen);
    level->brush_Touch(level->paletteMenus[0]->getChildren().front());
    EXPECT_EQ(level->selectedTool, phase14_sketchView::kEraserTag);
    EXPECT_TRUE(level->eraserChosen);
    // Entry 9 is the colour the loop chose last.
    EXPECT_EQ(level->brushStamp->getColor(), colours[9]) << "the eraser leaves the brush colour alone";
}

// Stamps are laid along the whole way between two move events, not just where the events are. The
// path is therefore closed however fast the finger goes.
TEST(SketchPad, PaintsRedBeforeAnyPaletteTapAlongTheWholePath) {
    LevelSession s("sketch-red");
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    PaintingChild child(s);
    // A fast stroke: few move events, far apart; the stamps still fill the whole line.
    child.paint({300, 200}, {900, 500}, 0.1);
    const cf::Image canvas = child.canvasImage();
    // Samples the path about every 34 units, from the first touch towards the end.
    for (float t = 0; t <= 1.0f; t += 0.05f) {
        const cf::Vec2 p = cf::Vec2{300, 200} + (cf::Vec2{900, 500} - cf::Vec2{300, 200}) * t;
        EXPECT_TRUE(painted(PaintingChild::pixel(canvas, p.x, p.y), {255, 0, 0})) << p.x << "," << p.y;
    }
    // At x 600 the stroke passes at y 350, so this point lies 150 below it. The next one lies 300
    // above the stroke's start.
    EXPECT_EQ(PaintingChild::pixel(canvas, 600, 200)[3], 0) << "nothing off the path";
    EXPECT_EQ(PaintingChild::pixel(canvas, 300, 500)[3], 0) << "nothing off the path";

    // A finger that moves without travelling still leaves one stamp, where it is.
    s.driver().down(0, 700, 150);
    s.driver().step();
    // The same point as the touch before: the distance is zero, and a stamp has to be left all the
    // same.
    s.driver().move(0, 700, 150);
    s.driver().step();
    s.driver().up(0, 700, 150);
    s.driver().step();
    EXPECT_TRUE(painted(PaintingChild::pixel(child.canvasImage(), 700, 150), {255, 0, 0}));
}

// Paint lives on a canvas of its own, apart from the drawing and the paper. Erasing takes the
// canvas back to transparent, and the screen must then look as it did before any paint.
TEST(SketchPad, TheEraserClearsPaintButNeverTheDrawingOrThePaper) {
    LevelSession s("sketch-eraser", 3);
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    PaintingChild child(s);
    // The reference picture is taken after the opening movements, otherwise they would show up as
    // differences later.
    s.driver().wait(1.2);
    const cf::Image before = child.screen();

    // Tag 1004 is found at index 7.
    level->brush_Touch(level->paletteMenus[1011 - 1004]->getChildren().front());  // blue
    child.paint({250, 400}, {950, 400}, 1.0);
    // This second stroke is the control: the real eraser does not go over it, so it must survive
    // to the end.
    child.paint({250, 300}, {950, 300}, 1.0);
    const cf::Image paintedScreen = child.screen();
    for (float x = 260; x < 940; x += 20)
        EXPECT_TRUE(painted(PaintingChild::pixel(child.canvasImage(), x, 400), {30, 144, 255})) << x;
    EXPECT_NE(PaintingChild::pixel(paintedScreen, 600, 400), PaintingChild::pixel(before, 600, 400));

    // The eraser before it was tapped paints nothing; once tapped, it clears along its path.
    level->selectedTool = phase14_sketchView::kEraserTag;
    child.paint({250, 300}, {950, 300}, 1.0);
    EXPECT_TRUE(painted(PaintingChild::pixel(child.canvasImage(), 600, 300), {30, 144, 255}));
    level->brush_Touch(level->paletteMenus[0]->getChildren().front());
    child.paint({250, 400}, {950, 400}, 1.0);
    const cf::Image canvas = child.canvasImage();
    const cf::Image erased = child.screen();
    // Stays 20 units inside both ends of the stroke, away from the edge of the last stamps.
    for (float x = 270; x < 930; x += 10) {
        EXPECT_EQ(PaintingChild::pixel(canvas, x, 400)[3], 0) << x;
        // The paper and the drawing's lines show as they did before any paint.
        const auto now = PaintingChild::pixel(erased, x, 400);
        const auto then = PaintingChild::pixel(before, x, 400);
        // Compares red, green and blue on the screen; alpha is checked on the canvas above.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(now[c], then[c], 2) << x;
    }
    // The other stroke is untouched.
    EXPECT_TRUE(painted(PaintingChild::pixel(canvas, 600, 300), {30, 144, 255}));
}

TEST(SketchPad, AStrokeFromThePalettePaintsOnlyOnceItLeavesTheBoard) {
    LevelSession s("sketch-from-palette");
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    s.driver().wait(1.2);
    SettingPanel* panel = level->settingPanel();
    // Kept just for comparing addresses after the stroke, when a new list has taken its place.
    cf::ScrollView* firstList = level->paletteList;

    // The finger starts on the board and moves along it: nothing is painted, the palette stays.
    s.driver().down(0, 60, 420);
    s.driver().step();
    // Steps of 10 units with a frame each, so the finger is seen on the board the whole way.
    for (float x = 70; x <= 200; x += 10) {
        s.driver().move(0, x, 420);
        s.driver().step();
    }
    PaintingChild child(s);
    EXPECT_EQ(PaintingChild::pixel(child.canvasImage(), 150, 420)[3], 0);
    EXPECT_TRUE(level->palettePanel->isVisible());
    EXPECT_TRUE(panel->settingItem->isVisible());
    // Out on the paper: paint, and the palette and the gear make way.
    for (float x = 240; x <= 600; x += 10) {
        s.driver().move(0, x, 420);
        s.driver().step();
    }
    const cf::Image canvas = child.canvasImage();
    // The part of the stroke on the board stays bare even after the finger has left it: leaving
    // does not fill in the way it came.
    EXPECT_EQ(PaintingChild::pixel(canvas, 150, 420)[3], 0);
    // Checked from x 260, a little beyond the first point off the board at 240.
    for (float x = 260; x <= 600; x += 20)
        EXPECT_TRUE(painted(PaintingChild::pixel(canvas, x, 420), {255, 0, 0})) << x;
    EXPECT_FALSE(level->palettePanel->isVisible());
    EXPECT_FALSE(level->paletteList->isVisible());
    EXPECT_FALSE(panel->settingItem->isVisible());

    // The stroke ends: the board and the gear come back, with a new list at its first place.
    s.driver().up(0, 600, 420);
    // The finger going up is what brings back the board and the gear and builds the new list.
    s.driver().step();
    EXPECT_TRUE(level->palettePanel->isVisible());
    EXPECT_EQ(level->palettePanel->getScaleX(), 1.2f);
    EXPECT_TRUE(panel->settingItem->isVisible());
    EXPECT_NE(level->paletteList, firstList);
    EXPECT_TRUE(level->paletteList->isVisible());
    // The new list gets one more frame before its offset is compared.
    s.driver().step();
    EXPECT_EQ(level->paletteList->getContentOffset(), phase14_sketchView::kPaletteOffset);
    EXPECT_EQ(level->paletteList->getContainer()->getChildrenCount(), 11u);
    // Rebuilding the list does not choose a tool: the next stroke goes on with the same one.
    EXPECT_EQ(level->selectedTool, phase14_sketchView::kStartTool) << "the tool stays";
}

// Strokes of 1.5 s and 2.5 s lie on either side of the limit. The long one is cheered by the time
// the finger is up, and waiting longer brings no second cheer.
TEST(SketchPad, OnlyAStrokeOfTwoSecondsOrMoreCheers) {
    LevelSession s("sketch-cheer");
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    PaintingChild child(s);
    // Leaves the opening prompt time to finish, so that it cannot get mixed up with the cheers.
    s.driver().wait(2.0);  // the opening prompt is over
    size_t before = s.mark();
    child.paint({250, 600}, {950, 600}, 1.5);
    s.driver().wait(1.0);
    EXPECT_EQ(heard(s, kCheers, before), 0u);
    EXPECT_FALSE(level->promptArmed);

    before = s.mark();
    child.paint({250, 500}, {950, 500}, 2.5);
    EXPECT_EQ(heard(s, kCheers, before), 1u);
    s.driver().wait(1.0);
    EXPECT_EQ(heard(s, kCheers, before), 1u) << "one cheer per stroke";

    // The eraser never cheers.
    level->brush_Touch(level->paletteMenus[0]->getChildren().front());
    before = s.mark();
    // The same path and duration that earned a cheer with the brush.
    child.paint({250, 500}, {950, 500}, 2.5);
    EXPECT_EQ(heard(s, kCheers, before), 0u);
}

// The layer and its panels stand further right on a wide screen, yet the paint has to appear at
// the finger's own place.
TEST(SketchPad, WidePhonesPaintUnderTheFinger) {
    LevelSession s("sketch-wide", 7, {1136, 640});
    auto* level = s.open<phase14_sketchView>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->settingPanel()->getPosition(), cf::Vec2(968, 0));
    EXPECT_EQ(level->palettePanel->getPosition(), cf::Vec2(59, 420));
    PaintingChild child(s);
    child.paint({400, 300}, {800, 300}, 0.5);
    const cf::Image canvas = child.canvasImage();
    // The samples come within 10 units of both ends of the stroke, so paint shifted sideways by
    // much more than the brush's width would leave one end bare.
    for (float x = 410; x <= 790; x += 20)
        EXPECT_TRUE(painted(PaintingChild::pixel(canvas, x, 300), {255, 0, 0})) << x;
}

}  // namespace
