// Runs finite actions one after another.
#pragma once

#include <vector>

#include "runtime/action/ActionInterval.h"

namespace cf {

/// Runs its actions in order; its duration is the sum of theirs. Each action is started when its turn comes
/// (so a move-by starts from where the previous action left the node). Instant actions that follow each other
/// all run in the same step, and so does an instant action that follows an interval action ending in that
/// step. Stopping the sequence stops the action that is running.
///
/// Under an ease that goes back (bounce, back), an action whose part is left backwards is rewound to its
/// start and stopped, and the earlier action is started again from the node's current state.
class Sequence : public ActionInterval {
  public:
    /// Null entries are logged and skipped.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateAt(t); }
    void updateAt(double t) override;
    Sequence* clone() const override;
    /// The reversed actions in reverse order; nullptr when one of them has no reverse.
    Sequence* reverse() const override;

    size_t size() const { return actions_.size(); }

  private:
    void startChild(size_t i);
    void stopChild(size_t i);

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> ends_;                // end time of each action, seconds from the sequence start
    size_t current_ = 0;                      // the first action not finished yet
    bool currentRunning_ = false;             // actions_[current_] has been started and not stopped
};

}  // namespace cf
