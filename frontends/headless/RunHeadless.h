// `campfire --headless`: the real game on recording backends, driven by a script.
#pragma once

#include <string>

#include "frontends/Options.h"

namespace cf {

/// Runs the script; returns the process exit code (0 ok, 2 bad script or unwritable output).
int runHeadless(const Options& options, const std::string& assetsDir);

}  // namespace cf
