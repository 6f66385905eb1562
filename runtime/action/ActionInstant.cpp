/*
 * Applies visibility, position and mirroring changes at once. The shared step marks the action
 * done and calls update, where each class makes its change and ignores the progress value;
 * starting again clears the mark.
 */
#include "runtime/action/ActionInstant.h"

#include "runtime/scene/Node.h"
#include "runtime/scene/Sprite.h"

namespace cf {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Done before the effect: the effect may be a callback that inspects or removes this very action.
    done_ = true;
    update(1);
}

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
// Not a restore: a target already visible before Show still ends up hidden.
FiniteTimeAction* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
FiniteTimeAction* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(const Vec2& position) {
    return makeAutoreleased<Place>(position);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}
Place* Place::clone() const {
    return create(position_);
}
// The earlier position is not recorded, so the reverse puts the target at the same point again.
Place* Place::reverse() const {
    return create(position_);
}

FlipX* FlipX::create(bool flip) {
    return makeAutoreleased<FlipX>(flip);
}
void FlipX::update(float) {
    // The cast gives null for a missing target as well as for a non-sprite.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setFlipX(flip_);
}
FlipX* FlipX::clone() const {
    return create(flip_);
}
// FlipX(true) reverses to FlipX(false), whatever the sprite's mirroring was before.
FlipX* FlipX::reverse() const {
    return create(!flip_);
}

FlipY* FlipY::create(bool flip) {
    return makeAutoreleased<FlipY>(flip);
}
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setFlipY(flip_);
}
FlipY* FlipY::clone() const {
    return create(flip_);
}
FlipY* FlipY::reverse() const {
    return create(!flip_);
}

}  // namespace cf
