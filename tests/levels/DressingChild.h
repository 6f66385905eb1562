// A child playing the dress-up: it taps a category button on the left, waits for the list to glide in,
// scrolls the list with its finger until the icon it wants is in view and taps the icon. Everything is read
// from where the scene shows it.
#pragma once

#include "game/levels/phase5_dressup.h"
#include "tests/levels/LevelSession.h"

namespace cf {
class MenuItemImage;
class ScrollView;
}  // namespace cf

namespace levels_test {

class DressingChild {
  public:
    explicit DressingChild(LevelSession& session);

    /// Taps the category's button and waits until its list stands still on screen.
    void openCategory(phase5_dressup::Category c);
    /// Scrolls `list` with the finger until `icon` sits in the middle part of the list's window; false when
    /// it could not be brought there.
    bool bringIntoView(cf::ScrollView* list, cf::MenuItemImage* icon);
    /// Brings the icon into view and taps it (with the finger's usual tiny wobble); false when it was not
    /// reachable.
    bool tapIcon(cf::ScrollView* list, cf::MenuItemImage* icon);
    /// Opens the category and taps its icon n (masks: the scarf category's mask n).
    bool pick(phase5_dressup::Category c, int n, bool mask = false);
    /// Taps the middle of a node's box as the screen shows it.
    void tapNode(const cf::Node* node);

    phase5_dressup* level() const;
    /// Where a node's box centre is on screen.
    static cf::Vec2 onScreen(const cf::Node* node);

  private:
    LevelSession& s_;
};

}  // namespace levels_test
