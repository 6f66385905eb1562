#include "tests/levels/DressingChild.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/ScrollView.h"
#include "runtime/scene/Menu.h"

namespace levels_test {

namespace {

/// How far inside the list's window (and the band where its icons take touches, 160..670) the child wants
/// an icon's middle before tapping it.
constexpr float kMargin = 30;
constexpr float kBandLow = 160;
constexpr float kBandHigh = 670;
/// The longest single drag and how long it takes.
constexpr float kMaxDrag = 300;
constexpr double kDragSeconds = 1.2;

}  // namespace

DressingChild::DressingChild(LevelSession& session) : s_(session) {}

phase5_dressup* DressingChild::level() const {
    return s_.layer<phase5_dressup>();
}

cf::Vec2 DressingChild::onScreen(const cf::Node* node) {
    return worldCentre(node);
}

void DressingChild::tapNode(const cf::Node* node) {
    const cf::Vec2 p = onScreen(node);
    s_.driver().tap(p.x, p.y);
    s_.driver().step();
}

void DressingChild::openCategory(phase5_dressup::Category c) {
    phase5_dressup* lvl = level();
    if (!lvl) return;
    tapNode(lvl->categoryButtons[c]);
    s_.driver().wait(0.6);  // the list glides to its place in 0.5 s
}

bool DressingChild::bringIntoView(cf::ScrollView* list, cf::MenuItemImage* icon) {
    const cf::Vec2 view = list->convertToWorldSpace({0, 0});
    const float viewTop = view.y + list->getViewSize().height;
    const float x = view.x + list->getViewSize().width / 2;
    const float low = std::max(view.y, kBandLow) + kMargin;
    const float high = std::min(viewTop, kBandHigh) - kMargin;
    for (int attempt = 0; attempt < 12; ++attempt) {
        const float y = onScreen(icon).y;
        if (y >= low && y <= high) return true;
        const float wanted = (low + high) / 2;
        const float delta = std::clamp(wanted - y, -kMaxDrag, kMaxDrag);
        // Drag from near one edge of the window towards the other, in the direction the content must go.
        const float from = delta > 0 ? view.y + 40 : viewTop - 40;
        s_.driver().drag(x, from, x, from + delta, kDragSeconds);
        s_.driver().step();
        for (int k = 0; k < 240 && list->isScrolling(); ++k) s_.driver().step();
    }
    const float y = onScreen(icon).y;
    return y >= low && y <= high;
}

bool DressingChild::tapIcon(cf::ScrollView* list, cf::MenuItemImage* icon) {
    if (!bringIntoView(list, icon)) return false;
    const cf::Vec2 p = onScreen(icon);
    s_.driver().down(0, p.x, p.y);
    s_.driver().step();
    s_.driver().move(0, p.x, p.y + 1);
    s_.driver().step();
    s_.driver().up(0, p.x, p.y + 1);
    s_.driver().step();
    return true;
}

bool DressingChild::pick(phase5_dressup::Category c, int n, bool mask) {
    phase5_dressup* lvl = level();
    if (!lvl) return false;
    openCategory(c);
    cf::MenuItemImage* icon = nullptr;
    switch (c) {
        case phase5_dressup::kFacePaint:
            icon = lvl->facePaintIcons[n];
            break;
        case phase5_dressup::kHat:
            icon = lvl->hatIcons[n];
            break;
        case phase5_dressup::kScarf:
            icon = mask ? lvl->maskIcons[n] : lvl->scarfIcons[n];
            break;
        case phase5_dressup::kFrame:
            icon = lvl->frameIcons[n];
            break;
    }
    return icon && tapIcon(lvl->lists[c], icon);
}

}  // namespace levels_test
