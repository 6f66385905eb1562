// What the desktop window's events mean to the game: touches in window coordinates, the back key, the
// application leaving and coming back, and the two window commands (fullscreen, quit).
#pragma once

#include "runtime/base/Types.h"
#include "runtime/scene/Director.h"

namespace cf {

struct InputAction {
    enum class Kind {
        Touch,             // phase, id, at
        Back,              // the device back key
        Background,        // minimised or hidden
        Foreground,        // restored or shown again
        ToggleFullscreen,  // F11
        Quit,              // the window was closed
    };
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    /// Touch id: 0 for the mouse, 1, 2, ... for fingers.
    int id = 0;
    /// Window coordinates (SDL's logical window units, y down).
    Vec2 at;

    bool operator==(const InputAction& o) const {
        return kind == o.kind && (kind != Kind::Touch || (phase == o.phase && id == o.id && at == o.at));
    }
};

}  // namespace cf
