// The menu inside the paged strip: the runtime menu's pressing rules, with its own rule for when a press
// counts as a tap on the centred button rather than part of a swipe.
#pragma once

#include <type_traits>
#include <vector>

#include "runtime/base/Types.h"
#include "runtime/scene/Menu.h"

class QIMScrollingMenuNew : public cf::Menu {
  public:
    /// A swipe of this many design units or more in the direction of the drag is no tap.
    static constexpr float kSwipeUnits = 15.0f;

    /// An empty menu (autoreleased).
    static QIMScrollingMenuNew* create();
    /// A menu of the items in order (autoreleased); null entries are skipped.
    static QIMScrollingMenuNew* createWithArray(const std::vector<cf::MenuItem*>& items);
    /// A menu of `first` and the further items.
    static QIMScrollingMenuNew* createWithItems(cf::MenuItem* first, const std::vector<cf::MenuItem*>& more);
    /// A menu of the items given, up to the end marker (nullptr): create(a, b, c, nullptr).
    template <class... More>
    static QIMScrollingMenuNew* create(cf::MenuItem* first, More... more) {
        static_assert((std::is_convertible_v<More, cf::MenuItem*> && ...), "menu items, then nullptr");
        std::vector<cf::MenuItem*> all{first, static_cast<cf::MenuItem*>(more)...};
        std::vector<cf::MenuItem*> items;
        for (cf::MenuItem* item : all) {
            if (!item) break;  // the end marker
            items.push_back(item);
        }
        return createWithArray(items);
    }

    /// The central rectangle in window coordinates: only a touch that ends strictly inside it (and was no
    /// swipe) activates the pressed button.
    static cf::Rect centralRect();

    bool touchBegan(cf::Touch* touch) override;
    void touchMoved(cf::Touch* touch) override;
    void touchEnded(cf::Touch* touch) override;
    void touchCancelled(cf::Touch* touch) override;

    /// x of the touch when it began.
    float touchStartX = 0;
    /// x of the latest move this menu received; kept from one touch to the next.
    float lastMoveX = 0;
    /// Where the touch ended.
    cf::Vec2 touchEndPoint;

  private:
    /// Whether a touch that ends at `end` activates the pressed item.
    bool endCountsAsTap(cf::Vec2 end) const;
};
