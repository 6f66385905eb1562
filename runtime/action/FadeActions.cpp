/*
 * Drives a node's opacity or tint from the value read at start to a fixed destination.
 * startWithTarget captures the start value, and each later update computes the channel afresh from
 * start, destination and progress, so rounding never builds up over steps. FadeIn and FadeOut add
 * no motion of their own: they are FadeTo with 255 or 0, and each gives the other as its reverse.
 */
#include "runtime/action/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "runtime/scene/Node.h"

namespace cf {

namespace {
// Eases may overshoot, so clamp to the channel's range before rounding.
uint8_t lerpChannel(uint8_t from, uint8_t to, float t) {
    // For example 200 to 100 at t = 0.25 gives 175; 0 to 255 at t = 1.2 gives 306, which would
    // wrap to 50 in a uint8_t without the clamp.
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}
}  // namespace

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(t == 1 ? to_ : lerpChannel(from_, to_, t));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

FadeIn* FadeIn::create(float duration) {
    return makeAutoreleased<FadeIn>(duration);
}
// Overridden so the copy stays a FadeIn; FadeTo's clone would give an action whose reverse is
// nullptr.
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return makeAutoreleased<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return makeAutoreleased<TintTo>(duration, color);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getColor() : Color3B::white();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t == 1) {
        target_->setColor(to_);
        return;
    }
    // All three channels share one t, so they arrive together.
    target_->setColor(
        {lerpChannel(from_.r, to_.r, t), lerpChannel(from_.g, to_.g, t), lerpChannel(from_.b, to_.b, t)});
}

TintTo* TintTo::clone() const {
    return create(duration_, to_);
}

}  // namespace cf
