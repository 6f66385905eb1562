/*
 * Sets a node's position from a start point, an offset and the progress, with a parabola added to
 * y for jumps. startWithTarget fixes start, offset and end for the run, and update relies on them,
 * so a start must come first. The move-to and jump-to forms reuse the inherited update and turn
 * their destination into an offset at start.
 */
#include "runtime/action/MoveActions.h"

#include <cmath>

#include "runtime/scene/Node.h"

namespace cf {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2();
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    target_->setPosition(t == 1 ? end_ : start_ + delta_ * t);
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeAutoreleased<MoveTo>(duration, position);
}

void MoveTo::startWithTarget(Node* target) {
    // The base runs first because it reads start_; the end it derives from the old delta_ is then
    // replaced. From (30, 0) to (100, 0) the offset becomes (70, 0), taken anew at each start.
    MoveBy::startWithTarget(target);
    end_ = position_;
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const {
    return create(duration_, position_);
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
    return makeAutoreleased<JumpBy>(duration, delta, height, jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2();
    end_ = start_ + delta_;
}

void JumpBy::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setPosition(end_);
        return;
    }
    // Each hop is the parabola 4h * f * (1 - f) over its share f of the way: 0 at both ends, h midway.
    double hop = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    // fmod keeps the sign, so an ease that dips below 0 needs this: t = -0.05 with 2 jumps gives
    // -0.1, then 0.9, and a rise of 0.36 of the height instead of a drop below the line.
    if (hop < 0) hop += 1;
    float rise = static_cast<float>(4.0 * height_ * hop * (1.0 - hop));
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + rise));
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}
JumpBy* JumpBy::reverse() const {
    // The height keeps its sign, so the way back hops upwards too.
    return create(duration_, -delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
    return makeAutoreleased<JumpTo>(duration, position, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    end_ = position_;
    delta_ = end_ - start_;
}

JumpTo* JumpTo::clone() const {
    return create(duration_, position_, height_, jumps_);
}

}  // namespace cf
