/*
 * Maps the progress of the whole onto whichever action covers the current time. The constructor
 * stores cumulative end times, and updateAt compares the time with them to finish, start or go
 * back to actions, keeping its place between calls in current_ and currentRunning_. A child call
 * may stop or restart the sequence, so the run serial is checked before more work is done, and a
 * changed run is left alone.
 */
#include "runtime/action/Sequence.h"

#include "runtime/base/Log.h"

namespace cf {

namespace {
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions, const char* what) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (a) {
            out.push_back(a);
        } else {
            Log::error(format("%s: null action skipped", what));
        }
    }
    return out;
}
}  // namespace

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(withoutNulls(actions, "Sequence")) {
    double total = 0;
    for (FiniteTimeAction* a : actions_) {
        a->retain();
        total += a->getExactDuration();
        // Durations 1, 0 and 2 give ends 1, 1 and 3, so an instant action shares its end with the
        // one before it.
        ends_.push_back(total);
    }
    setExactDuration(total);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// No child starts here; the first updateAt does that, even for a leading instant action.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentRunning_ = false;
}

void Sequence::stop() {
    // current_ equals the size once all actions are done, so the bound is checked before the child
    // is touched.
    if (current_ < actions_.size() && currentRunning_) stopChild(current_);
    ActionInterval::stop();
}

void Sequence::startChild(size_t i) {
    // Set before the call so that a stop from inside the child's start still reaches the child.
    currentRunning_ = true;
    actions_[i]->startWithTarget(target_);
}

void Sequence::stopChild(size_t i) {
    currentRunning_ = false;
    actions_[i]->stop();
}

void Sequence::updateAt(double t) {
    // The empty check also protects ends_.back() below, which needs at least one entry.
    if (!target_ || actions_.empty()) return;
    const unsigned run = runSerial_;
    const size_t n = actions_.size();
    // t = 1 means the end whatever the float duration rounded to.
    const double now = t >= 1 ? ends_.back() : t * getExactDuration();
    // Leading instant actions (ending at 0) count as finished even while a back ease dips below 0.
    auto finished = [&](size_t i) { return ends_[i] <= 0 || now + kTimeEpsilon >= ends_[i]; };
    auto startOf = [&](size_t i) { return i == 0 ? 0.0 : ends_[i - 1]; };

    // Backwards (only under an ease that goes back): rewind the running action and go back to the one
    // whose part contains `now`.
    if (current_ > 0 && !finished(current_ - 1)) {
        // With ends 1, 1 and 3 and the third action running, time 0.5 goes back to the first. The
        // instant one between gets no call now, but runs again when the time passes 1 once more.
        size_t target = 0;
        while (target < n && finished(target)) ++target;
        if (target < current_) {
            if (current_ < n && currentRunning_) {
                actions_[current_]->updateAt(0);
                if (!isSameRun(run)) return;
                stopChild(current_);
                if (!isSameRun(run)) return;
            }
            current_ = target;
            currentRunning_ = false;
        }
    }

    // Forwards: finish every action whose part is over (instant ones included), in order.
    while (current_ < n && finished(current_)) {
        if (!currentRunning_) {
            startChild(current_);
            if (!isSameRun(run)) return;
        }
        actions_[current_]->updateAt(1);
        if (!isSameRun(run)) return;
        stopChild(current_);
        if (!isSameRun(run)) return;
        ++current_;
    }
    if (current_ == n) return;

    if (!currentRunning_) {
        startChild(current_);
        if (!isSameRun(run)) return;
    }
    // With ends 1, 1 and 3, time 2 gives the third action (2 - 1) / 2 = 0.5. Times below 0 are
    // passed on as negative progress, so an ease that dips still shows in the child.
    double length = ends_[current_] - startOf(current_);
    if (length > 0) actions_[current_]->updateAt((now - startOf(current_)) / length);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace cf
