// The language popup: eleven language buttons over a box; a choice is stored and the title screen is rebuilt
// in the new language. No screen opens it by itself; a screen that wants it adds it on top of its layer.
#pragma once

#include <array>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class Menu;
class MenuItemImage;
class Scene;
}  // namespace cf

class LanguageSelection : public cf::Layer {
  public:
    static constexpr int kLanguageCount = 11;
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kCloseTag = 1001;
    /// Where a closed popup is moved: far off screen (it stays in the scene).
    static constexpr float kParkedX = 564654592.0f;
    static constexpr float kParkedY = 56456456.0f;

    /// A new scene holding one new popup (autoreleased).
    static cf::Scene* scene();
    static LanguageSelection* create();
    bool init() override;

    /// Handler of every item, told apart by tag: 1001 closes, 0-10 choose that language, 1000 (the
    /// background) only swallows taps behind the popup.
    void Button_TouchMethod(cf::Node* sender);

    /// While the popup is on screen the level strip does not follow the finger (`multi_lang_open`).
    void onEnter() override;
    void onExit() override;
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Per-axis scale factors of the window.
    float sx = 1, sy = 1;
    cf::MenuItemImage* backgroundItem = nullptr;
    cf::Menu* backgroundMenu = nullptr;
    cf::MenuItemImage* closeItem = nullptr;
    cf::Menu* closeMenu = nullptr;
    std::array<cf::MenuItemImage*, kLanguageCount> languageItems{};
    /// Last touch position in GL coordinates.
    cf::Vec2 touchPoint;

  private:
    /// Moves the popup off screen and lets the strip follow the finger again.
    void park();
    bool parked_ = false;
};
