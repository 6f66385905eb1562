// Actions: small step objects that change a node's properties over time.
//
// An action is started on a target with `startWithTarget`, advanced by `step(dt)` once per frame step by the
// action manager, and stopped with `stop()` when it is done or removed. Interval actions map elapsed time to
// progress t = min(1, elapsed / duration) and always end exactly on their end value; zero-duration actions
// finish in the step they start. Game code derives its own actions from these bases (start/step/stop hooks).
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
    /// A fresh copy with the same parameters, not started.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

/// An action with a known duration in seconds (instant actions have duration 0).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    /// The action that undoes this one, where that makes sense (nullptr otherwise).
    virtual FiniteTimeAction* reverse() const { return nullptr; }

  protected:
    float duration_ = 0;
};

}  // namespace cf
