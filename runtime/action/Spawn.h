// Runs finite actions side by side.
#pragma once

#include <vector>

#include "runtime/action/ActionInterval.h"

namespace cf {

/// Starts all its actions together; its duration is the longest of theirs. Each action finishes (and is
/// stopped) when its own duration has passed; stopping the spawn stops the ones still running.
class Spawn : public ActionInterval {
  public:
    /// Null entries are logged and skipped.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { updateAt(t); }
    void updateAt(double t) override;
    Spawn* clone() const override;
    /// Every action reversed; nullptr when one of them has no reverse.
    Spawn* reverse() const override;

  private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> running_;               // started and not stopped yet
};

}  // namespace cf
