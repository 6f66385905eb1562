// Interval actions that change a node's scale (x and y written separately, so uniform and per-axis forms
// share one implementation).
#pragma once

#include "runtime/action/ActionInterval.h"

namespace cf {

/// Scales the target to (sx, sy). Not reversible.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

  protected:
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

/// Multiplies the target's scale by (fx, fy) from what it is when the action starts. The reverse divides;
/// a zero factor has none.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY)
        : ScaleTo(duration, 1, 1), factorX_(factorX), factorY_(factorY) {}

    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

  private:
    float factorX_, factorY_;
};

}  // namespace cf
