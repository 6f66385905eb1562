#include "game/menus/ScrollLayer.h"

#include <cmath>

#include "game/app/App.h"
#include "game/menus/MenuActions.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/QIMScrollingMenuNew.h"
#include "runtime/action/CallFunc.h"
#include "runtime/action/MoveActions.h"
#include "runtime/action/Sequence.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"

namespace {

/// Handler priority: ahead of the menu (-128), so the strip sees every touch first.
constexpr int kTouchPriority = -150;
/// The introductory slide: the strip starts this far left and glides home in kSlideSeconds.
constexpr float kSlideDistance = 5700.0f;
constexpr float kSlideSeconds = 3.0f;
/// Seconds the strip stays locked after the slide starts / after a plain creation.
constexpr float kSlideLockSeconds = 3.5f;
constexpr float kRestoreLockSeconds = 0.1f;
/// y of the buttons inside the menu.
constexpr float kItemY = 3.0f;
constexpr float kRestingScale = 1.0f;
constexpr float kMovingScale = 0.8f;

}  // namespace

ScrollLayer* ScrollLayer::create(const std::vector<cf::MenuItem*>& items, const cf::Rect& touchRect) {
    auto* layer = new ScrollLayer();
    if (!layer->initWithItems(items, touchRect)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ScrollLayer::initWithItems(const std::vector<cf::MenuItem*>& given, const cf::Rect& rect) {
    if (!cf::Layer::init()) return false;
    if (given.empty()) {
        cf::Log::error("ScrollLayer: no items to page through");
        return false;
    }
    // A targeted handler that claims every touch but swallows none: the menu below still gets them.
    touchMode_ = cf::TouchMode::OneByOne;
    touchPriority_ = kTouchPriority;
    swallows_ = false;
    touchEnabled_ = true;

    // 1.
    currentPage = 1;
    cf::Director* director = cf::Director::current();
    winSize = director ? director->getWinSize() : cf::Size(1024, 768);
    touchRect = rect;
    screenWidth = static_cast<int32_t>(winSize.width);

    // 2. One page per button, half a window apart.
    for (size_t i = 0; i < given.size(); ++i) {
        if (i >= kCapacity) {
            cf::Log::error(cf::format("ScrollLayer: %zu items given, only %zu fit", given.size(), kCapacity));
            break;
        }
        cf::MenuItem* item = given[i];
        if (!item) continue;
        item->setPosition(static_cast<float>(static_cast<int32_t>(items.size()) * screenWidth / 2), kItemY);
        item->setAnchorPoint({0.5f, 0.5f});
        items.push_back(item);
    }

    // 3.
    scrollMenu = QIMScrollingMenuNew::createWithArray(items);
    addChild(scrollMenu, 0);
    pageCount = static_cast<int32_t>(items.size());

    // 4.
    scheduleUpdate();
    setPositionY(0);

    // 5. Straight from the title screen the whole strip glides in from the last level to level 1; otherwise
    // it opens on the remembered page.
    const GameState& st = menu_layout::state();
    if (st.isScrollLayerFirstTime == 0) {
        scrollState = kLocked;
        scheduleOnce(&ScrollLayer::setTouchON, kSlideLockSeconds);
        setPositionX(getPositionX() - kSlideDistance);
        runAction(cf::MoveTo::create(kSlideSeconds, cf::Vec2(0, getPositionY())));
    } else {
        scheduleOnce(&ScrollLayer::setTouchON, kRestoreLockSeconds);
        const int n = st.Which_Page;
        // A remembered page the strip does not have (fewer buttons than before) opens on page 1.
        if (n >= 1 && n <= kRememberedPages && n <= pageCount) {
            currentPage = n;
            setPositionX(static_cast<float>(restingX(n)));
        }
    }
    return true;
}

int ScrollLayer::restingX(int page) const {
    return -((page - 1) * screenWidth) / 2;
}

void ScrollLayer::setTouchON() {
    scrollState = kReady;
}

void ScrollLayer::moveTo(int page) {
    // The plain bounce-ease base leaves the motion linear.
    runAction(menu_actions::bounceBase(
        cf::MoveTo::create(kPageMoveSeconds, cf::Vec2(static_cast<float>(restingX(page)), 0))));
    runAction(cf::Sequence::create(cf::DelayTime::create(kPageMoveSeconds),
                                   cf::CallFunc::create(this, &ScrollLayer::CHage_Tag)));
    currentPage = page;
}

void ScrollLayer::moveToPage(int page) {
    moveTo(page);
}

void ScrollLayer::moveToNextPage() {
    menu_layout::playEffect("play button.mp3");
    moveTo(currentPage + 1);
}

void ScrollLayer::moveToPreviousPage() {
    menu_layout::playEffect("play button.mp3");
    moveTo(currentPage - 1);
}

void ScrollLayer::CHage_Tag() {
    const float x = getPositionX();
    for (int n = 1; n <= kRememberedPages; ++n) {
        if (std::fabs(x - static_cast<float>(-512 * (n - 1))) <= kPageMatchUnits) {
            menu_layout::state().Which_Page = n;
            cf::Log::debug(cf::format("Layer Position POSX*%f,POSY*%f", x, getPositionY()));
            cf::Log::debug(cf::format("Which Page = %d", n));
        }
    }
}

cf::Vec2 ScrollLayer::parentPoint(cf::Touch* touch) const {
    const cf::Node* parent = getParent();
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool ScrollLayer::touchBegan(cf::Touch* touch) {
    const cf::Vec2 p = parentPoint(touch);
    if (touchRect.containsPoint(p) && scrollState == kReady) scrollState = kDragging;
    touchStartX = static_cast<int32_t>(p.x);
    return true;
}

void ScrollLayer::touchMoved(cf::Touch* touch) {
    if (menu_layout::state().multi_lang_open || scrollState != kDragging) return;
    const cf::Vec2 p = parentPoint(touch);
    // From the resting position of the current page, by as much as the finger has gone.
    const int rest = (1 - currentPage) * screenWidth / 2;
    setPosition(static_cast<float>(rest) + (p.x - static_cast<float>(touchStartX)), 0);
}

void ScrollLayer::touchEnded(cf::Touch* touch) {
    if (menu_layout::state().multi_lang_open) return;
    if (scrollState == kDragging) {
        const int d = static_cast<int32_t>(parentPoint(touch).x) - touchStartX;
        const int t = screenWidth / 6;
        if (d < -t && currentPage < pageCount) {
            moveToNextPage();
        } else if (d > t && currentPage > 1) {
            moveToPreviousPage();
        } else {
            moveToPage(currentPage);
        }
        scrollState = kReady;
    }
    cf::Log::debug(cf::format(" %f", getPositionX()));
}

void ScrollLayer::touchCancelled(cf::Touch* touch) {
    (void)touch;
    // A drag the system takes away settles back on its page, so the strip never stays between pages.
    if (scrollState == kDragging) {
        moveToPage(currentPage);
        scrollState = kReady;
    }
}

void ScrollLayer::update(float dt) {
    (void)dt;
    const float s = (winSize.width / 1024.0f + winSize.height / 768.0f) / 2.0f;
    for (cf::MenuItem* item : items) {
        // The item's centre in the layer's own frame, without the menu's offset.
        const bool centred = getPositionX() + item->getPositionX() == 0.0f;
        item->setScale((centred ? kRestingScale : kMovingScale) * s);
    }
}
