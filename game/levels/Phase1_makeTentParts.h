// Pieces the two source files of the tent level share: the repeat counts of its pulses and hints, the
// off-screen parking place and the two scale effects every grabbed or waiting item plays.
#pragma once

#include "runtime/base/Types.h"

namespace cf {
class ActionInterval;
}

namespace tent_parts {

/// Where items wait before they are needed (design units, far outside the screen).
inline constexpr cf::Vec2 kFarAway{100000, 100000};
/// Pulse counts that last for ever in practice (a pulse takes 1 s).
inline constexpr unsigned kRolledTentPulse = 100000;
inline constexpr unsigned kLongPulse = 2000000;
inline constexpr unsigned kEndlessPulse = 200000000;
/// Sweeps of the lifting hints.
inline constexpr int kHintRepeats = 10000000;

/// Scale to 0.9 s in 0.5 s, then back to s in 0.5 s (repeat it to pulse).
cf::ActionInterval* pulse(float s);
/// The same with a bouncing ease, 0.2 s each way: the answer to a grab.
cf::ActionInterval* bounce(float s);

}  // namespace tent_parts
