// The desktop window program: the real game in a resizable window, with mouse, touch and keyboard input,
// sound through the audio device, fixed-step pacing and optional recording of the input as a script.
#pragma once

#include <string>

#include "frontends/Options.h"

namespace cf {

/// Runs until the window is closed; returns the process exit code (0 ok, 1 no window, 2 bad output file).
/// The environment variable CAMPFIRE_QUIT_AFTER_FRAMES=N closes the window by itself after N frames (tests).
int runDesktop(const Options& options, const std::string& assetsDir);

}  // namespace cf
