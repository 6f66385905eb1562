// Repeating an action a number of times or for ever.
#pragma once

#include "runtime/action/ActionInterval.h"

namespace cf {

/// Runs an action `times` times in a row; its duration is times x the action's. The action is stopped and
/// started again between runs, so a move-by goes on from where the last run ended and an action with a stop
/// hook (a sound) sees one start and one stop per run. Runs that end within one step all happen in it.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateAt(t); }
    void updateAt(double t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }

  private:
    FiniteTimeAction* inner_;  // retained
    unsigned times_;
    unsigned completed_ = 0;  // runs finished so far
    bool innerRunning_ = false;
};

/// Runs an interval action again and again; never done (stop it or its target). Time left over when a run
/// ends carries into the next one, so the loop does not drift. An action of zero duration runs once per step.
/// Not a FiniteTimeAction: it cannot go into a sequence, a spawn or an ease.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    explicit RepeatForever(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    /// Repeats the reversed action; nullptr when it has none.
    RepeatForever* reverse() const;

    ActionInterval* getInnerAction() const { return inner_; }

  private:
    ActionInterval* inner_;  // retained
    bool innerRunning_ = false;
};

}  // namespace cf
