// A menu for scrolling lists: it does not swallow touches (the list around it still scrolls), accepts presses
// only in a vertical band and fires an item only when the finger travelled at most a few units in the
// direction it was last dragged.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/base/Types.h"
#include "runtime/scene/Menu.h"

class MenuTouchDown : public cf::Menu {
  public:
    /// Targeted handler priority: after the normal menus (-128), and never swallowing.
    static constexpr int kTouchPriority = 0;
    /// Press band, in design units of a 768 high window (scaled by H/768): touches outside are refused.
    static constexpr float kBandLow = 160;
    static constexpr float kBandHigh = 670;
    /// How far (in units) the finger may end from where it began, in the direction of its last move.
    static constexpr int kMaxTravel = 4;

    /// All create a new, autoreleased menu.
    static MenuTouchDown* createWithArray(const std::vector<cf::MenuItem*>& items);
    /// Items up to the first null (the end marker).
    template <class... Rest>
    static MenuTouchDown* create(cf::MenuItem* first, Rest*... rest) {
        std::vector<cf::MenuItem*> all{first, static_cast<cf::MenuItem*>(rest)...};
        std::vector<cf::MenuItem*> items;
        for (cf::MenuItem* item : all) {
            if (!item) break;
            items.push_back(item);
        }
        return createWithArray(items);
    }
    static MenuTouchDown* createWithItems(cf::MenuItem* first, const std::vector<cf::MenuItem*>& more);
    static MenuTouchDown* create();

    bool initWithArray(const std::vector<cf::MenuItem*>& items);

    /// Refuses touches outside the press band, else claims as a menu does (without swallowing).
    bool touchBegan(cf::Touch* touch) override;
    /// The item under the finger becomes the pressed one; records the move's y.
    void touchMoved(cf::Touch* touch) override;
    /// Activates the pressed item when the touch ends inside the band and the travel rule holds.
    void touchEnded(cf::Touch* touch) override;
    void touchCancelled(cf::Touch* touch) override;

    /// Last touch location (design points).
    cf::Vec2 touchPoint;
    /// y where the touch began, where it ended and of the latest move (truncated). lastMoveY is kept across
    /// touches and starts at 0.
    int32_t touchStartY = 0;
    int32_t touchEndY = 0;
    int32_t lastMoveY = 0;
    /// Where the touch ended.
    cf::Vec2 endPoint;

  private:
    /// True when y lies outside the press band for the running window height.
    static bool outsideBand(float y);
    /// Whether a touch ending at `y` fires the pressed item.
    bool firesAt(float y) const;
    void releasePressed();
};
