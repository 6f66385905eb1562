// Image buttons and the menu that holds them.
//
// A menu is a targeted touch handler at priority -128 that swallows the touches it claims. It claims a touch
// only when it is waiting, visible, enabled, all its ancestors are visible and an enabled, visible item lies
// under the touch. The pressed item follows the finger; an item is activated when the touch ends on it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "runtime/scene/Layer.h"
#include "runtime/scene/Sprite.h"

namespace cf {

class MenuItem;
using MenuCallback = std::function<void(Node* sender)>;

/// Binds a member function taking the sender: menuHandler(this, &Level::onPlay).
template <class T>
MenuCallback menuHandler(T* target, void (T::*method)(Node*)) {
    return [target, method](Node* sender) { (target->*method)(sender); };
}

class MenuItem : public Node {
  public:
    static MenuItem* create(MenuCallback callback);
    bool initWithCallback(MenuCallback callback);

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    /// Runs the callback (when enabled).
    virtual void activate();
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    /// The item's box in its parent's (the menu's) space.
    Rect rect() const { return boundingBox(); }

  protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

/// A button of images: normal, selected (pressed) and disabled; missing ones fall back to the normal image.
class MenuItemImage : public MenuItem {
  public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback = nullptr);
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, T* target,
                                 void (T::*method)(Node*)) {
        return create(normal, selected, menuHandler(target, method));
    }
    bool initWithImages(const std::string& normal, const std::string& selected, const std::string& disabled,
                        MenuCallback callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;
    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    Sprite* getDisabledImage() const { return disabled_; }
    /// Replaces the normal picture (e.g. a sound on/off toggle).
    void setNormalImage(Sprite* sprite);
    void setSelectedImage(Sprite* sprite);

  protected:
    void updateImagesVisibility();
    void placeImage(Sprite* sprite);

    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Layer {
  public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    /// True while a finger that went down on one of the items is being followed.
    bool isTrackingTouch() const { return state_ == State::TrackingTouch; }
    /// Lays the items out in a column / row centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  protected:
    void registerWithTouchDispatcher() override;
    /// A pressed item is let go (as on a cancel): with touch switched off in the middle of a press, the
    /// finger's end never comes, and the menu would otherwise wait for it for ever.
    void touchesDropped() override;
    MenuItem* itemForTouch(Touch* touch) const;

    enum class State { Waiting, TrackingTouch };
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr;
    bool enabled_ = true;
};

}  // namespace cf
