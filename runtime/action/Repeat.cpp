/*
 * Replays one retained inner action, either a set number of times or without end. Repeat maps its
 * own progress onto the inner action's by counting finished runs, while RepeatForever forwards
 * time steps and carries over what a run leaves. Both start and stop the inner action around each
 * run and track that in innerRunning_. A call into the inner action may end or restart the outer
 * one, so the run serial is compared before more work is done, and a changed run is left at once.
 */
#include "runtime/action/Repeat.h"

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"

namespace cf {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        Log::error("Repeat: no action to repeat");
        return nullptr;
    }
    return makeAutoreleased<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : ActionInterval(0), inner_(action), times_(times) {
    if (inner_) inner_->retain();
    setExactDuration(inner_ ? inner_->getExactDuration() * times_ : 0);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
    if (!inner_ || times_ == 0) return;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        // Cleared before the call so that a nested stop finds nothing left to stop.
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::updateAt(double t) {
    if (!target_ || !inner_ || times_ == 0) return;
    const unsigned run = runSerial_;
    const double length = inner_->getExactDuration();
    // Runs finished by now. A zero-length action finishes all its runs at once.
    unsigned due = times_;
    // With 3 runs of 2 s, t = 0.75 is 4.5 s, so 2 runs are due; the clamp covers negative time
    // from an ease. The epsilon counts a run as over when rounding leaves the time just short of
    // its end.
    if (t < 1 && length > 0) {
        double now = t * getExactDuration();
        due =
            static_cast<unsigned>(std::clamp(std::floor((now + kTimeEpsilon) / length), 0.0, double(times_)));
    }
    // A large step can owe several runs; each is started if needed, driven to its end and stopped
    // before the next.
    while (completed_ < due) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (!isSameRun(run)) return;
        }
        inner_->updateAt(1);
        if (!isSameRun(run)) return;
        innerRunning_ = false;
        inner_->stop();
        if (!isSameRun(run)) return;
        ++completed_;
    }
    if (completed_ >= times_) return;
    if (!innerRunning_) {
        innerRunning_ = true;
        inner_->startWithTarget(target_);
        if (!isSameRun(run)) return;
    }
    // Under an ease that goes back the finished runs stay finished; the current one sees 0 at most.
    double local = (t * getExactDuration() - completed_ * length) / length;
    // In the 3 x 2 s example local is (4.5 - 4) / 2 = 0.25. The length is positive here, because
    // otherwise all runs were due and the method has already returned.
    inner_->updateAt(std::max(0.0, local));
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        Log::error("RepeatForever: no action to repeat");
        return nullptr;
    }
    return makeAutoreleased<RepeatForever>(action);
}

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) {
    if (inner_) inner_->retain();
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    innerRunning_ = false;
    if (!inner_) return;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_ || !inner_) return;
    const unsigned run = runSerial_;
    if (!innerRunning_) {
        innerRunning_ = true;
        inner_->startWithTarget(target_);
        if (!isSameRun(run)) return;
    }
    inner_->step(dt);
    if (!isSameRun(run)) return;
    while (inner_->isDone()) {
        // Read before the restart, while the elapsed time still belongs to the finished run: 1.25
        // s into a 1 s action leaves 0.25 s for the next.
        double over = inner_->getElapsed() - inner_->getExactDuration();
        innerRunning_ = false;
        inner_->stop();
        if (!isSameRun(run)) return;
        innerRunning_ = true;
        inner_->startWithTarget(target_);
        if (!isSameRun(run)) return;
        // A zero-length run per step is enough: looping on it would never end.
        if (inner_->getExactDuration() <= ActionInterval::kTimeEpsilon) return;
        // The next run starts in this step with the time left over; its leading instant actions run now.
        inner_->step(static_cast<float>(std::max(0.0, over)));
        if (!isSameRun(run)) return;
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    // The cast gives null both for a missing reverse and for one that is not an interval action.
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r) : nullptr;
}

}  // namespace cf
