// The campfire program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/Log.h"

namespace cf {

struct Options {
    /// The largest frame side --frame takes.
    static constexpr int kMaxFrameSide = 16384;

    int frameWidth = 1024;
    int frameHeight = 768;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;    // "" = the default under the user's data directory
    std::string assetsDir;  // "" = the pack found next to the program or installed with it
    bool mute = false;
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string script;
    std::string events;
    std::string record;
    /// Log lines below this level are dropped. Unset: warnings and up for the window, everything headless.
    std::optional<LogLevel> logLevel;
    /// The language to store before the game starts (an index of the string table), -1 = leave as stored.
    int language = -1;
    /// The store page address; unset = the build's setting.
    std::optional<std::string> storeUrl;
    /// A registered scene to start instead of the title screen ("" = the title screen).
    std::string scene;
    bool listScenes = false;
};

/// Parses argv. Options take their value as the next argument or after '=' ("--seed 4", "--seed=4"). On a
/// bad option returns false with `error` naming it.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();

/// The string table's languages, by index: a short code and the language's own name.
struct LanguageCode {
    const char* code;
    const char* name;
};
const std::vector<LanguageCode>& languageCodes();
/// A language code ("de") or an index ("6") -> the index; -1 when it names no language of the pack.
int languageIndex(const std::string& text);

/// The user's data directory for Campfire ($XDG_DATA_HOME/campfire or ~/.local/share/campfire).
std::string defaultDataDir();
/// The places the pack is looked for when none is given, in order: "pack" beside the program (in a build
/// tree, a link to the build's pack), the installed pack (bin/../share/campfire).
std::vector<std::string> assetsCandidates(const std::string& programPath);
/// True when `dir` holds an asset pack (its font table, which every pack has).
bool isAssetPack(const std::string& dir);
/// The first candidate that holds a pack; "" when none does.
std::string defaultAssetsDir(const std::string& programPath);
/// The path of the running program (/proc/self/exe), else `argv0`.
std::string programPath(const std::string& argv0);

const char* versionText();

}  // namespace cf
