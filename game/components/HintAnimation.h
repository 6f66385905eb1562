// Hints that show the child what to do: a pointing hand that slides one way, back and forth or blinks in
// place, and three pulsing rings that mark a spot. The level decides when to show and hide each hint; the
// layer owns the sprites and their action loops. All positions are design points.
#pragma once

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class Scene;
class Sprite;
}  // namespace cf

class HintAnimation : public cf::Layer {
  public:
    /// A new scene holding one new layer (autoreleased).
    static cf::Scene* scene();
    static HintAnimation* create();
    /// Builds the hand and the three rings at scale s, parked far off screen and fully transparent.
    bool init() override;

    /// Hand at (x1 + 50, y1); after `delay` seconds it shows and then `repeats` times slides in `seconds` to
    /// (x2 + 50, y2), vanishes, jumps back, waits 0.2 s and shows again.
    void OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats, int seconds);
    /// Hand at (x1, y1); after `delay` it shows and then `repeats` times slides to (x2, y2) and back, each
    /// way in `seconds`.
    void TwoWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats, int seconds);
    /// Hand at `point`, blinking at once and forever: fade in 0.5 s, wait 0.5 s, fade out 0.3 s, wait 0.2 s.
    void BlinkHint(cf::Vec2 point);
    /// As BlinkHint(point), but the hand stays at scale 0 until `delay` has passed.
    void BlinkHint(cf::Vec2 point, float delay);
    /// Stops the hand, parks it off screen, fully transparent.
    void HideHint();

    /// Pulsing ring hints at `point`, shown after `delay`: ring0, ring1 and ring2 respectively.
    void RoundHint(cf::Vec2 point, float delay);
    void RoundHint1(cf::Vec2 point, float delay);
    void RoundHint2(cf::Vec2 point, float delay);
    /// Parks ring0.
    void HideRoundHint();
    /// Parks ring2 (the ring of RoundHint2): the numbers cross on purpose, levels rely on the pairing.
    void HideRoundHint1();
    /// Parks ring1 (the ring of RoundHint1).
    void HideRoundHint2();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    // Owned by the scene graph.
    cf::Sprite* hand = nullptr;
    cf::Sprite* ring0 = nullptr;
    cf::Sprite* ring1 = nullptr;
    cf::Sprite* ring2 = nullptr;
    /// Last touch, in design points (recorded only).
    cf::Vec2 touchPoint;

  private:
    /// Stops the hand, resets its rotation and puts back a scale a delayed blink left at 0.
    void prepareHand();
    void startBlink();
    void showRing(cf::Sprite* ring, cf::Vec2 point, float delay);
    static void park(cf::Sprite* sprite);
};
