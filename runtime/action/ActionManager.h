// Runs the actions of every node. Owned by the director; updated once per frame step before node updates.
#pragma once

#include <cstddef>

namespace cf {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains the action and starts it on the target at once. Paused targets keep it waiting.
    /// Actions added during an update start stepping in the next update.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(Node* target) const;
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
