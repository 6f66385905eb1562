// Helpers of the desktop tests: hand-made SDL events, a log capture and scratch directories.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/Log.h"
#include "tests/support/TempDirs.h"

namespace cftest {

// Fields not set here are zero. Passing SDL_TOUCH_MOUSEID as which gives the kind of mouse event
// SDL makes out of a touch.
inline SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
inline SDL_Event mouseDown(int x, int y) {
    return mouseButton(true, x, y);
}
inline SDL_Event mouseUp(int x, int y) {
    return mouseButton(false, x, y);
}
inline SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// The position is a fraction of the window, as SDL reports fingers, not pixels: 0.5 is the middle
// whatever the size.
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}
// Builds key presses only; repeat marks the ones a held key produces.
inline SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// The meaning of data1 and data2 depends on the event; for SDL_WINDOWEVENT_SIZE_CHANGED they are
// the new width and height.
inline SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}
inline SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

/// Collects log lines while alive (and keeps them off stderr).
class LogCapture {
  public:
    // The sink in place before is kept for the destructor, so captures may be nested if they end
    // in reverse order.
    LogCapture() {
        previous_ = cf::Log::setSink(
            [this](cf::LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    ~LogCapture() { cf::Log::setSink(previous_); }
    // The installed sink holds this object's address, so a copy would receive no lines and would
    // reset the sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// How many lines contain `part`.
    size_t count(const std::string& part) const {
        size_t n = 0;
        // Adds one per matching line, even if the text occurs in it twice.
        for (const auto& l : lines) n += l.second.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::pair<cf::LogLevel, std::string>> lines;

  private:
    cf::LogSink previous_;
};

/// An empty directory of its own under the temporary directory.
inline std::string freshDir(const std::string& name) {
    // The process id keeps test programs running side by side apart. Within one process a repeated
    // name gives the same path and empties it, so each user needs a name of its own.
    auto dir = std::filesystem::temp_directory_path() /
               ("campfire-desktop-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    removeAtExit(dir.string());
    return dir.string();
}

}  // namespace cftest
