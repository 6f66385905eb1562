#include "frontends/Options.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace cf {

namespace {
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 19) return false;
    out = std::stoull(s);
    return true;
}
}  // namespace

const char* usageText() {
    return "usage: campfire [options]\n"
           "  --frame WxH       device frame in pixels (default 1024x768)\n"
           "  --seed N          random seed\n"
           "  --data-dir DIR    writable directory (settings store, saved pictures)\n"
           "  --assets DIR      asset pack directory\n"
           "  --mute            no sound\n"
           "  --record FILE     write this session's input as a replayable script\n"
           "  --headless        run without a window (needs --script)\n"
           "  --script FILE     headless: the script to run\n"
           "  --events FILE     headless: write the event log (JSON lines)\n"
           "  --scene NAME      start with the scene NAME instead of the title screen\n"
           "  --list-scenes     print the names of every scene, one a line\n"
           "  --help            this text\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            dst = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--mute") {
            out.mute = true;
        } else if (a == "--frame") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            uint64_t w = 0, h = 0;
            if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) ||
                !parseUnsigned(v.substr(x + 1), h) || w == 0 || h == 0 || w > 16384 || h > 16384) {
                error = "--frame needs WxH with positive sizes, got \"" + v + "\"";
                return false;
            }
            out.frameWidth = static_cast<int>(w);
            out.frameHeight = static_cast<int>(h);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseUnsigned(v, out.seed)) {
                error = "--seed needs a whole number, got \"" + v + "\"";
                return false;
            }
            out.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--events") {
            if (!value(out.events)) return false;
        } else if (a == "--record") {
            if (!value(out.record)) return false;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--list-scenes") {
            out.listScenes = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (out.headless && out.script.empty() && !out.help && !out.listScenes) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "campfire").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "campfire").string();
    return "campfire-data";
}

std::string defaultAssetsDir(const std::string& programPath) {
    std::error_code ec;
    fs::path besideProgram = fs::path(programPath).parent_path() / "pack";
    if (fs::is_directory(besideProgram, ec)) return besideProgram.string();
#ifdef CAMPFIRE_PACK_DIR
    return CAMPFIRE_PACK_DIR;
#else
    return "pack";
#endif
}

}  // namespace cf
