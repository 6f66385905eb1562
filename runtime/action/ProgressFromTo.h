// Animating the percentage of a progress display.
#pragma once

#include "runtime/action/ActionInterval.h"

namespace cf {

/// What ProgressFromTo drives: a node that shows a percentage (0-100). The progress timer derives from it
/// (besides Node); the action finds it on its target with dynamic_cast.
class PercentageNode {
  public:
    virtual ~PercentageNode() = default;
    /// Percent, 0-100; implementations clamp.
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

/// Changes the target's percentage from one value to another, straight in time. Targets that are not a
/// PercentageNode are left alone.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo(float duration, float fromPercent, float toPercent)
        : ActionInterval(duration), from_(fromPercent), to_(toPercent) {}

    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

  private:
    float from_, to_;
};

}  // namespace cf
