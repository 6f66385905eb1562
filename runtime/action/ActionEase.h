// Eased actions: an interval action whose progress goes through an easing curve.
#pragma once

#include "runtime/action/ActionInterval.h"
#include "runtime/action/EaseFunctions.h"

namespace cf {

/// Wraps an interval action (a sequence too) and feeds it eased progress: the wrapped action sees
/// ease(kind, t) where it would have seen t. Same duration as the wrapped action. One class serves every
/// curve; the named factories below pick the curve.
class ActionEase : public ActionInterval {
  public:
    /// Logs and returns nullptr when `action` is null.
    static ActionEase* create(ActionInterval* action, EaseKind kind, float rate = 2);
    ActionEase(ActionInterval* action, EaseKind kind, float rate);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateAt(t); }
    void updateAt(double t) override;
    ActionEase* clone() const override;
    /// The wrapped action reversed under the mirrored curve; nullptr when the action has no reverse.
    ActionEase* reverse() const override;

    EaseKind getKind() const { return kind_; }
    float getRate() const { return rate_; }
    ActionInterval* getInnerAction() const { return inner_; }

  private:
    ActionInterval* inner_;  // retained
    EaseKind kind_;
    float rate_;
    bool innerRunning_ = false;
};

// Named forms, for call sites that read like the motion they describe:
//   EaseBounceOut::create(MoveTo::create(0.3f, {812, 353}))
// Each returns an ActionEase (autoreleased) or nullptr for a null action.

/// The plain bounce base: progress passes through unchanged (the motion stays linear).
struct EaseBounce {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::Linear); }
};
struct EaseBounceIn {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::BounceIn); }
};
struct EaseBounceOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::BounceOut); }
};
struct EaseBounceInOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::BounceInOut); }
};
struct EaseBackIn {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::BackIn); }
};
struct EaseBackOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::BackOut); }
};
struct EaseBackInOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::BackInOut); }
};
struct EaseExponentialIn {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::ExponentialIn); }
};
struct EaseExponentialOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::ExponentialOut); }
};
struct EaseExponentialInOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::ExponentialInOut); }
};
struct EaseSineIn {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::SineIn); }
};
struct EaseSineOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::SineOut); }
};
struct EaseSineInOut {
    static ActionEase* create(ActionInterval* a) { return ActionEase::create(a, EaseKind::SineInOut); }
};
/// Progress t^rate: slow start for rate > 1.
struct EaseIn {
    static ActionEase* create(ActionInterval* a, float rate) {
        return ActionEase::create(a, EaseKind::In, rate);
    }
};
/// Progress t^(1/rate): slow end for rate > 1.
struct EaseOut {
    static ActionEase* create(ActionInterval* a, float rate) {
        return ActionEase::create(a, EaseKind::Out, rate);
    }
};
struct EaseInOut {
    static ActionEase* create(ActionInterval* a, float rate) {
        return ActionEase::create(a, EaseKind::InOut, rate);
    }
};

}  // namespace cf
