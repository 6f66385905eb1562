// The living camp backdrop of the tent level and the night party: the camp picture, five tents that slowly
// breathe, and a swaying tree that shakes off a burst of leaves with a tap sound when the child touches it.
//
// The owning level adds one instance as its first child layer and keeps it in its GameState global
// (`set_bg1` or `set_bg2`), so that its popups can switch the backdrop's touches off and on again with
// setTouchEnabled().
#pragma once

#include <array>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace cf

class Common_Bg_campView : public cf::Layer {
  public:
    static constexpr int kTentCount = 5;
    /// z-order of tent 1 (it stands in front of whatever the level puts at z 0 or 1) and of the leaf burst.
    static constexpr int kFrontTentZ = 2;
    static constexpr int kBurstZ = 10000;
    /// Seconds of each half of the tree's sway, and how far it leans (degrees, clockwise positive).
    static constexpr float kSwaySeconds = 2.5f;
    static constexpr float kSwayDegrees = -4.0f;
    /// A tent breathes down to this share of its scale and back.
    static constexpr float kBreathScale = 0.95f;

    /// A new scene holding one new layer (autoreleased).
    static cf::Scene* scene();
    /// A new layer (autoreleased), built and with touches on.
    static Common_Bg_campView* create();
    /// Builds the picture, the swaying tree, the five breathing tents and the stopped leaf burst.
    bool init() override;

    /// A tap inside the tree's bounding box bursts leaves, plays "object tap.mp3" and shakes the tree.
    void touchesBegan(const cf::TouchSet& touches) override;
    /// Records the touch (layer coordinates) and logs it.
    void touchesMoved(const cf::TouchSet& touches) override;
    /// Records the touch (layer coordinates).
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The seconds of tent `i`'s breath in (to 0.95 s) and out (back to s), drawn once at creation.
    struct Breath {
        float in = 0;
        float out = 0;
    };
    const Breath& breathOf(int i) const { return breaths_[static_cast<size_t>(i)]; }

    /// Last touch: GL coordinates on touch began, layer coordinates on moved and ended.
    cf::Vec2 touchPoint;
    /// Only the second is used: where the leaf burst starts (design point).
    std::array<cf::Vec2, 5> treeBurstPoints{};
    // Children owned by the scene graph; these pointers do not own.
    cf::Sprite* background = nullptr;
    cf::Sprite* tree = nullptr;
    /// Tents 1 to 5 at index 0 to 4.
    std::array<cf::Sprite*, kTentCount> tents{};
    cf::ParticleSystem* treeBurst = nullptr;

  private:
    void addTree();
    void addTents();
    void shakeTree();

    std::array<Breath, kTentCount> breaths_{};
};
