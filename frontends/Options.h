// The campfire program's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cf {

struct Options {
    int frameWidth = 1024;
    int frameHeight = 768;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;    // "" = the default under the user's data directory
    std::string assetsDir;  // "" = the pack found next to the program or built into it
    bool mute = false;
    bool help = false;
    bool headless = false;
    std::string script;
    std::string events;
    std::string record;
    /// A registered scene to start instead of the title screen ("" = the title screen).
    std::string scene;
    bool listScenes = false;
};

/// Parses argv. On a bad option returns false with `error` naming it.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();

/// The user's data directory for Campfire ($XDG_DATA_HOME/campfire or ~/.local/share/campfire).
std::string defaultDataDir();
/// The asset pack to use when none is given: next to the program, else the build's pack.
std::string defaultAssetsDir(const std::string& programPath);

}  // namespace cf
