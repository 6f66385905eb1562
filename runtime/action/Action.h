// Actions: small step objects that change a node's properties over time.
//
// An action is started on a target with `startWithTarget`, advanced by `step(dt)` once per frame step by the
// action manager, and stopped with `stop()` when it is done or removed. Interval actions map elapsed time to
// progress t = min(1, elapsed / duration) and always end exactly on their end value; zero-duration actions
// finish in the step they start. Game code derives its own actions from these bases (start/step/stop hooks).
//
// Ownership: `create(...)`, `clone()` and `reverse()` return autoreleased objects (see Ref.h); the action
// manager and composite actions retain what they hold. An action does not own its target.
#pragma once

#include "runtime/base/Ref.h"

namespace cf {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    /// Binds the action to its target and resets its progress. Called by the action manager.
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds (dt >= 0).
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Called once when the action finishes or is removed; the action forgets its target.
    virtual void stop();
    /// A fresh copy with the same parameters, not started (autoreleased).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    /// True while the run that began with the given serial is still going: the action has not been stopped
    /// or restarted since. Composites check it after every call into a child, because a child's callback may
    /// stop (or even restart) the composite itself.
    bool isSameRun(unsigned serial) const { return target_ != nullptr && runSerial_ == serial; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    unsigned runSerial_ = 0;  // bumped by every startWithTarget
};

/// An action with a known duration in seconds (instant actions have duration 0).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    /// The duration in double precision. Composites sum their children's durations without rounding, so a
    /// long sequence still finds each child's end on the right step; after `setDuration` it is that value.
    double getExactDuration() const {
        return static_cast<float>(exactDuration_) == duration_ ? exactDuration_ : duration_;
    }
    FiniteTimeAction* clone() const override = 0;
    /// The action that undoes this one, where that makes sense (nullptr otherwise). Autoreleased.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

    /// Applies progress t: 0 is the start value, 1 the end value. Eases may pass values slightly outside
    /// [0, 1] (back eases overshoot). Composite actions drive their children through this hook.
    virtual void update(float t) { (void)t; }
    /// The same in double precision. Composites override it so that children's start and end times inside a
    /// long sequence are found exactly; the default forwards to `update(float)`.
    virtual void updateAt(double t) { update(static_cast<float>(t)); }

  protected:
    void setExactDuration(double d) {
        exactDuration_ = d;
        duration_ = static_cast<float>(d);
    }

    float duration_ = 0;
    double exactDuration_ = 0;
};

}  // namespace cf
