// Interval actions that change a node's position: straight moves and jumps.
//
// Each writes the target's position as start + offset x progress, so a move combines with actions on other
// properties; two moves on one node at once fight and the later one in the list wins each step.
#pragma once

#include "runtime/action/ActionInterval.h"
#include "runtime/base/Types.h"

namespace cf {

/// Moves the target by an offset (points, parent space) from where it stands when the action starts.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;  // written as is at t = 1, so the move ends exactly there
};

/// Moves the target to a position (points, parent space). Not reversible.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, {}), position_(position) {}

    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

  private:
    Vec2 position_;
};

/// Moves the target by an offset while it hops `jumps` times; each hop rises `height` points above the
/// straight line (a parabola). With jumps = 0 it is a plain move.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);
    JumpBy(float duration, const Vec2& delta, float height, unsigned jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

  protected:
    Vec2 delta_;
    float height_;
    unsigned jumps_;
    Vec2 start_;
    Vec2 end_;
};

/// Jumps to a position (the offset is taken when the action starts). Not reversible.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, unsigned jumps);
    JumpTo(float duration, const Vec2& position, float height, unsigned jumps)
        : JumpBy(duration, {}, height, jumps), position_(position) {}

    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

  private:
    Vec2 position_;
};

}  // namespace cf
