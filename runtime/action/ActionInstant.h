// Instant actions: duration 0, their whole effect happens in their first step.
#pragma once

#include "runtime/action/Action.h"
#include "runtime/base/Types.h"

namespace cf {

/// Base of the zero-duration actions. The effect goes in `update(t)`; `step` calls it once with t = 1 and
/// the action is done. Inside a sequence, instant actions that follow each other all run in the same step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  private:
    bool done_ = false;
};

/// Makes the target visible.
class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    FiniteTimeAction* reverse() const override;
};

/// Makes the target invisible.
class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    FiniteTimeAction* reverse() const override;
};

/// Puts the target at a position (parent space, points).
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    explicit Place(const Vec2& position) : position_(position) {}
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;

  private:
    Vec2 position_;
};

/// Mirrors a sprite horizontally (true) or shows it unmirrored (false). Targets that are not sprites are
/// left alone.
class FlipX : public ActionInstant {
  public:
    static FlipX* create(bool flip);
    explicit FlipX(bool flip) : flip_(flip) {}
    void update(float t) override;
    FlipX* clone() const override;
    FlipX* reverse() const override;

  private:
    bool flip_;
};

/// Mirrors a sprite vertically (true) or shows it unmirrored (false); other targets are left alone.
class FlipY : public ActionInstant {
  public:
    static FlipY* create(bool flip);
    explicit FlipY(bool flip) : flip_(flip) {}
    void update(float t) override;
    FlipY* clone() const override;
    FlipY* reverse() const override;

  private:
    bool flip_;
};

}  // namespace cf
