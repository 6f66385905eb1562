// Turns SDL events into game input. Pure: it reads only the event and its own state, so tests feed it
// hand-made events without a window.
//
// - Left mouse button: touch 0 (down, moves while pressed, up). Other buttons are ignored, and so are the
//   mouse events SDL synthesises from touches (their `which` is SDL_TOUCH_MOUSEID): the fingers already
//   report those.
// - Fingers: touches with ids 1, 2, ... (the lowest free one when a finger lands; freed when it lifts), at
//   the normalised finger position times the window size.
// - Escape, Backspace and the Android back key: the back key (key repeats are ignored). F11: fullscreen.
// - Minimised / hidden (or SDL's application-background event): every touch that is down is cancelled, then
//   Background; restored / shown: Foreground. Each is reported once per change.
// - SDL_QUIT: Quit.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "frontends/desktop/InputAction.h"

namespace cf {

class SdlInputTranslator {
  public:
    /// The window size in window coordinates (what mouse positions use); fingers are scaled by it. Size
    /// changes arriving as window events update it by themselves.
    void setWindowSize(int width, int height) {
        windowSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    }
    Size windowSize() const { return windowSize_; }

    /// Appends what `event` means (often nothing) to `out`.
    void translate(const SDL_Event& event, std::vector<InputAction>& out);

    bool isInBackground() const { return background_; }
    /// Touches currently down (mouse and fingers).
    size_t activeTouchCount() const { return fingers_.size() + (mouseDown_ ? 1 : 0); }

  private:
    void mouseButton(const SDL_MouseButtonEvent& e, bool down, std::vector<InputAction>& out);
    void finger(const SDL_TouchFingerEvent& e, std::vector<InputAction>& out);
    void goBackground(std::vector<InputAction>& out);
    void goForeground(std::vector<InputAction>& out);
    int freeFingerId() const;

    struct Finger {
        int id;
        Vec2 at;
    };

    Size windowSize_{1024, 768};
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    std::map<SDL_FingerID, Finger> fingers_;
    bool background_ = false;
};

}  // namespace cf
