// A layer that levels add once and ask for short particle bursts with a sound: a pop at a point when the
// child gets something right, or the completion burst falling from above the screen.
#pragma once

#include <cstdint>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class Scene;
}

class ParticleSetup : public cf::Layer {
  public:
    /// Values of `burstKind`.
    static constexpr int32_t kPop = 0;
    static constexpr int32_t kCompletion = 1;
    /// z-orders of the bursts inside the layer.
    static constexpr int kCompletionZ = 9990;
    static constexpr int kPopZ = 10000;

    /// A new scene holding one new layer (autoreleased).
    static cf::Scene* scene();
    static ParticleSetup* create();
    /// Enables touches (they are only recorded).
    bool init() override;

    /// Asks for a burst `delay` seconds from now: `completion` true is the completion burst, false a pop at
    /// `point` (layer coordinates). A request made while an earlier one is pending overwrites its kind and
    /// point but keeps its timer: one burst, with the newest values, at the first request's time.
    void ResetParticle(bool completion, cf::Vec2 point, float delay);
    /// Plays "particle.mp3" and starts a new burst of the stored kind; the burst stays in the layer.
    void ResetTimer();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// kCompletion or kPop, of the pending request.
    int32_t burstKind = kPop;
    /// Where the pending pop goes.
    cf::Vec2 burstPoint;
    /// Last touch, in design points (recorded only).
    cf::Vec2 touchPoint;
};
