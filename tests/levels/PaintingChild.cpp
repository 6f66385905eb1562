/*
 * Plays a child's finger on the sketch level by sending touches through the session's driver.
 * Choosing a tool finds its button by tag, drags the palette and lets it stop until the button
 * lies in a tappable band, then taps and checks what the level selected. The level is looked up
 * afresh on each call, so no scene pointer is kept between calls.
 */
#include "tests/levels/PaintingChild.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/RenderTexture.h"
#include "runtime/render/Screenshot.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"

namespace levels_test {

namespace {

/// Where in the palette's window the child wants a button's middle before tapping it.
constexpr float kMargin = 40;
constexpr float kMaxDrag = 250;
constexpr double kDragSeconds = 1.0;

}  // namespace

PaintingChild::PaintingChild(LevelSession& session) : s_(session) {}

phase14_sketchView* PaintingChild::level() const {
    return s_.layer<phase14_sketchView>();
}

// The buttons sit two levels down, inside the menus held by the scroll container. The first item
// with the tag ends the search, giving null if it is not a MenuItemImage.
cf::MenuItemImage* PaintingChild::paletteButton(int32_t tag) const {
    phase14_sketchView* lvl = level();
    if (!lvl || !lvl->paletteList) return nullptr;
    for (cf::Node* menu : lvl->paletteList->getContainer()->getChildren())
        for (cf::Node* item : menu->getChildren())
            if (item->getTag() == tag) return dynamic_cast<cf::MenuItemImage*>(item);
    return nullptr;
}

// Gives up after 300 steps, so a palette that keeps moving cannot hang a test.
void PaintingChild::settle() {
    phase14_sketchView* lvl = level();
    for (int k = 0; k < 300 && lvl && lvl->paletteList->isScrolling(); ++k) s_.driver().step();
}

bool PaintingChild::choose(int32_t tag) {
    phase14_sketchView* lvl = level();
    if (!lvl) return false;
    settle();
    cf::ScrollView* list = lvl->paletteList;
    const cf::Vec2 view = list->convertToWorldSpace({0, 0});
    const float low = view.y + kMargin;
    const float high = view.y + list->getViewSize().height - kMargin;
    const float x = view.x + list->getViewSize().width / 2;
    for (int attempt = 0; attempt < 10; ++attempt) {
        cf::MenuItemImage* button = paletteButton(tag);
        if (!button) return false;
        const cf::Vec2 p = worldCentre(button);
        if (p.y >= low && p.y <= high) {
            s_.driver().down(0, p.x, p.y);
            s_.driver().step();
            s_.driver().move(0, p.x, p.y + 1);
            s_.driver().step();
            s_.driver().up(0, p.x, p.y + 1);
            s_.driver().step();
            // A tap that lands without selecting the tool also gives false.
            return lvl->selectedTool == tag;
        }
        // With low 140 and high 560 the middle is 350: a button at 20 needs +330, clamped to +250,
        // so the finger goes from 140 up to 390 and a later attempt covers the rest.
        const float delta = std::clamp((low + high) / 2 - p.y, -kMaxDrag, kMaxDrag);
        const float from = delta > 0 ? low : high;
        s_.driver().drag(x, from, x, from + delta, kDragSeconds);
        s_.driver().step();
        settle();
    }
    return false;
}

void PaintingChild::paint(cf::Vec2 from, cf::Vec2 to, double seconds) {
    s_.driver().drag(from.x, from.y, to.x, to.y, seconds);
    s_.driver().step();
}

std::array<int, 4> PaintingChild::pixel(const cf::Image& image, float x, float y) {
    const int px = std::clamp(static_cast<int>(std::lround(x)), 0, image.width - 1);
    // Rows run top down while y runs up: in an image 768 high, y 0 reads row 767. Both clamps need
    // an image of at least one pixel.
    const int py = std::clamp(image.height - 1 - static_cast<int>(std::lround(y)), 0, image.height - 1);
    const uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

cf::Image PaintingChild::canvasImage() const {
    phase14_sketchView* lvl = level();
    return lvl ? lvl->canvas->newImage() : cf::Image{};
}

cf::Image PaintingChild::screen() const {
    return cf::renderScreen(s_.director());
}

}  // namespace levels_test
