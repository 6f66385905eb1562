// Timers and per-frame updates.
//
// A timer is identified by (target, key); the key names the method it calls. A method waits on at most one
// pending timer per target:
//  - scheduling a one-shot for a key whose timer is still pending keeps the first timer (its remaining time
//    and count) and drops the new request;
//  - scheduling a repeating timer for a key that is already scheduled changes only its interval.
// `schedule(key, fn, interval, repeats, delay)`: first call after `delay` (or after `interval` when delay <
// 0), then every `interval`; `repeats` counts the calls in all (kRepeatForever for no end). Deadlines advance
// by the interval, so nothing drifts; a timer fires at most once per step; a timer created inside a callback
// starts counting in the next step. Callbacks may schedule, unschedule (themselves included), remove nodes or
// replace the scene while the scheduler iterates.
//
// Update order of one step: the action manager first, then per-frame node updates (by priority, then order
// of registration), then timers (in order of creation).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace cf {

class ActionManager;

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();
    using Callback = std::function<void(float)>;
    /// Targets are compared by address only; a target must unschedule itself before it dies
    /// (nodes do this in their destructor and when they are cleaned up).
    using Target = const void*;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setActionManager(ActionManager* actions) { actions_ = actions; }

    /// Schedules `fn` under (target, key). interval in seconds (0 = every step); delay < 0 means "interval".
    void schedule(Target target, const std::string& key, Callback fn, float interval, unsigned repeats,
                  float delay, bool paused);
    /// A single call after `delay` seconds.
    void scheduleOnce(Target target, const std::string& key, Callback fn, float delay, bool paused);
    void unschedule(Target target, const std::string& key);
    /// Cancels one-shot and repeating timers and the per-frame update of the target.
    void unscheduleAll(Target target);
    bool isScheduled(Target target, const std::string& key) const;

    /// Per-frame update for the target; lower priority runs first.
    void scheduleUpdate(Target target, int priority, Callback fn, bool paused);
    void unscheduleUpdate(Target target);

    /// Pauses the target's timers and update (the remaining time of each timer is kept).
    void pauseTarget(Target target);
    void resumeTarget(Target target);
    bool isTargetPaused(Target target) const;

    /// Advances simulated time by dt seconds and runs what is due.
    void update(float dt);
    /// Simulated seconds since creation.
    double getTime() const { return time_; }
    size_t timerCount() const;

  private:
    struct Timer;
    struct UpdateEntry;
    Timer* findTimer(Target target, const std::string& key) const;

    ActionManager* actions_ = nullptr;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<Target> pausedTargets_;
    double time_ = 0;
    uint64_t stepNumber_ = 0;
    uint64_t nextSerial_ = 0;
    bool updatesDirty_ = false;
};

}  // namespace cf
