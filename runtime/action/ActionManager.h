// Runs the actions of every node. Owned by the director; updated once per frame step before node updates.
//
// Every call may be made from inside an action's callback or stop hook (stopping, removing the target,
// replacing the scene): nothing is freed until the step over it is finished. Targets are stepped in the
// order they first got an action, each target's actions in the order they were added.
#pragma once

#include <cstddef>

namespace cf {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    /// Releases every action and the targets it holds, without calling stop hooks.
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains the action and starts it on the target at once. Paused targets keep it waiting.
    /// Actions added during an update start stepping in the next update.
    /// The target is retained while it has actions. `paused` is the target's state when it has no actions
    /// yet (a node passes "not running"); a target that has actions, or was paused, keeps its state. An
    /// action that is already running is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    /// Stops (stop hook) and releases the action; unknown actions are ignored.
    void removeAction(Action* action);
    /// The first action of the target with the tag, as removeAction.
    void removeActionByTag(int tag, Node* target);
    /// Stops and releases all the target's actions. A target that is running and paused stays paused;
    /// otherwise its paused state is forgotten.
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    /// The first running action of the target with the tag, or nullptr.
    Action* getActionByTag(int tag, Node* target) const;
    /// Actions of the target not finished or removed yet (paused ones included).
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
    /// The target's actions stop stepping (their time stands still) until it is resumed; works also for a
    /// target without actions, whose next action then waits.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    /// Steps every running action by dt; finished actions are stopped and released.
    void update(float dt);

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace cf
