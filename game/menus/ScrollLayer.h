// The paged strip of level selection: buttons laid out half a window apart, one page per button. The strip
// follows the finger, snaps to a page when the finger lifts, scales the centred button to full size and the
// others to 80 %, and remembers its page for the next visit (`Which_Page`).
#pragma once

#include <vector>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class MenuItem;
}
class QIMScrollingMenuNew;

class ScrollLayer : public cf::Layer {
  public:
    /// The most buttons a strip holds.
    static constexpr size_t kCapacity = 100;
    /// Pages the page memory knows.
    static constexpr int kRememberedPages = 20;
    /// Units the layer may stand off a page and still count as resting on it (page memory).
    static constexpr float kPageMatchUnits = 20.0f;
    /// Seconds of a page move.
    static constexpr float kPageMoveSeconds = 0.3f;

    enum ScrollState : int32_t { kNotReady = 0, kDragging = 1, kReady = 2, kLocked = 100 };

    /// A strip of `items` in page order (at most kCapacity; the rest are logged and left out), where touches
    /// starting inside `touchRect` (parent coordinates, edges included) may drag it. nullptr when the layer
    /// cannot be built (no items). Autoreleased.
    static ScrollLayer* create(const std::vector<cf::MenuItem*>& items, const cf::Rect& touchRect);
    bool initWithItems(const std::vector<cf::MenuItem*>& items, const cf::Rect& touchRect);

    /// The layer's x while it rests on page n (1-based): -((n - 1) screenWidth) / 2, truncated.
    int restingX(int page) const;

    /// Moves to page n (no sound); next / previous play "play button.mp3". Each is a 0.3 s move; the page
    /// memory is updated when it ends.
    void moveToPage(int page);
    void moveToNextPage();
    void moveToPreviousPage();
    /// Records the page the layer rests on in `Which_Page` (unchanged when it rests on none).
    void CHage_Tag();
    /// The strip may be dragged from now on.
    void setTouchON();

    bool touchBegan(cf::Touch* touch) override;
    void touchMoved(cf::Touch* touch) override;
    void touchEnded(cf::Touch* touch) override;
    void touchCancelled(cf::Touch* touch) override;
    /// Full scale for the button exactly at the centre, 80 % for all others.
    void update(float dt) override;

    cf::Size winSize;
    /// Window width as an integer; a page is screenWidth / 2 wide.
    int32_t screenWidth = 0;
    cf::Rect touchRect;
    std::vector<cf::MenuItem*> items;
    int32_t pageCount = 0;
    /// 1-based page the strip rests on or is moving to.
    int32_t currentPage = 1;
    int32_t scrollState = kNotReady;
    /// x where the current touch began (truncated).
    int32_t touchStartX = 0;
    QIMScrollingMenuNew* scrollMenu = nullptr;

  private:
    void moveTo(int page);
    cf::Vec2 parentPoint(cf::Touch* touch) const;
};
