/*
 * Turns a node by writing a start angle plus a share of an angle difference. RotateTo works that
 * difference out from its destination at each start, while RotateBy uses its given angle
 * unreduced, so 720 means two full turns. Both need startWithTarget before update, since it
 * records the start angle.
 */
#include "runtime/action/RotateActions.h"

#include <cmath>

#include "runtime/scene/Node.h"

namespace cf {

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    float current = target ? target->getRotation() : 0;
    // A node at 725 starts from 5, so going to 10 turns it by 5; unreduced, the difference would
    // be -715, corrected once to -355.
    start_ = std::fmod(current, 360.0f);
    diff_ = end_ - start_;
    // One correction only (see the class comment): the game's spinning buttons count on whole turns.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t == 1 ? end_ : start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0;
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

}  // namespace cf
