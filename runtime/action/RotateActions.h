// Interval actions that change a node's rotation (degrees, clockwise positive).
#pragma once

#include "runtime/action/ActionInterval.h"

namespace cf {

/// Turns the target to an angle the short way round. The start angle is first reduced into (-360, 360)
/// (keeping its sign); the difference to the destination is then moved by one whole turn when it exceeds
/// half a turn. So from 350 to 10 it turns +20, and a destination more than a turn away still gives whole
/// turns: rotate-to -720 from 0 turns once anticlockwise, and repeated it keeps turning once per run.
/// At the end the rotation reads the destination angle itself. Not reversible.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }

  private:
    float end_;
    float start_ = 0;
    float diff_ = 0;
};

/// Turns the target by an angle from where it stands when the action starts.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

  private:
    float delta_;
    float start_ = 0;
};

}  // namespace cf
