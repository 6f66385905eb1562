// The title screen: a camp scene with a crackling fire, four idle children, flying insects, the game title
// dropping in, and three buttons: play (to level selection), sound on/off and more apps (the store page).
#pragma once

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class ParticleSystem;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace cf

class Main_screen : public cf::Layer {
  public:
    /// A new scene holding one new title screen (autoreleased).
    static cf::Scene* scene();
    static Main_screen* create();

    /// Builds every element; also arms the level list's introductory slide (`isScrollLayerFirstTime` = 0).
    bool init() override;

    /// Rocks the title from -2 to 2 degrees and back, 2.0 s each way, forever.
    void title_action();
    /// Expression changes: each picks random & 7 and queues one looping animation on track 1.
    void randomExpresson_girl1Blue();
    void randomExpresson_girl2Yellow();
    /// Changes `char1` and `boy2` together.
    void randomExpresson_boy();
    /// Toggles the sound: button texture, music volume (0 / 0.1), effects volume (0 / 5.0), `sound_flag`.
    void sound_action();
    /// Replaces the running scene with a new level selection (no transition).
    void goTolevelScreen();
    /// Asks the host to open the store page with the publisher's other apps.
    void Call_MoreAPP();
    /// Lets a tap on the title flip it again.
    void touch_reset();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;
    /// Stops all effects and makes the title screen's host call; the title screen stays.
    void onBackKey() override;

    // The children the class reaches later (owned by the scene graph).
    cf::Sprite* titleSprite = nullptr;
    cf::Sprite* playButton = nullptr;
    cf::Sprite* soundButton = nullptr;
    cf::Sprite* moreAppsButton = nullptr;
    cf::ParticleSystem* fireworks = nullptr;
    cf::SkeletonNode* girl1 = nullptr;
    cf::SkeletonNode* girl2 = nullptr;
    cf::SkeletonNode* char1 = nullptr;
    cf::SkeletonNode* boy2 = nullptr;
    /// 1 once play was tapped: further taps on play are ignored.
    uint8_t playPressed = 0;
    /// 1 while a tap on the title may start its flip.
    uint8_t titleTapReady = 0;
    /// Last touch position in the layer's coordinates.
    cf::Vec2 touchPoint;

  private:
    void buildCampfire();
    void buildChildren();
    void buildInsects();
    void buildButtons();
    void buildTitle();
    /// The press pulse: 0.9 s, s, 0.9 s, s (0.2 s each), then 3.0 s of rest.
    void runPressPulse(cf::Node* button);
    /// The idle pulse of the sound and more-apps buttons, from their scale at creation.
    void runIdlePulse(cf::Node* button);
};
