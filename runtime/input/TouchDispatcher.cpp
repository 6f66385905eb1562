#include "runtime/input/TouchDispatcher.h"

#include <algorithm>

namespace cf {

void TouchDispatcher::insert(Handler h) {
    h.serial = serial_++;
    // Targeted before standard; each group by priority then registration order.
    // h goes before the first handler that should come after it.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& o) {
        if (o.targeted != h.targeted) return h.targeted;  // a targeted h goes before every standard handler
        return o.priority > h.priority;
    });
    handlers_.insert(pos, std::move(h));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    Handler h{delegate, priority, true, swallows, 0, {}};
    if (locked_) {
        // A remove queued earlier in this event still runs first, so a layer that re-registers with a new
        // priority or swallow setting gets a fresh entry with those from the next event.
        pendingAdd_.push_back(std::move(h));
        return;
    }
    if (hasDelegate(delegate)) return;
    insert(std::move(h));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    Handler h{delegate, priority, false, false, 0, {}};
    if (locked_) {
        // A remove queued earlier in this event still runs first, so a layer that re-registers with a new
        // priority or swallow setting gets a fresh entry with those from the next event.
        pendingAdd_.push_back(std::move(h));
        return;
    }
    if (hasDelegate(delegate)) return;
    insert(std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (locked_) {
        pendingAdd_.erase(std::remove_if(pendingAdd_.begin(), pendingAdd_.end(),
                                         [&](const Handler& h) { return h.delegate == delegate; }),
                          pendingAdd_.end());
        pendingRemove_.push_back(delegate);
        return;
    }
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler& h) { return h.delegate == delegate; }),
                    handlers_.end());
}

void TouchDispatcher::removeAllDelegates() {
    if (locked_) {
        pendingAdd_.clear();
        for (const Handler& h : handlers_) pendingRemove_.push_back(h.delegate);
        return;
    }
    handlers_.clear();
}

void TouchDispatcher::delegateDestroyed(TouchDelegate* delegate) {
    for (Handler& h : handlers_)
        if (h.delegate == delegate) h.removed = true;
    removeDelegate(delegate);
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler& h) { return h.delegate == delegate; });
}

void TouchDispatcher::applyPending() {
    for (TouchDelegate* d : pendingRemove_) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [&](const Handler& h) { return h.delegate == d; }),
                        handlers_.end());
    }
    pendingRemove_.clear();
    std::vector<Handler> adds;
    adds.swap(pendingAdd_);
    for (Handler& h : adds)
        if (!hasDelegate(h.delegate)) insert(std::move(h));
}

void TouchDispatcher::touchesBegan(const TouchSet& touches) {
    dispatch(Phase::Began, touches);
}
void TouchDispatcher::touchesMoved(const TouchSet& touches) {
    dispatch(Phase::Moved, touches);
}
void TouchDispatcher::touchesEnded(const TouchSet& touches) {
    dispatch(Phase::Ended, touches);
}
void TouchDispatcher::touchesCancelled(const TouchSet& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::dispatch(Phase phase, const TouchSet& touches) {
    if (!enabled_ || touches.empty()) return;
    locked_ = true;
    TouchSet remaining = touches;

    // Handlers are looked up by index each time: the vector does not change while locked.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        Handler& h = handlers_[i];
        if (!h.targeted || h.removed) continue;
        TouchSet current = remaining;
        for (Touch* touch : current) {
            bool claimedNow = false;
            auto claimedIt = std::find(h.claimed.begin(), h.claimed.end(), touch);
            if (handlers_[i].removed) break;
            if (phase == Phase::Began) {
                h.delegate->retainDelegate();
                bool claims = h.delegate->touchBegan(touch);
                h.delegate->releaseDelegate();
                if (claims) {
                    handlers_[i].claimed.push_back(touch);
                    claimedNow = true;
                }
            } else if (claimedIt != h.claimed.end()) {
                claimedNow = true;
                if (phase == Phase::Ended || phase == Phase::Cancelled) h.claimed.erase(claimedIt);
                h.delegate->retainDelegate();
                if (phase == Phase::Moved)
                    h.delegate->touchMoved(touch);
                else if (phase == Phase::Ended)
                    h.delegate->touchEnded(touch);
                else
                    h.delegate->touchCancelled(touch);
                h.delegate->releaseDelegate();
            }
            if (claimedNow && handlers_[i].swallows)
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
        }
        if (remaining.empty()) break;
    }

    if (!remaining.empty()) {
        for (size_t i = 0; i < handlers_.size(); ++i) {
            Handler& h = handlers_[i];
            if (h.targeted || h.removed) continue;
            // A handler removed earlier in this event (it is only pending) still gets it: removal applies to
            // the next event, as the header says.
            h.delegate->retainDelegate();
            switch (phase) {
                case Phase::Began:
                    h.delegate->touchesBegan(remaining);
                    break;
                case Phase::Moved:
                    h.delegate->touchesMoved(remaining);
                    break;
                case Phase::Ended:
                    h.delegate->touchesEnded(remaining);
                    break;
                case Phase::Cancelled:
                    h.delegate->touchesCancelled(remaining);
                    break;
            }
            handlers_[i].delegate->releaseDelegate();
        }
    }

    locked_ = false;
    applyPending();
}

}  // namespace cf
