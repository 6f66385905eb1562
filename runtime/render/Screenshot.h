// What the screen shows, rendered off-screen: the running scene (and a fade overlay) drawn by the CPU
// rasterizer into a frame-sized buffer.
#pragma once

#include <string>

#include "runtime/render/Image.h"

namespace cf {

class Director;

/// Renders the director's current picture at its frame size: opaque black background, then drawScene.
Image renderScreen(Director& director);
/// Renders the screen and writes it as PNG to `path` (as given: the caller chooses the directory). False and
/// a log line when the file cannot be written.
bool saveScreenshot(Director& director, const std::string& path);

}  // namespace cf
