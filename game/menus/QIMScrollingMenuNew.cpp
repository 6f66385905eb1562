/*
 * Tracks one press from touch to release and decides at the end whether it activates the button. A
 * touch on an item moves the state from Waiting to TrackingTouch; moves shift the highlight, and
 * the end or a cancel returns to Waiting. Moves, ends and cancels outside tracking are logged and
 * ignored. The start x and the latest move x tell endCountsAsTap() which way the finger was
 * dragged.
 */
#include "game/menus/QIMScrollingMenuNew.h"

#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Director.h"

namespace {

void reportInvalidState(const char* phase) {
    cf::Log::error(
        cf::format("QIMScrollingMenuNew: invalid state in touch %s (the menu is not tracking)", phase));
}

/// True when p lies strictly inside r (its edges excluded).
bool strictlyInside(const cf::Rect& r, cf::Vec2 p) {
    return p.x > r.getMinX() && p.x < r.getMaxX() && p.y > r.getMinY() && p.y < r.getMaxY();
}

}  // namespace

QIMScrollingMenuNew* QIMScrollingMenuNew::create() {
    return createWithArray({});
}

QIMScrollingMenuNew* QIMScrollingMenuNew::createWithArray(const std::vector<cf::MenuItem*>& items) {
    auto* menu = new QIMScrollingMenuNew();
    menu->initWithArray(items);
    menu->autorelease();
    return menu;
}

QIMScrollingMenuNew* QIMScrollingMenuNew::createWithItems(cf::MenuItem* first,
                                                          const std::vector<cf::MenuItem*>& more) {
    std::vector<cf::MenuItem*> items{first};
    items.insert(items.end(), more.begin(), more.end());
    return createWithArray(items);
}

cf::Rect QIMScrollingMenuNew::centralRect() {
    cf::Director* d = cf::Director::current();
    const cf::Size win = d ? d->getWinSize() : cf::Size(1024, 768);
    const float fx = win.width / 1024.0f;
    const float fy = win.height / 768.0f;
    // The edges are x 276 to 758 and y 187 to 570 in design units, turned into origin and size:
    // 482 x 383 at 1024 x 768. In a window 2048 wide, x runs from 552 to 1516.
    return {276 * fx, 187 * fy, (758 - 276) * fx, (570 - 187) * fy};
}

bool QIMScrollingMenuNew::touchBegan(cf::Touch* touch) {
    touchStartX = touch->getLocation().x;
    if (state_ != State::Waiting || !isVisible() || !isEnabled()) return false;
    // The menu's own visible flag says nothing about its ancestors, so a menu inside a hidden
    // parent has to be ruled out here.
    for (const cf::Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    cf::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    selectedItem_ = item;
    item->selected();
    return true;
}

void QIMScrollingMenuNew::touchMoved(cf::Touch* touch) {
    if (state_ != State::TrackingTouch) {
        reportInvalidState("moved");
        return;
    }
    // Recorded before the early return below, so movement within one button still counts towards
    // the drag direction.
    lastMoveX = touch->getLocation().x;
    cf::MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    // This becomes null when the finger leaves every item. Tracking goes on, so sliding back onto
    // an item selects it again, while lifting outside activates nothing.
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

bool QIMScrollingMenuNew::endCountsAsTap(cf::Vec2 end) const {
    // The direction of the drag is read from the latest move against the start; a touch without a move in
    // either direction is a plain tap.
    if (lastMoveX > touchStartX)
        return end.x - touchStartX < kSwipeUnits && strictlyInside(centralRect(), end);
    // Starting at 500 with the latest move at 480, an end at 488 is 12 units away and still a tap
    // inside the rectangle; an end at 485 is 15 away and is not.
    if (lastMoveX < touchStartX)
        return touchStartX - end.x < kSwipeUnits && strictlyInside(centralRect(), end);
    // Here the central rectangle is not checked either, so the pressed item activates wherever the
    // touch ends.
    return true;
}

void QIMScrollingMenuNew::touchEnded(cf::Touch* touch) {
    if (state_ != State::TrackingTouch) {
        reportInvalidState("ended");
        return;
    }
    touchEndPoint = touch->getLocation();
    cf::MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    // Waiting again before the handler runs: it may start a new scene or touch the menu.
    state_ = State::Waiting;
    if (item) {
        item->unselected();
        if (endCountsAsTap(touchEndPoint)) item->activate();
    }
}

void QIMScrollingMenuNew::touchCancelled(cf::Touch* touch) {
    (void)touch;
    if (state_ != State::TrackingTouch) {
        reportInvalidState("cancelled");
        return;
    }
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}
