#include "runtime/action/ActionManager.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/action/Action.h"
#include "runtime/base/Log.h"
#include "runtime/scene/Node.h"

namespace cf {

// How the manager stays safe while game code runs inside it (callbacks, stop hooks, node destructors):
//  - nothing is erased while a call is in progress: removed actions and forgotten targets are only marked,
//    and the outermost call purges them when it ends;
//  - a target is retained while it has actions and an action while it is listed; the purge releases them
//    only after the lists are consistent again, because a release may run destructors that call back in;
//  - actions added during `update` are marked fresh and wait for the next update.
//
// Timing rule: an action gets its first step in the first update that begins after it was added, with that
// update's full dt (no zero first tick). Inside a frame step: an action added while the actions are being
// stepped (by another action's callback) or later in the step (node updates, timers) is stepped from the
// next step on; an action added by input at the start of a step is stepped in that step's update. Timers
// count the same way, so a 2.0 s delay followed by a callback and a 2.0 s timer started at the same moment
// fire in the same step.

namespace {

struct Slot {
    Action* action;  // retained
    bool live = true;
    bool fresh = false;  // added during the current update
};

struct Entry {
    Node* target;
    bool paused = false;
    bool holdsTarget = false;  // the target is retained (while it has actions)
    bool forgotten = false;    // out of the index; dropped by a later compaction
    bool queued = false;       // on the purge list
    std::vector<Slot> slots;

    size_t liveCount() const {
        return static_cast<size_t>(
            std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.live; }));
    }
};

}  // namespace

struct ActionManager::Impl {
    std::vector<std::unique_ptr<Entry>> entries;  // in order of arrival: the stepping order
    std::unordered_map<Node*, Entry*> index;      // entries not forgotten, by target
    bool updating = false;
    bool destroying = false;
    int depth = 0;                // calls in progress
    std::vector<Entry*> toPurge;  // entries with dead or fresh slots, or that may be dropped
    size_t forgottenCount = 0;    // forgotten entries still in `entries`

    /// Runs a change to the lists; the outermost change purges when it ends.
    template <class F>
    void change(F&& f) {
        if (destroying) return;
        ++depth;
        f();
        if (--depth == 0) purge();
    }

    /// Puts the entry on the purge list (once).
    void touch(Entry* e) {
        if (e->queued) return;
        e->queued = true;
        toPurge.push_back(e);
    }

    void forget(Entry* e) {
        index.erase(e->target);
        e->forgotten = true;
        ++forgottenCount;
        touch(e);
    }

    Entry* find(Node* target) const {
        auto it = index.find(target);
        return it == index.end() ? nullptr : it->second;
    }

    Entry* findOrCreate(Node* target, bool paused) {
        if (Entry* e = find(target)) return e;
        auto e = std::make_unique<Entry>();
        e->target = target;
        e->paused = paused;
        Entry* raw = e.get();
        entries.push_back(std::move(e));
        index[target] = raw;
        return raw;
    }

    /// The entry with a live slot holding `action` (and the slot's index), its target's entry first.
    Entry* findSlot(Action* action, size_t* slot) {
        auto search = [&](Entry* e) -> bool {
            if (!e || e->forgotten) return false;
            for (size_t i = 0; i < e->slots.size(); ++i) {
                if (e->slots[i].live && e->slots[i].action == action) {
                    if (slot) *slot = i;
                    return true;
                }
            }
            return false;
        };
        if (Entry* e = find(action->getOriginalTarget()); search(e)) return e;
        for (auto& e : entries)
            if (search(e.get())) return e.get();
        return nullptr;
    }

    /// Marks a slot dead (its action's stop hook is the caller's business).
    void kill(Entry* e, size_t slot) {
        e->slots[slot].live = false;
        touch(e);
    }

    /// Marks every live action of the entry dead and returns them, for their stop hooks.
    std::vector<Action*> killAll(Entry& e) {
        touch(&e);
        std::vector<Action*> victims;
        for (Slot& s : e.slots) {
            if (!s.live) continue;
            s.live = false;
            victims.push_back(s.action);
        }
        return victims;
    }

    /// Erases dead slots and unused entries, then releases what they held. Works through the purge list
    /// only, so stopping one node's actions costs the same in a big scene as in a small one.
    void purge() {
        if (toPurge.empty()) return;
        std::vector<Entry*> list;
        list.swap(toPurge);
        std::vector<Ref*> releases;
        for (Entry* e : list) {
            e->queued = false;
            for (const Slot& s : e->slots)
                if (!s.live) releases.push_back(s.action);
            std::erase_if(e->slots, [](const Slot& s) { return !s.live; });
            for (Slot& s : e->slots) s.fresh = false;
            if (e->slots.empty() && e->holdsTarget) {
                e->holdsTarget = false;
                releases.push_back(e->target);  // after its actions: their destructors may look at it
            }
            // An entry without actions stays only to remember that its target is paused.
            if (!e->forgotten && e->slots.empty() && !e->paused) forget(e);
        }
        // Forgetting above may have queued entries again; they are clean now.
        for (Entry* e : toPurge) e->queued = false;
        toPurge.clear();
        // Dropping forgotten entries scans the whole list, so wait until they are half of it.
        if (forgottenCount > 16 && forgottenCount * 2 > entries.size()) {
            std::erase_if(entries, [](const auto& e) { return e->forgotten; });
            forgottenCount = 0;
        }
        for (Ref* r : releases) r->release();
    }
};

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
    // No stop hooks here: what they would talk to (audio, other nodes) may already be gone. The lists are
    // detached first so that destructors calling back find nothing.
    impl_->destroying = true;
    std::vector<std::unique_ptr<Entry>> entries;
    entries.swap(impl_->entries);
    impl_->index.clear();
    std::vector<Ref*> targets;
    for (auto& e : entries) {
        for (Slot& s : e->slots) s.action->release();
        if (e->holdsTarget) targets.push_back(e->target);
    }
    for (Ref* t : targets) t->release();
    delete impl_;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        Log::error("ActionManager::addAction: null action or target ignored");
        return;
    }
    impl_->change([&] {
        if (action->getTarget() && impl_->findSlot(action, nullptr)) {
            Log::error("ActionManager::addAction: the action is already running; ignored");
            return;
        }
        Entry* e = impl_->find(target);
        if (!e) {
            e = impl_->findOrCreate(target, paused);
        } else if (e->liveCount() == 0 && paused) {
            // A target without actions takes the caller's state (a node passes "not running").
            e->paused = true;
        }
        if (!e->holdsTarget) {
            target->retain();
            e->holdsTarget = true;
        }
        action->retain();
        e->slots.push_back({action, true, impl_->updating});
        if (impl_->updating) impl_->touch(e);  // the purge clears the fresh mark
        action->startWithTarget(target);
    });
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    impl_->change([&] {
        size_t slot = 0;
        if (Entry* e = impl_->findSlot(action, &slot)) {
            impl_->kill(e, slot);
            action->stop();
        }
    });
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    impl_->change([&] {
        Entry* e = impl_->find(target);
        if (!e) return;
        for (size_t i = 0; i < e->slots.size(); ++i) {
            if (e->slots[i].live && e->slots[i].action->getTag() == tag) {
                Action* a = e->slots[i].action;
                impl_->kill(e, i);
                a->stop();
                return;
            }
        }
    });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    impl_->change([&] {
        Entry* e = impl_->find(target);
        if (!e) return;
        // A running node that is paused stays paused (as its timers do), so what it runs next waits too.
        // Otherwise the paused state goes with the entry and the next action takes the caller's state; this
        // is also the path of a node's cleanup and destructor, which must leave nothing behind.
        if (!(e->paused && target->isRunning())) impl_->forget(e);
        for (Action* a : impl_->killAll(*e)) a->stop();
    });
}

void ActionManager::removeAllActions() {
    impl_->change([&] {
        std::vector<Action*> victims;
        for (auto& e : impl_->entries) {
            if (e->forgotten) continue;
            for (Action* a : impl_->killAll(*e)) victims.push_back(a);
        }
        for (Action* a : victims) a->stop();
    });
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* e = impl_->find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (s.live && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Entry* e = impl_->find(target);
    return e ? e->liveCount() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    impl_->change([&] { impl_->findOrCreate(target, true)->paused = true; });
}

void ActionManager::resumeTarget(Node* target) {
    impl_->change([&] {
        if (Entry* e = impl_->find(target)) {
            e->paused = false;
            impl_->touch(e);  // an entry kept only for its pause can go
        }
    });
}

bool ActionManager::isTargetPaused(Node* target) const {
    Entry* e = impl_->find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (impl_->updating) {
        Log::error("ActionManager::update called from inside an action; ignored");
        return;
    }
    dt = std::max(0.0f, dt);
    impl_->change([&] {
        impl_->updating = true;
        // Index loops: entries and slots appended meanwhile (new targets, new actions) are fresh and
        // skipped; nothing is erased before the purge, so indices and Entry pointers stay valid.
        for (size_t i = 0; i < impl_->entries.size(); ++i) {
            Entry* e = impl_->entries[i].get();
            for (size_t j = 0; j < e->slots.size(); ++j) {
                if (e->forgotten || e->paused) break;  // a callback may clean up or pause the target
                if (!e->slots[j].live || e->slots[j].fresh) continue;
                Action* action = e->slots[j].action;
                action->step(dt);
                // Index again: the step may have appended slots (moving the vector) or removed this one.
                if (e->slots[j].live && action->isDone()) {
                    impl_->kill(e, j);
                    action->stop();
                }
            }
        }
        impl_->updating = false;
    });
}

}  // namespace cf
