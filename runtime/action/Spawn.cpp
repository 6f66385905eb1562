/*
 * Drives several child actions from one progress value. The constructor retains the children and
 * takes the longest duration as its own; updateAt turns progress into elapsed time and rescales
 * that to each running child's length. The flags in running_ match actions_ index by index and
 * mark which children still need a stop.
 */
#include "runtime/action/Spawn.h"

#include <algorithm>

#include "runtime/base/Log.h"

namespace cf {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            Log::error("Spawn: null action skipped");
            continue;
        }
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getExactDuration());
    }
    running_.assign(actions_.size(), false);
    setExactDuration(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A child's start may end or restart this spawn; the saved serial lets the loop quit instead
    // of starting children for a run that is over.
    const unsigned run = runSerial_;
    running_.assign(actions_.size(), false);
    for (size_t i = 0; i < actions_.size(); ++i) {
        running_[i] = true;
        actions_[i]->startWithTarget(target);
        if (!isSameRun(run)) return;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        running_[i] = false;
        actions_[i]->stop();
    }
    ActionInterval::stop();
}

void Spawn::updateAt(double t) {
    if (!target_) return;
    const unsigned run = runSerial_;
    const double now = t >= 1 ? getExactDuration() : t * getExactDuration();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        double length = a->getExactDuration();
        // With children of 1 and 4, t = 0.5 gives now = 2: the first gets updateAt(1) and is
        // stopped, the second gets 0.5. A zero-length child also lands here, so the division below
        // never sees 0.
        if (t >= 1 || now + kTimeEpsilon >= length) {
            a->updateAt(1);
            if (!isSameRun(run)) return;
            // Cleared before the call, so a stop() reached from inside it skips this child.
            running_[i] = false;
            a->stop();
        } else {
            a->updateAt(now / length);
        }
        if (!isSameRun(run)) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace cf
