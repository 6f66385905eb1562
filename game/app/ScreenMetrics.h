// Classification of the device frame into phone classes, done once at start-up.
#pragma once

#include <cstdint>

#include "runtime/base/Types.h"

struct GameState;

/// What a frame size says about the device.
struct ScreenClass {
    uint8_t isIphone = 0;
    uint8_t isIphone5 = 0;
    uint8_t isIphone6 = 0;
    int32_t I5_Width = 0;
    int32_t I5_Height = 0;
    bool operator==(const ScreenClass&) const = default;
};

/// The design space every scene lays out in.
inline constexpr cf::Size kDesignSize{1024, 768};
/// Design units that wide phone layouts shift by.
inline constexpr int32_t kWidePhoneShift = 44;

/// Classifies a frame in pixels by exact comparison with the known phone frames (landscape, or the same
/// frames transposed in portrait). Any other frame, tablets included, is no phone class at all.
ScreenClass classifyFrame(cf::Size frame);

/// Sets the flags and offsets of `screen` in `state`. Flags are only ever set, never cleared.
void applyScreenClass(const ScreenClass& screen, GameState& state);
