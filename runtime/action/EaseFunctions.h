// Easing curves: one table of functions from linear progress to eased progress.
#pragma once

namespace cf {

enum class EaseKind {
    Linear,  // the plain bounce base: passes progress through unchanged
    BounceIn,
    BounceOut,
    BounceInOut,
    BackIn,
    BackOut,
    BackInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineIn,
    SineOut,
    SineInOut,
    In,     // t^rate
    Out,    // t^(1/rate)
    InOut,  // t^rate on each half, mirrored
};

/// The eased progress for linear progress t in [0, 1]. Every curve gives exactly 0 at t = 0 and exactly 1 at
/// t = 1; in between, back curves leave [0, 1] a little and bounce curves go up and down. `rate` is used by
/// In, Out and InOut only (their exponent; values <= 0 are treated as 1).
double ease(EaseKind kind, double t, double rate = 2);

/// The curve that plays a motion backwards in the same style (BounceIn <-> BounceOut, ...). For In/Out the
/// rate is inverted as well; `rate` is updated in place.
EaseKind reverseEase(EaseKind kind, double& rate);

/// Name for logs and tests ("BounceOut", ...).
const char* easeName(EaseKind kind);

}  // namespace cf
