// Level selection: the eleven levels as a paged strip of picture buttons, a back picture and the back key to
// the title screen, a firework and a delayed start of the tapped level, and a full-screen advert on every
// visit but the first.
#pragma once

#include <array>
#include <functional>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace cf
class ScrollLayer;

class level_screen : public cf::Layer {
  public:
    /// Number of levels on the strip.
    static constexpr int kLevelCount = 11;
    /// Makes a new scene of a level (autoreleased, as `scene()` factories return it).
    using LevelFactory = std::function<cf::Scene*()>;

    /// Registers the scene factory of level `level` (1-11) in the scene registry under the level's class
    /// name, replacing an earlier one; an empty factory removes it. Other numbers are logged and ignored.
    static void registerLevel(int level, LevelFactory factory);
    /// True when level `level` has a scene factory.
    static bool hasLevel(int level);

    /// A new scene holding one new level selection (autoreleased).
    static cf::Scene* scene();
    static level_screen* create();

    /// Asks for the advert (every visit but the first), builds the strip; coming from the title screen the
    /// buttons stay off for 3.0 s while the strip slides in.
    bool init() override;

    /// Handler of all level buttons (the strip's menu only activates the centred one): a firework once per
    /// visit and, 1.0 s after the first tap, the start of the level last tapped.
    void Level_Method(cf::Node* item);
    /// Sets the globals the level expects and replaces the running scene with it. A level without a
    /// registered scene does nothing but write one log line.
    void navigate();
    /// Sets the globals level `level` expects when it starts from its first stage (level selection does
    /// this before every start; the program's --scene does it too).
    static void prepareLevelStart(int level);
    /// Enables all eleven level buttons.
    void level_touch_on();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;
    /// Back to a new title screen, with touches off and no sound.
    void onBackKey() override;

    /// Tag of the last level button tapped; 0 until one is tapped.
    int32_t chosenLevel = 0;
    /// Level the pending start opens.
    int32_t levelToStart = 0;
    /// 1 once this visit's firework was started.
    int32_t fireworksShown = 0;
    /// The level buttons, tags 1 to 11 (owned by the scene graph).
    std::array<cf::MenuItemImage*, kLevelCount> levelItems{};
    cf::Sprite* background = nullptr;
    cf::Sprite* backButton = nullptr;
    ScrollLayer* scrollLayer = nullptr;
    /// Last touch position (debug logging only).
    cf::Vec2 touchPoint;

  private:
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
};
