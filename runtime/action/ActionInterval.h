// Interval actions: actions that take a duration and map elapsed time to progress.
#pragma once

#include "runtime/action/Action.h"

namespace cf {

/// Base of the actions that last `duration` seconds. `step(dt)` adds dt to the elapsed time and calls
/// `update(t)` with t = min(1, elapsed / duration); once elapsed reaches the duration (within kTimeEpsilon)
/// the action calls `update(1)` and is done, so it always ends exactly on its end value. A zero duration
/// finishes in the first step.
///
/// Timing rule: the action manager gives an action its first `step(dt)` in the step after the one it was
/// started in, with the full dt (there is no zero first tick). A 2.0 s delay followed by a callback therefore
/// fires in the same step as a 2.0 s timer scheduled at the same moment.
class ActionInterval : public FiniteTimeAction {
  public:
    /// Margin in seconds when comparing elapsed time with a duration. Steps are 1/60 s floats; their sum
    /// may land a hair below a whole number of steps.
    static constexpr double kTimeEpsilon = 1e-6;

    explicit ActionInterval(float duration);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;

    /// Seconds since the start (may exceed the duration once done).
    double getElapsed() const { return elapsed_; }

  protected:
    double elapsed_ = 0;
};

/// Waits for its duration and changes nothing.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float seconds);
    explicit DelayTime(float seconds) : ActionInterval(seconds) {}

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

}  // namespace cf
