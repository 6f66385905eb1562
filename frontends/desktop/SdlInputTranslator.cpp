/*
 * Maps one SDL event at a time to zero or more InputActions appended to the caller's list.
 * translate picks the case; mouseButton and finger record which touches are down and where, so
 * that a move or release is passed on only for a touch whose start was reported. goBackground
 * empties that record into Cancelled actions and then closes the gate that background_ forms for
 * mouse and finger input. Keys, size changes and SDL_QUIT pass in either state.
 */
#include "frontends/desktop/SdlInputTranslator.h"

namespace cf {

namespace {
InputAction touch(TouchPhase phase, int id, Vec2 at) {
    InputAction a;
    a.kind = InputAction::Kind::Touch;
    a.phase = phase;
    a.id = id;
    a.at = at;
    return a;
}
InputAction plain(InputAction::Kind kind) {
    InputAction a;
    a.kind = kind;
    return a;
}
}  // namespace

void SdlInputTranslator::translate(const SDL_Event& event, std::vector<InputAction>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            mouseButton(event.button, true, out);
            break;
        case SDL_MOUSEBUTTONUP:
            mouseButton(event.button, false, out);
            break;
        case SDL_MOUSEMOTION:
            // Hover motion without a held button is dropped, because a touch has no position
            // before it begins.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_ || background_) break;
            // Remembered because a later cancel comes from a window event, which carries no
            // pointer position.
            mouseAt_ = Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            out.push_back(touch(TouchPhase::Moved, 0, mouseAt_));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(event.tfinger, out);
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat) break;
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
                out.push_back(plain(InputAction::Kind::Back));
            } else if (key == SDLK_F11) {
                out.push_back(plain(InputAction::Kind::ToggleFullscreen));
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A zero size would collapse every finger position to 0, so the last usable
                    // size stays in force.
                    if (event.window.data1 > 0 && event.window.data2 > 0)
                        setWindowSize(event.window.data1, event.window.data2);
                    break;
                // A window that is both minimised and hidden arrives here twice; goBackground lets
                // only the first through.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    goBackground(out);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    goForeground(out);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            goBackground(out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground(out);
            break;
        case SDL_QUIT:
            out.push_back(plain(InputAction::Kind::Quit));
            break;
        default:
            break;
    }
}

// Begins or ends touch 0. Both directions check mouseDown_, so Began and Ended stay paired
// whatever order SDL delivers. A release that arrives in the background is dropped, since
// goBackground has already cancelled the touch.
void SdlInputTranslator::mouseButton(const SDL_MouseButtonEvent& e, bool down,
                                     std::vector<InputAction>& out) {
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT || background_) return;
    Vec2 at(static_cast<float>(e.x), static_cast<float>(e.y));
    if (down) {
        // A second press without a release in between (focus games of the window manager): keep the first.
        if (mouseDown_) return;
        mouseDown_ = true;
        mouseAt_ = at;
        out.push_back(touch(TouchPhase::Began, 0, at));
    } else {
        if (!mouseDown_) return;  // pressed outside the window, released inside
        mouseDown_ = false;
        out.push_back(touch(TouchPhase::Ended, 0, at));
    }
}

// Tries ids upwards from 1, as 0 belongs to the mouse. With ids 1 and 3 held it returns 2. The
// loop ends because n fingers can occupy at most n ids, so one of 1 to n + 1 is free.
int SdlInputTranslator::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool taken = false;
        for (const auto& [sdlId, f] : fingers_) taken = taken || f.id == id;
        if (!taken) return id;
    }
}

void SdlInputTranslator::finger(const SDL_TouchFingerEvent& e, std::vector<InputAction>& out) {
    if (background_) return;
    // SDL gives finger positions as fractions of the window: x = 0.25 in a window 1024 wide
    // becomes 256, the same coordinates the mouse uses.
    Vec2 at(e.x * windowSize_.width, e.y * windowSize_.height);
    auto it = fingers_.find(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        // A finger that lands again without having lifted keeps its id; the director ends the old touch.
        int id = it != fingers_.end() ? it->second.id : freeFingerId();
        fingers_[e.fingerId] = Finger{id, at};
        out.push_back(touch(TouchPhase::Began, id, at));
        return;
    }
    if (it == fingers_.end()) return;  // a finger that went down before we were listening
    if (e.type == SDL_FINGERMOTION) {
        it->second.at = at;
        out.push_back(touch(TouchPhase::Moved, it->second.id, at));
    } else {
        out.push_back(touch(TouchPhase::Ended, it->second.id, at));
        // Erasing comes last because the id is read through the iterator; from here on the id can
        // be given to the next finger.
        fingers_.erase(it);
    }
}

void SdlInputTranslator::goBackground(std::vector<InputAction>& out) {
    if (background_) return;
    // Touches cannot finish while the window is away: cancel them, as a device does when an app leaves.
    if (mouseDown_) out.push_back(touch(TouchPhase::Cancelled, 0, mouseAt_));
    mouseDown_ = false;
    // Each finger is cancelled at its last reported position, under the id it began with.
    for (const auto& [sdlId, f] : fingers_) out.push_back(touch(TouchPhase::Cancelled, f.id, f.at));
    fingers_.clear();
    background_ = true;
    // Pushed after the cancels, so the receiver sees every touch closed before it is told to go to
    // the background.
    out.push_back(plain(InputAction::Kind::Background));
}

void SdlInputTranslator::goForeground(std::vector<InputAction>& out) {
    // Nothing is restored on return. A finger held throughout is no longer in fingers_, so its
    // moves and lift are ignored until it lands again.
    if (!background_) return;
    background_ = false;
    out.push_back(plain(InputAction::Kind::Foreground));
}

}  // namespace cf
