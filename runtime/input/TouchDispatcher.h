// Routes touch events to handlers.
//
// Targeted handlers run first, by ascending priority, then registration order; each gets every touch of the
// event in turn, claims it by returning true from touchBegan and, when it swallows, takes it away from the
// handlers after it. Moves, ends and cancels of a claimed touch reach only the handlers that claimed it.
// Standard handlers then get, in the same order, the set of touches not swallowed. Handlers added or removed
// while an event is dispatched take effect with the next event.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/input/TouchDelegate.h"

namespace cf {

class TouchDispatcher {
  public:
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    /// The delegate is being destroyed: it gets no further call, even within the current event.
    void delegateDestroyed(TouchDelegate* delegate);
    bool hasDelegate(const TouchDelegate* delegate) const;
    /// When disabled every event is dropped (during a scene fade).
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchingEvents() const { return enabled_; }

    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    void touchesCancelled(const TouchSet& touches);

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool targeted;
        bool swallows;
        uint64_t serial;
        std::vector<Touch*> claimed;
        bool removed = false;
    };
    void dispatch(Phase phase, const TouchSet& touches);
    void insert(Handler h);
    void applyPending();

    std::vector<Handler> handlers_;
    std::vector<Handler> pendingAdd_;
    std::vector<TouchDelegate*> pendingRemove_;
    bool locked_ = false;
    bool enabled_ = true;
    uint64_t serial_ = 0;
};

}  // namespace cf
