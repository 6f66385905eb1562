/*
 * Keeps simulated time and runs what is due in each step: actions, then per-frame updates, then
 * timers. Cancelling only marks an entry dead, and update() erases dead entries at its end, so
 * callbacks can schedule and cancel while the lists are being walked. A pause belongs to the
 * target and is kept in pausedTargets_; each timer also carries its own paused flag and the time
 * it had left.
 */
#include "runtime/schedule/Scheduler.h"

#include <algorithm>

#include "runtime/action/ActionManager.h"

namespace cf {

namespace {
// Steps are 1/60 s floats summed in double; a deadline within this margin counts as reached, so a 2.0 s
// timer fires on step 120 and not on 121.
constexpr double kEpsilon = 1e-6;
}  // namespace

// Held by unique_ptr, so a Timer keeps its address when a callback schedules another and timers_
// grows.
struct Scheduler::Timer {
    Target target;
    std::string key;
    Callback fn;
    double interval = 0;
    unsigned remaining = 1;  // calls left; kRepeatForever never counts down
    double nextFire = 0;     // absolute simulated time of the next call
    double lastFire = 0;
    double pausedRemaining = 0;
    double pausedAt = 0;  // when the pause began; the paused time does not count into the callback's dt
    bool paused = false;
    bool dead = false;
    uint64_t createdStep = 0;
};

struct Scheduler::UpdateEntry {
    Target target;
    int priority;
    uint64_t serial;
    Callback fn;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Dead timers are skipped, so a key cancelled during a step can be scheduled again at once beside
// its dead entry.
Scheduler::Timer* Scheduler::findTimer(Target target, const std::string& key) const {
    for (const auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Target target, const std::string& key, Callback fn, float interval, unsigned repeats,
                         float delay, bool paused) {
    if (repeats == 0) return;
    // The pause is recorded for the target, so a timer added later without the flag starts paused
    // too.
    if (paused && !isTargetPaused(target)) pausedTargets_.push_back(target);
    bool repeating = repeats != 1;
    // The pending timer keeps its callback, count and current deadline; a changed interval first
    // counts when it next fires.
    if (Timer* existing = findTimer(target, key)) {
        // One pending timer per method: a repeating request only changes the interval; a one-shot
        // request while the method is pending is dropped.
        if (repeating) existing->interval = std::max(0.0f, interval);
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->remaining = repeats;
    // With interval 0.5 and delay -1 the first call is due in 0.5 s; with delay 0 it is due on the
    // next step.
    double first = delay < 0 ? t->interval : delay;
    t->nextFire = time_ + first;
    t->lastFire = time_;
    // Actions and per-frame updates run before the timer loop, so a timer they create is already
    // in the list; the step number keeps it from firing in the same step.
    t->createdStep = stepNumber_;
    if (isTargetPaused(target)) {
        t->paused = true;
        t->pausedRemaining = first;
        t->pausedAt = time_;
    }
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleOnce(Target target, const std::string& key, Callback fn, float delay, bool paused) {
    schedule(target, key, std::move(fn), 0, 1, std::max(0.0f, delay), paused);
}

void Scheduler::unschedule(Target target, const std::string& key) {
    if (Timer* t = findTimer(target, key)) t->dead = true;
}

void Scheduler::unscheduleAll(Target target) {
    for (auto& t : timers_)
        if (t->target == target) t->dead = true;
    unscheduleUpdate(target);
    // Targets are compared by address, so a pause left behind would also hold for a later object
    // at that address.
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
}

bool Scheduler::isScheduled(Target target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

// A target has one live update entry; a second call swaps the callback and keeps the entry's
// priority and place.
void Scheduler::scheduleUpdate(Target target, int priority, Callback fn, bool paused) {
    if (paused && !isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto& u : updates_) {
        if (!u->dead && u->target == target) {
            u->fn = std::move(fn);
            return;
        }
    }
    auto u = std::make_unique<UpdateEntry>();
    u->target = target;
    u->priority = priority;
    u->serial = nextSerial_++;
    u->fn = std::move(fn);
    updates_.push_back(std::move(u));
    updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(Target target) {
    for (auto& u : updates_)
        if (u->target == target) u->dead = true;
}

void Scheduler::pauseTarget(Target target) {
    if (isTargetPaused(target)) return;
    pausedTargets_.push_back(target);
    for (auto& t : timers_) {
        if (t->target == target && !t->dead && !t->paused) {
            t->paused = true;
            // The time left is stored because the deadline is absolute and simulated time runs on
            // during the pause.
            t->pausedRemaining = t->nextFire - time_;
            t->pausedAt = time_;
        }
    }
}

void Scheduler::resumeTarget(Target target) {
    auto it = std::find(pausedTargets_.begin(), pausedTargets_.end(), target);
    if (it == pausedTargets_.end()) return;
    pausedTargets_.erase(it);
    for (auto& t : timers_) {
        if (t->target == target && t->paused) {
            t->paused = false;
            // A timer due at 10 and paused at 8 has 2 s left; resumed at 20 it fires at 22, and
            // lastFire moves forward by 12.
            t->nextFire = time_ + t->pausedRemaining;
            t->lastFire += time_ - t->pausedAt;
        }
    }
}

bool Scheduler::isTargetPaused(Target target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

size_t Scheduler::timerCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; }));
}

void Scheduler::update(float dt) {
    ++stepNumber_;
    time_ += dt;

    if (actions_) actions_->update(dt);

    if (updatesDirty_) {
        // The serial breaks ties, so equal priorities run in order of registration. Sorting
        // happens before the loop, since reordering during it could skip or repeat entries.
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->serial < b->serial;
        });
        updatesDirty_ = false;
    }
    // Entries added during this loop are appended and run from the next step on.
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = updates_[i].get();
        // Checked just before each call, so a callback that pauses or cancels another target takes
        // effect within this step.
        if (u->dead || isTargetPaused(u->target)) continue;
        Callback fn = u->fn;  // the callback may unschedule (and so replace) itself
        fn(dt);
    }

    // Timers created during this loop are appended after `timerCount` and wait for the next step.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->paused || t->createdStep == stepNumber_) continue;
        if (time_ + kEpsilon < t->nextFire) continue;
        float elapsed = static_cast<float>(time_ - t->lastFire);
        t->lastFire = time_;
        // A finished timer is marked dead before its callback runs, so the callback can schedule
        // the same key again.
        if (t->remaining != kRepeatForever && --t->remaining == 0) {
            t->dead = true;
        } else {
            // Advancing from the old deadline keeps the average rate: at interval 0.025 a call
            // made late at 0.033 is still followed by a deadline of 0.05.
            t->nextFire += t->interval;
            // With interval 0 the deadline would otherwise stay in the past, and a longer interval
            // set later would cause a call in each step until it caught up.
            if (t->interval <= 0) t->nextFire = time_;
        }
        Callback fn = t->fn;
        fn(elapsed);
    }

    // Erasing waits until both loops are done, because it shifts indexes and destroys entries that
    // may still be in use.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->dead; }),
                   updates_.end());
}

}  // namespace cf
