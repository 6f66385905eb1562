/*
 * Sets a percentage between two ends fixed at construction, so the value the target shows
 * beforehand plays no part and reversing just swaps the ends.
 */
#include "runtime/action/ProgressFromTo.h"

#include "runtime/scene/Node.h"

namespace cf {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return makeAutoreleased<ProgressFromTo>(duration, fromPercent, toPercent);
}

void ProgressFromTo::update(float t) {
    // A null target also casts to null, so one check covers both cases.
    auto* bar = dynamic_cast<PercentageNode*>(target_);
    if (!bar) return;
    bar->setPercentage(t == 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(duration_, from_, to_);
}
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(duration_, to_, from_);
}

}  // namespace cf
