// Where the game's picture sits in a window of another shape: as large as fits, centred, with the frame's
// aspect kept (bars above and below or left and right). The presenter draws through it and the input router
// maps touches back through it, so a touch lands where the picture shows it.
#pragma once

#include <algorithm>
#include <cmath>

#include "runtime/base/Types.h"

namespace cf {

struct Viewport {
    float x = 0, y = 0;  // top-left corner in window units (y down, as SDL's)
    float width = 0, height = 0;
};

/// The picture's rectangle for a frame of `frame` shown in a window of `window` (both in any units; the
/// result is in the window's). An empty frame or window gives the whole window.
inline Viewport letterbox(Size frame, Size window) {
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0)
        return {0, 0, std::max(0.0f, window.width), std::max(0.0f, window.height)};
    float scale = std::min(window.width / frame.width, window.height / frame.height);
    float w = frame.width * scale, h = frame.height * scale;
    // A side within half a unit of the window's is the window's: an exact fit has no hairline bar.
    if (std::fabs(w - window.width) < 0.5f) w = window.width;
    if (std::fabs(h - window.height) < 0.5f) h = window.height;
    return {(window.width - w) / 2, (window.height - h) / 2, w, h};
}

}  // namespace cf
