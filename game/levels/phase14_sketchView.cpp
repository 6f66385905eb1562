/*
 * Turns finger movement into paint by drawing a small stamp sprite over and over into a
 * transparent render texture that lies above the line drawing. brush_Touch stores the chosen tag
 * in selectedTool and tints the brush stamp; touchesMoved reads that tag and hands the travelled
 * segment to paintStroke. The palette is folded away to scale zero once a stroke reaches the
 * paper, and touchesEnded brings it back. Voice prompts pass through promptIndex, which has to be
 * set before audioSound runs, since playing clears it.
 */
#include "game/levels/phase14_sketchView.h"

#include <cmath>
#include <string>

#include "game/app/App.h"
#include "game/app/LevelProgress.h"
#include "game/components/MenuTouchDown.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

// z-orders in the level layer.
constexpr int kPaperZ = 0;
// One above kCanvasZ (14), so paint is drawn beneath the palette.
constexpr int kPaletteZ = 15;
// Behind the paper. A stamp stays at the last painted point after a stroke, so this order is what
// keeps the sprite itself out of sight between strokes.
constexpr int kStampZ = -1;

constexpr float kFirstPromptDelay = 1.5f;
constexpr float kPulseSeconds = 0.1f;
constexpr float kPaletteScrollSeconds = 1.0f;
constexpr float kPaletteRebuiltScrollSeconds = 0.01f;

/// Colours of the palette tags 1001-1010.
constexpr cf::Color3B kColours[phase14_sketchView::kColourCount] = {
    {255, 0, 0},    {255, 215, 0},  {255, 140, 0},  {30, 144, 255}, {0, 128, 0},
    {60, 179, 113}, {65, 105, 225}, {106, 90, 205}, {153, 50, 204}, {139, 69, 19}};

/// Prompts by promptIndex 1-9.
constexpr const char* kPrompts[10] = {nullptr,
                                      "let's make the sketch choose your favorite color.mp3",
                                      "color the objects .mp3",
                                      "color the pictures .mp3",
                                      "it's painting time .mp3",
                                      "good choice .mp3",
                                      "great color.mp3",
                                      "hmm you did a great job .mp3",
                                      "looking so beautiful .mp3",
                                      "nice 1 .mp3"};

}  // namespace

// Tag 1001 gives entry 0 and 1010 entry 9. A tag outside that range, such as kStartTool or the
// eraser's, falls back to red instead of reading past the table.
cf::Color3B phase14_sketchView::colourOf(int32_t tag) {
    if (tag < kFirstColourTag || tag >= kFirstColourTag + kColourCount) return kColours[0];
    return kColours[tag - kFirstColourTag];
}

bool phase14_sketchView::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    state().Which_Level = 11;
    // Coming here counts as having played the level.
    if (App* app = App::current()) unlockLevel(app->store(), levelNumber());
    promptArmed = false;
    eraserChosen = false;
    buildScene();
    displayRndmSketchPicture();
    // Gives 1 to 4, the opening prompts; touchesMoved picks from 5 to 9. A touch that ends before
    // the delay is over unschedules audioSound, and this prompt then stays silent.
    promptIndex = static_cast<int32_t>(randomValue() & 3u) + 1;
    scheduleOnce(&phase14_sketchView::audioSound, kFirstPromptDelay);
    selectedTool = kStartTool;
    return true;
}

void phase14_sketchView::buildScene() {
    const GameState& st = state();
    const float i5 = static_cast<float>(st.I5_Width);

    attachSettingPanel(state().btn_Sketchsetting_panel, kPanelZ, {880 + 2 * i5, 0});

    menu_layout::addSpriteXY(this, "phase14_BG_i_pad.png", {512, 384}, 1, 1, kPaperZ);
    menu_layout::addSpriteXY(this, "phase14_BG_i_pad.png", {512, 384}, 1, 1, kPaperZ);
    for (int n = 1; n <= kSketchCount; ++n) {
        // The drawings share the paper's z-order, so they have to be added after it to lie on top.
        sketches[n - 1] =
            menu_layout::addSpriteXY(this, cf::format("phase14_sketch_%d.png", n), {512, 384}, 1, 1, kPaperZ);
        sketches[n - 1]->setVisible(false);
    }

    palettePanel = menu_layout::addSpriteXY(this, "phase14_panel.png", {103 - i5, 420}, 1.2f, 1, kPaletteZ);
    buildPalette(kPaletteScrollSeconds);

    // The same picture as the brush at four times its scale (2 against 0.5), so one pass of the
    // eraser wipes a wider path than the brush paints.
    eraserStamp = menu_layout::addSpriteXY(this, "p1_fire1.png", {5454, 456645}, 2, 2, kStampZ);
    // Drawn into the canvas, it takes paint away where it covers: destination times (1 - its alpha).
    eraserStamp->setBlendFunc({cf::ZERO, cf::ONE_MINUS_SRC_ALPHA});
    brushStamp = menu_layout::addSpriteXY(this, "p1_fire1.png", {100000, 100000}, 0.5f, 0.5f, kStampZ);

    canvas = cf::RenderTexture::create(1024, 768);
    canvas->setPosition(designPoint(512, 384));
    canvas->setTag(kCanvasTag);
    // Fully transparent, so the drawing and the paper show through wherever no paint lies.
    canvas->clear(0, 0, 0, 0);
    addChild(canvas, kCanvasZ);

    brushStamp->setColor(colourOf(kFirstColourTag));
}

// Overwrites paletteList and paletteMenus without removing the old list from the scene. A caller
// that already has a list must detach it first, as touchesEnded does.
void phase14_sketchView::buildPalette(float seconds) {
    const float i5 = static_cast<float>(state().I5_Width);
    const float s = uniformScale();
    paletteList = cf::ScrollView::create({230, 445});
    paletteList->setDirection(cf::ScrollView::Direction::Vertical);
    paletteList->setContentSize({200, 900});
    paletteList->setPosition(designPoint(-35 - i5, 196));
    addChild(paletteList, kPaletteZ);

    for (int n = kPaletteButtons; n >= 1; --n) {
        cf::MenuItemImage* button = nullptr;
        if (n == kPaletteButtons) {
            button =
                cf::MenuItemImage::create("phase14_eraser.png", "", this, &phase14_sketchView::brush_Touch);
            button->setTag(kEraserTag);
        } else {
            const int32_t tag = kFirstColourTag - 1 + n;
            button =
                cf::MenuItemImage::create("phase14_brush.png", "", this, &phase14_sketchView::brush_Touch);
            button->setRotation(180);
            button->setTag(tag);
            cf::Sprite* tip = cf::Sprite::create("phase14_brush-color.png");
            tip->setPosition(20, 20);
            tip->setColor(colourOf(tag));
            button->addChild(tip);
        }
        button->setScale(s);
        MenuTouchDown* menu = MenuTouchDown::createWithArray({button});
        // Rows stand 80 apart from the bottom up: the eraser (n = 11) at 48, red (n = 1) at 48 +
        // 80 * 10 = 848, inside the content height of 900.
        menu->setPosition(140, 48 + 80.0f * static_cast<float>(kPaletteButtons - n));
        paletteList->getContainer()->addChild(menu);
        paletteMenus[kPaletteButtons - n] = menu;
    }
    // The view is 445 high, so an offset of -450 shows the content from y 450 to 895: red and the
    // colours after it, with the eraser further down the list.
    paletteList->setContentOffsetInDuration(kPaletteOffset, seconds);
}

// Relies on buildScene having hidden all the drawings; it shows one but does not hide one that is
// already showing.
void phase14_sketchView::displayRndmSketchPicture() {
    const uint32_t r = randomValue() % kSketchCount;
    sketches[r]->setVisible(true);
    shownSketch = static_cast<int>(r) + 1;
}

void phase14_sketchView::brush_Touch(cf::Node* item) {
    if (!item) return;
    const int32_t tag = item->getTag();
    cf::Log::debug(cf::format("%d______", tag));
    selectedTool = tag;
    playEffect("color touch tap.mp3");
    cf::Node* menu = item->getParent();
    // The pulse scales the menu and not the button: the button carries the device scale s, which
    // ending on 1.0 would overwrite.
    auto pulse = [menu] {
        if (menu)
            menu->runAction(cf::Sequence::create(cf::ScaleTo::create(kPulseSeconds, 1.15f),
                                                 cf::ScaleTo::create(kPulseSeconds, 1.0f)));
    };
    if (tag >= kFirstColourTag && tag < kFirstColourTag + kColourCount) {
        brushStamp->setColor(colourOf(tag));
        pulse();
    } else if (tag == kEraserTag) {
        pulse();
        // Stays set for the rest of the level. touchesMoved asks for it as well as for the eraser
        // tag.
        eraserChosen = true;
    }
}

// Stops the previous prompt first so that two voices do not overlap. promptIndex falls back to 0
// afterwards, so another call without a new index plays nothing and leaves promptSoundId at 0.
void phase14_sketchView::audioSound() {
    App* app = App::current();
    if (app) app->audio().stopEffect(promptSoundId);
    const char* prompt = promptIndex >= 1 && promptIndex <= 9 ? kPrompts[promptIndex] : nullptr;
    const uint32_t id = prompt ? playEffect(prompt) : 0;
    promptIndex = 0;
    promptSoundId = id;
}

// paletteList is replaced between strokes, so the result is good only for immediate use and should
// not be kept.
std::vector<cf::Node*> phase14_sketchView::nodesHiddenFromShare() {
    return {palettePanel, paletteList};
}

// ---- painting

void phase14_sketchView::paintStroke(cf::Vec2 from, cf::Vec2 to) {
    const bool eraser = selectedTool == kEraserTag;
    cf::Sprite* stamp = eraser ? eraserStamp : brushStamp;
    const float d = from.distance(to);
    // Visits between begin and end draw into the canvas instead of the screen. Nothing is cleared
    // here, so strokes build up.
    canvas->begin();
    if (d <= 0) {
        // A move that did not travel still leaves one stamp where the finger is.
        stamp->setPosition(to);
        canvas->visit(stamp);
    } else {
        // Runs from near the start to the finger. For a move of 10.5 units n goes from 10 to 0:
        // the first stamp lies 0.5 from the start, the last exactly on the finger, and neighbours
        // are one unit apart.
        for (int n = static_cast<int>(std::floor(d)); n >= 0; --n) {
            stamp->setPosition(to + (from - to) * (static_cast<float>(n) / d));
            canvas->visit(stamp);
        }
    }
    canvas->end();
}

// Tests the scaled boxes, not visibility. While the palette is folded to scale 0 both boxes have
// no area, so a stroke can go on painting where the palette normally stands.
bool phase14_sketchView::onPalette(cf::Vec2 p) const {
    return palettePanel->boundingBox().containsPoint(p) || paletteList->boundingBox().containsPoint(p);
}

cf::Vec2 phase14_sketchView::touchLocation(const cf::TouchSet& touches) const {
    cf::Vec2 p = touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;
    return p;
}

void phase14_sketchView::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", touchPoint.x, touchPoint.y));
}

void phase14_sketchView::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    cf::Touch* touch = touches.front();
    touchPoint = touchLocation(touches);
    // A stroke that starts on the palette scrolls it; paint comes once the finger has left the board.
    if (onPalette(touchPoint)) return;

    // Out on the paper the palette and the gear make way, so the child can paint close to them.
    palettePanel->setScale(0);
    palettePanel->setVisible(false);
    paletteList->setScale(0);
    paletteList->setVisible(false);
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalHide();

    // kStartTool counts as a brush, so painting works before any palette tap.
    const bool brush = selectedTool != 0 && selectedTool != kEraserTag;
    const bool eraser = selectedTool == kEraserTag && eraserChosen;
    if (brush || eraser) paintStroke(touch->getPreviousLocation(), touch->getLocation());

    // Arms once per stroke, however many moves follow. Erasing does not count as painting here and
    // brings no cheer.
    if (brush && !promptArmed) {
        promptArmed = true;
        promptIndex = static_cast<int32_t>(randomValue() % 5) + 5;
        scheduleOnce(&phase14_sketchView::audioSound, kCheerAfter);
    }
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f", touchPoint.x, touchPoint.y));
}

void phase14_sketchView::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    promptArmed = false;
    // Lifting the finger before kCheerAfter has passed cancels the cheer, so short dabs stay
    // quiet.
    unschedule(&phase14_sketchView::audioSound);

    // Has to be measured before the panel gets its size back below: after a paint stroke the boxes
    // are still collapsed, which makes this false and forces the rebuild. A touch that stayed on
    // the list keeps its scroll position.
    const bool onBoth = palettePanel->boundingBox().containsPoint(touchPoint) &&
                        paletteList->boundingBox().containsPoint(touchPoint);
    if (!onBoth) {
        // A fresh list at its first scroll position (the old one goes at the end of this step).
        paletteList->removeFromParent();
        buildPalette(kPaletteRebuiltScrollSeconds);
    }
    // Must match the 1.2 by 1 given to the panel in buildScene, since the stroke set its scale to
    // 0.
    palettePanel->setScaleX(1.2f * factorX());
    palettePanel->setScaleY(factorY());
    palettePanel->setVisible(true);
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
    cf::Log::debug(cf::format("EndX=%f and EndY=%f", touchPoint.x, touchPoint.y));
}
