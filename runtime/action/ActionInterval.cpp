#include "runtime/action/ActionInterval.h"

#include <algorithm>

namespace cf {

ActionInterval::ActionInterval(float duration) {
    setExactDuration(std::max(0.0f, duration));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += std::max(0.0f, dt);
    // Progress comes from the summed elapsed time, not from summed progress, so rounding never piles up.
    double t = 1;
    if (!isDone()) t = std::min(1.0, elapsed_ / getExactDuration());
    updateAt(t);
}

bool ActionInterval::isDone() const {
    return elapsed_ + kTimeEpsilon >= getExactDuration();
}

DelayTime* DelayTime::create(float seconds) {
    return makeAutoreleased<DelayTime>(seconds);
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

}  // namespace cf
