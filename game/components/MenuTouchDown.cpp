/*
 * Builds a menu that checks touch height before letting the base Menu track a press, and decides
 * for itself whether lifting the finger activates the item. The y values recorded as the touch
 * begins, moves and ends feed that last decision. The handlers after touchBegan only act while the
 * inherited state_ is TrackingTouch.
 */
#include "game/components/MenuTouchDown.h"

#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Director.h"

namespace {

float windowHeight() {
    cf::Director* director = cf::Director::current();
    // Without a director the height falls back to 768, which makes the band scale exactly 1.
    return director ? director->getWinSize().height : 768.0f;
}

}  // namespace

MenuTouchDown* MenuTouchDown::createWithArray(const std::vector<cf::MenuItem*>& items) {
    auto* menu = new MenuTouchDown();
    menu->initWithArray(items);
    menu->autorelease();
    return menu;
}

MenuTouchDown* MenuTouchDown::createWithItems(cf::MenuItem* first, const std::vector<cf::MenuItem*>& more) {
    // Built item by item: GCC 12 at -O3 misreads a range insert into an empty vector as out of bounds.
    std::vector<cf::MenuItem*> items;
    items.reserve(more.size() + 1);
    // A null first item is skipped and the rest still go in, unlike the variadic create, which
    // stops at the first null.
    if (first) items.push_back(first);
    for (cf::MenuItem* item : more) items.push_back(item);
    return createWithArray(items);
}

MenuTouchDown* MenuTouchDown::create() {
    return createWithArray({});
}

bool MenuTouchDown::initWithArray(const std::vector<cf::MenuItem*>& items) {
    if (!Menu::initWithArray(items)) return false;
    // Set after the base init, so these values win over whatever it assigned.
    touchPriority_ = kTouchPriority;
    swallows_ = false;
    return true;
}

bool MenuTouchDown::outsideBand(float y) {
    const float h = windowHeight();
    // Both limits count as inside. A window 384 high halves them, so y from 80 to 335 is accepted.
    return y > kBandHigh * h / 768.0f || y < kBandLow * h / 768.0f;
}

bool MenuTouchDown::firesAt(float y) const {
    const float h = windowHeight();
    // The activation band is wider than the press band; its bounds are fixed in 1024ths of the height.
    const bool inBand = 100.0f * h / 1024.0f < y && y < 900.0f * h / 1024.0f + 44.0f;
    if (!inBand) return false;
    // The last move's direction picks the sign of the travel: start 300, last move 303 and end 303
    // gives 3, which fires; an end at 305 gives 5, which does not. A last move level with the
    // start never fires.
    if (lastMoveY > touchStartY) return touchEndY - touchStartY <= kMaxTravel;
    if (lastMoveY < touchStartY) return touchStartY - touchEndY <= kMaxTravel;
    return false;
}

void MenuTouchDown::releasePressed() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

bool MenuTouchDown::touchBegan(cf::Touch* touch) {
    touchPoint = touch->getLocation();
    touchStartY = static_cast<int32_t>(touchPoint.y);
    if (outsideBand(touchPoint.y)) return false;
    return Menu::touchBegan(touch);
}

void MenuTouchDown::touchMoved(cf::Touch* touch) {
    if (touch) {
        touchPoint = touch->getLocation();
        lastMoveY = static_cast<int32_t>(touchPoint.y);
    }
    if (state_ != State::TrackingTouch) {
        cf::Log::error("MenuTouchDown: invalid state in touch moved");
        return;
    }
    Menu::touchMoved(touch);
}

void MenuTouchDown::touchEnded(cf::Touch* touch) {
    if (touch) {
        touchPoint = touch->getLocation();
        endPoint = touchPoint;
        touchEndY = static_cast<int32_t>(endPoint.y);
    }
    if (state_ != State::TrackingTouch) {
        cf::Log::error("MenuTouchDown: invalid state in touch ended");
        return;
    }
    if (outsideBand(endPoint.y)) {
        releasePressed();
        return;
    }
    // The item is copied first because releasePressed clears selectedItem_. Activating last means
    // the item's handler runs with the menu already back in Waiting.
    cf::MenuItem* item = selectedItem_;
    releasePressed();
    if (item && firesAt(endPoint.y)) item->activate();
}

void MenuTouchDown::touchCancelled(cf::Touch* touch) {
    (void)touch;
    if (state_ != State::TrackingTouch) {
        cf::Log::error("MenuTouchDown: invalid state in touch cancelled");
        return;
    }
    releasePressed();
}
