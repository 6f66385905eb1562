/*
 * Plays the level through simulated touches. Each stage reads the level's own nodes and step
 * counter, waits in waitUntil until the scene is ready, touches the place where a node stands now,
 * and compares the step with the one expected. The stages must run in the order
 * playToThePaintingPanel calls them, because each starts from the step the previous one left.
 * chooseColour copes with no running level; the later stages use the level pointer unchecked.
 */
#include "tests/levels/TentChild.h"

#include "game/levels/Phase1_makeTentView.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/ScrollView.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

namespace levels_test {

namespace {

using Level = Phase1_makeTentView;

/// Where handles and nails wait, and the hammer (level layer coordinates).
constexpr cf::Vec2 kItemHome{112, 384};
constexpr cf::Vec2 kHammerHome{112, 284};
/// How far above the finger the level holds a dragged handle, nail or hammer.
constexpr float kHandleLift = 80;
constexpr float kNailLift = 50;
constexpr float kHammerLift = 10;

// A node's position is given in its parent's space, so the parent converts it; a node without a
// parent is already in world space.
cf::Vec2 worldPosition(const cf::Node* node) {
    const cf::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The scale must be exactly 1 with no action running, so a popup passing through full size
// mid-flight does not count. Null counts as not open.
bool fullyOpen(const cf::Node* popup) {
    return popup && popup->getScale() == 1.0f && popup->getNumberOfRunningActions() == 0;
}

}  // namespace

Phase1_makeTentView* TentChild::level() const {
    return s_.layer<Level>();
}

bool TentChild::waitUntil(const std::function<bool()>& done, double maxSeconds) {
    // Counts 60 steps to a second, so 0.5 allows 30 steps. The condition is tested before each
    // step and once more after the last; if it already holds, no time passes.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
        if (done()) return true;
        s_.driver().step();
    }
    return done();
}

void TentChild::tapAt(cf::Vec2 p) {
    s_.driver().tap(p.x, p.y);
    s_.driver().step();
}

void TentChild::dragFinger(cf::Vec2 from, cf::Vec2 to, double seconds) {
    s_.driver().drag(from.x, from.y, to.x, to.y, seconds);
    s_.driver().step();
}

// Both places are compared in world space, so this also works on a wide screen: with the level 44
// units to the right, x 112 becomes 156.
bool TentChild::near(const cf::Node* node, cf::Vec2 place) const {
    const Level* l = level();
    return l && worldPosition(node).distance(l->convertToWorldSpace(place)) < 0.5f;
}

void TentChild::shot(const std::string& stage) {
    if (!screenshotPrefix.empty()) s_.screenshot(screenshotPrefix + stage + ".png");
}

bool TentChild::chooseColour(int colour) {
    Level* l = level();
    // The step and the popup are both checked, as a tap before the popup stands still would miss
    // the tent.
    if (!l || !waitUntil([l] { return l->step == 0 && fullyOpen(l->colourPopup); }, 8)) return false;
    shot("colour-popup");
    tapAt(worldCentre(l->colourTents[colour - 1]));
    return l->step == 1 && l->colourIndex == colour;
}

bool TentChild::unroll() {
    Level* l = level();
    // The rolled tent comes 0.5 s after the choice; the target glides to it in 0.8 s.
    if (!waitUntil([l] { return l->rolledTent && l->tentTarget->getNumberOfRunningActions() == 0; }, 2))
        return false;
    tapAt(worldCentre(l->tentTarget));
    if (l->step != 2) return false;
    s_.driver().wait(0.5);
    tapAt(worldCentre(l->tentTarget));
    if (l->step != 3) return false;
    s_.driver().wait(0.5);
    tapAt(worldCentre(l->tentDummy));
    return l->step == Level::kFirstHandleStep && waitUntil([l] { return fullyOpen(l->clothPanel); }, 2);
}

// Grabbing the handle adds one to the step and reaching the corner adds another, so handle 0 takes
// it from 4 to 6.
bool TentChild::placeHandle(int k) {
    Level* l = level();
    cf::Sprite* handle = l->handles[k];
    if (!waitUntil([this, handle] { return near(handle, kItemHome); }, 4)) return false;
    const int before = l->step;
    const cf::Vec2 corner = worldCentre(l->cornerTargets[k]);
    // The finger stops 80 below the corner because the level holds the handle that far above it:
    // for a corner at y 192 the finger ends at y 112.
    dragFinger(worldCentre(handle), corner - cf::Vec2(0, kHandleLift));
    return l->step == before + 2;
}

bool TentChild::dropHandleShort(int k) {
    Level* l = level();
    cf::Sprite* handle = l->handles[k];
    if (!waitUntil([this, handle] { return near(handle, kItemHome); }, 4)) return false;
    const int before = l->step;
    const cf::Vec2 from = worldCentre(handle);
    const cf::Vec2 corner = worldCentre(l->cornerTargets[k]) - cf::Vec2(0, kHandleLift);
    // Let go while the handle is still well short of the corner.
    const cf::Vec2 way = corner - from;
    // Stops 150 units before the corner whatever the distance, so a way of 400 ends after 250. The
    // way must be longer than 150.
    dragFinger(from, corner - way * (150.0f / way.length()));
    // An unchanged step means the grab was undone by the drop.
    return l->step == before && waitUntil([this, handle] { return near(handle, kItemHome); }, 1);
}

bool TentChild::placeNail(int k) {
    Level* l = level();
    cf::Sprite* nail = l->nails[k];
    if (!waitUntil([this, nail] { return near(nail, kItemHome); }, 4)) return false;
    const int before = l->step;
    dragFinger(worldCentre(nail), worldCentre(l->cornerTargets[k]) - cf::Vec2(0, kNailLift));
    return l->step == before + 2;
}

bool TentChild::strikeNail(int k) {
    Level* l = level();
    cf::Sprite* hammer = l->hammer;
    // A strike locks touches for 2.5 s, so the next one must wait for the lock to end as well as
    // for the hammer's return.
    if (!waitUntil([this, l, hammer] { return l->isTouchEnabled() && near(hammer, kHammerHome); }, 5))
        return false;
    const int before = l->step;
    dragFinger(worldCentre(hammer), worldCentre(l->nails[k]) - cf::Vec2(0, kHammerLift));
    if (k == 0 && !screenshotPrefix.empty()) {
        s_.driver().wait(0.8);
        shot("hammer");
    }
    return l->step == before + 2;
}

bool TentChild::liftTent() {
    Level* l = level();
    // The cloth panel must be gone or shrunk to nothing before the swipe.
    if (!waitUntil([l] { return l->isTouchEnabled() && (!l->clothPanel || l->clothPanel->getScale() == 0); },
                   6))
        return false;
    const int before = l->step;
    const cf::Rect box = l->tentDummy->getBoundingBox();
    // The bounding box is in level coordinates; adding the level's world origin turns it into
    // touch points.
    const cf::Vec2 shift = l->convertToWorldSpace({0, 0});
    dragFinger(cf::Vec2(box.getMidX(), box.getMinY() - 20) + shift,
               cf::Vec2(box.getMidX(), box.getMaxY() + 20) + shift, 0.3);
    return l->step == before + 1;
}

bool TentChild::bringBedding() {
    Level* l = level();
    if (!waitUntil([l] { return l->isTouchEnabled() && l->closedBedding->isVisible(); }, 2)) return false;
    dragFinger(worldCentre(l->closedBedding), worldCentre(l->tentTarget));
    return l->step == Level::kFlagStep;
}

bool TentChild::openFlag() {
    Level* l = level();
    if (!waitUntil([l] { return l->tentFlag->getScale() > 0.85f; }, 2)) return false;
    tapAt(worldCentre(l->tentFlag));
    if (l->step != Level::kPaintingStep) return false;
    // The list must be at rest because pickBrush reads an item's place without waiting.
    return waitUntil([l] { return fullyOpen(l->paintPopup) && !l->brushList->isScrolling(); }, 3);
}

bool TentChild::pickBrush(int n) {
    Level* l = level();
    cf::MenuItemImage* item = l->brushItems[n - 1];
    tapAt(worldCentre(item));
    s_.driver().wait(0.3);
    // Brushes count from 1 while the colour table counts from 0, so brush 2 must give entry 1.
    return l->brush->getColor() == Level::brushColours()[n - 1];
}

void TentChild::paintAcrossFlag(float dy) {
    Level* l = level();
    const cf::Node* outline = l->flagOutline;
    const cf::Size size = outline->getContentSize();
    // The stroke runs from 15% to 85% of the outline's width, 54 to 306 for a width of 360. A
    // negative dy paints below the middle.
    const cf::Vec2 left = outline->convertToWorldSpace({size.width * 0.15f, size.height / 2 + dy});
    const cf::Vec2 right = outline->convertToWorldSpace({size.width * 0.85f, size.height / 2 + dy});
    dragFinger(left, right, 0.5);
}

bool TentChild::pressDone() {
    Level* l = level();
    tapAt(worldCentre(l->doneButton));
    // Checked one step after the tap, so the level must lock touches and create the cut flag at
    // once; the later change of screen is not awaited.
    return !l->isTouchEnabled() && l->paintedFlag != nullptr;
}

bool TentChild::playToThePaintingPanel(int colour) {
    if (!chooseColour(colour) || !unroll()) return false;
    shot("cloth-panel");
    for (int k = 0; k < Level::kCorners; ++k)
        if (!placeHandle(k)) return false;
    for (int k = 0; k < Level::kCorners; ++k)
        if (!placeNail(k)) return false;
    shot("handles-and-nails");
    for (int k = 0; k < Level::kCorners; ++k)
        if (!strikeNail(k)) return false;
    // Three swipes take the tent from its first standing picture to its fourth, and only then is
    // the bedding brought.
    for (int i = 0; i < 3; ++i)
        if (!liftTent()) return false;
    s_.driver().wait(0.5);
    shot("standing-tent");
    if (!bringBedding() || !openFlag()) return false;
    shot("painting-panel");
    return true;
}

}  // namespace levels_test
