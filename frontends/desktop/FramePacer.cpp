#include "frontends/desktop/FramePacer.h"

#include <cmath>

namespace cf {

int FramePacer::advance(double elapsedSeconds) {
    if (elapsedSeconds > 0 && std::isfinite(elapsedSeconds)) accumulated_ += elapsedSeconds;
    // A little slack so that a frame measured at 16.666 ms still pays out its step.
    constexpr double kSlack = 1e-6;
    int steps = static_cast<int>(std::floor((accumulated_ + kSlack) / kStep));
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        // Keep the phase within a step, drop the debt beyond the cap.
        accumulated_ = std::fmod(accumulated_, kStep) + steps * kStep;
    }
    accumulated_ -= steps * kStep;
    if (accumulated_ < 0) accumulated_ = 0;
    return steps;
}

double FramePacer::untilNextStep() const {
    double left = kStep - accumulated_;
    return left > 0 ? left : 0;
}

}  // namespace cf
