/*
 * Bends the progress of a retained inner action: start and stop are passed on to it, and each
 * update hands it the eased t. A flag records whether the inner action is started, so updates
 * outside a run are dropped.
 */
#include "runtime/action/ActionEase.h"

#include "runtime/base/Log.h"

namespace cf {

ActionEase* ActionEase::create(ActionInterval* action, EaseKind kind, float rate) {
    if (!action) {
        Log::error(format("Ease %s: no action to ease", easeName(kind)));
        return nullptr;
    }
    return makeAutoreleased<ActionEase>(action, kind, rate);
}

ActionEase::ActionEase(ActionInterval* action, EaseKind kind, float rate)
    : ActionInterval(0), inner_(action), kind_(kind), rate_(rate) {
    if (inner_) inner_->retain();
    // Taken in double precision so that an enclosing sequence can sum durations without rounding.
    setExactDuration(inner_ ? inner_->getExactDuration() : 0);
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerRunning_ = false;
    if (!inner_) return;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (innerRunning_) {
        // Cleared first, so a stop re-entered from the inner action does not stop it twice.
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void ActionEase::updateAt(double t) {
    if (!target_ || !innerRunning_) return;
    inner_->updateAt(ease(kind_, t, rate_));
}

ActionEase* ActionEase::clone() const {
    return create(inner_->clone(), kind_, rate_);
}

ActionEase* ActionEase::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    // Also null when the reverse exists but is not an interval action.
    if (!r) return nullptr;
    double rate = rate_;
    EaseKind kind = reverseEase(kind_, rate);
    return create(r, kind, static_cast<float>(rate));
}

}  // namespace cf
