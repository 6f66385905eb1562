/*
 * Turns the command line into an Options value and finds the directories the program works with.
 * parseOptions walks the arguments once, checks each value as it meets it and stops at the first
 * mistake; rules that span several options wait until the walk is over. The language table serves
 * both the parser and the help text, so the two agree. The path helpers work apart from the parser
 * and report a missing pack as an empty string instead of throwing.
 */
#include "frontends/Options.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace cf {

namespace {
// Digits only, so signs, spaces and an empty string are refused and stoull has nothing to throw
// on. The 19-digit limit rules out overflow: 9999999999999999999 still fits in 64 bits, while some
// 20-digit numbers do not. On failure out keeps its old value.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 19) return false;
    out = std::stoull(s);
    return true;
}

// Names match exactly and in lower case, so "Debug" is refused. out is written only on a match.
bool parseLogLevel(const std::string& s, LogLevel& out) {
    static const std::pair<const char*, LogLevel> kLevels[] = {{"debug", LogLevel::Debug},
                                                               {"info", LogLevel::Info},
                                                               {"warning", LogLevel::Warning},
                                                               {"error", LogLevel::Error}};
    for (const auto& [name, level] : kLevels) {
        if (s == name) {
            out = level;
            return true;
        }
    }
    return false;
}

const char* kUsageHead =
    "usage: campfire [options]\n"
    "       campfire --headless --script FILE [options]\n"
    "\n"
    "options (a value follows as the next argument or after '=': --seed 4, --seed=4):\n"
    "  --frame WxH         device frame in pixels (default 1024x768, sides up to 16384)\n"
    "  --seed N            random seed\n"
    "  --data-dir DIR      writable directory (settings store, the shared picture)\n"
    "  --assets DIR        asset pack directory\n"
    "  --language CODE     store this language before the game starts (a code or index below)\n"
    "  --log-level LEVEL   debug, info, warning or error (default: warning in the window, debug headless)\n"
    "  --store-url URL     the store page the title screen's button opens (https://...)\n"
    "  --mute              no sound\n"
    "  --record FILE       write this session's input as a replayable script\n"
    "  --headless          run without a window (needs --script)\n"
    "  --script FILE       headless: the script to run\n"
    "  --events FILE       headless: write the event log (JSON lines)\n"
    "  --scene NAME        start with the scene NAME instead of the title screen\n"
    "  --list-scenes       print the names of every scene, one a line\n"
    "  --version           the program's version\n"
    "  --help              this text\n"
    "\n"
    "keys in the window:\n"
    "  Esc, Backspace      back\n"
    "  F11                 full screen on/off\n"
    "\n"
    "languages (--language):\n";

}  // namespace

// An entry's position is the index that gets stored as the language, so inserting or reordering
// entries changes what existing numbers mean.
const std::vector<LanguageCode>& languageCodes() {
    // The order of the string table's columns (MultiLanguage.plist): index 10, English, is the default.
    static const std::vector<LanguageCode> kCodes = {
        {"es", "Español"},    {"fr", "Français"}, {"it", "Italiano"}, {"pt", "Português"},
        {"nl", "Nederlands"}, {"ru", "Русский"},  {"de", "Deutsch"},  {"tr", "Türkçe"},
        {"pl", "Polski"},     {"fi", "Suomi"},    {"en", "English"},
    };
    return kCodes;
}

// Codes are tried before numbers. "de" and "6" both give 6, while "11" gives -1 because the eleven
// entries end at index 10.
int languageIndex(const std::string& text) {
    const auto& codes = languageCodes();
    for (size_t i = 0; i < codes.size(); ++i)
        if (text == codes[i].code) return static_cast<int>(i);
    uint64_t n = 0;
    if (parseUnsigned(text, n) && n < codes.size()) return static_cast<int>(n);
    return -1;
}

// The text is put together on the first call and kept in a static string, so the returned pointer
// stays valid for later calls.
const char* usageText() {
    static const std::string text = [] {
        std::string t = kUsageHead;
        const auto& codes = languageCodes();
        // Indexes below 10 get two spaces and 10 gets one, which keeps the codes in one column.
        for (size_t i = 0; i < codes.size(); ++i)
            t += "  " + std::to_string(i) + (i < 10 ? "  " : " ") + codes[i].code + "  " + codes[i].name +
                 "\n";
        return t;
    }();
    return text.c_str();
}

const char* versionText() {
#ifdef CAMPFIRE_VERSION
    // Adjacent literals are joined by the compiler, so CAMPFIRE_VERSION has to be defined as a
    // quoted string.
    return "campfire " CAMPFIRE_VERSION "\n";
#else
    return "campfire (unversioned build)\n";
#endif
}

// Values go straight into out, so after a false return it may hold the options read before the bad
// one. When an option is repeated, the last value wins.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0) {
            if (size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        // Taking the value from the next argument moves i forward, so the loop does not read that
        // argument again as an option. An inline value, even an empty one, leaves i alone.
        auto value = [&](std::string& dst) {
            if (inlineValue) {
                dst = *inlineValue;
            } else if (i + 1 < args.size()) {
                dst = args[++i];
            } else {
                error = "option " + a + " needs a value";
                return false;
            }
            return true;
        };
        // Paths: an empty one is a mistake (an unset shell variable), never "the default".
        auto path = [&](std::string& dst) {
            if (!value(dst)) return false;
            if (dst.empty()) {
                error = "option " + a + " needs a non-empty value";
                return false;
            }
            return true;
        };
        // Refuses a value on a plain switch, so --mute=0 is reported instead of silently muting
        // the game.
        auto flag = [&] {
            if (!inlineValue) return true;
            error = "option " + a + " takes no value";
            return false;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            if (!flag()) return false;
            out.version = true;
        } else if (a == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (a == "--mute") {
            if (!flag()) return false;
            out.mute = true;
        } else if (a == "--frame") {
            if (!value(v)) return false;
            // "800x600" splits into 800 and 600. With "800x600x2" the second part is "600x2",
            // which parseUnsigned refuses because of the letter.
            size_t x = v.find('x');
            uint64_t w = 0, h = 0;
            if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) ||
                !parseUnsigned(v.substr(x + 1), h) || w == 0 || h == 0) {
                error = "--frame needs WxH with positive sizes, got \"" + v + "\"";
                return false;
            }
            // The limit is checked while the sizes are still 64-bit, so the casts to int below
            // cannot cut a huge number down to a plausible one.
            if (w > Options::kMaxFrameSide || h > Options::kMaxFrameSide) {
                error = "--frame sides go up to " + std::to_string(Options::kMaxFrameSide) +
                        " pixels, got \"" + v + "\"";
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
            // Recorded apart from the seed because 0 is a valid choice; without this flag
            // GameSession seeds from the clock.
            out.seedGiven = true;
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            LogLevel level;
            if (!parseLogLevel(v, level)) {
                error = "--log-level needs debug, info, warning or error, got \"" + v + "\"";
                return false;
            }
            out.logLevel = level;
        } else if (a == "--language") {
            if (!value(v)) return false;
            out.language = languageIndex(v);
            if (out.language < 0) {
                error = "--language needs a language code or index (see --help), got \"" + v + "\"";
                return false;
            }
        } else if (a == "--store-url") {
            if (!value(v)) return false;
            // The scheme has to stand at the very start and in lower case; an address without one
            // is refused.
            if (v.rfind("https://", 0) != 0 && v.rfind("http://", 0) != 0) {
                error = "--store-url needs an http:// or https:// address, got \"" + v + "\"";
                return false;
            }
            out.storeUrl = v;
        } else if (a == "--data-dir") {
            if (!path(out.dataDir)) return false;
        } else if (a == "--assets") {
            if (!path(out.assetsDir)) return false;
        } else if (a == "--script") {
            if (!path(out.script)) return false;
        } else if (a == "--events") {
            if (!path(out.events)) return false;
        } else if (a == "--record") {
            if (!path(out.record)) return false;
        } else if (a == "--scene") {
            // Uses value, not path: an empty scene name is allowed and means the title screen.
            if (!value(out.scene)) return false;
        } else if (a == "--list-scenes") {
            if (!flag()) return false;
            out.listScenes = true;
        } else {
            // Quotes the argument as typed, with any "=value" part that was cut from a.
            error = "unknown option \"" + args[i] + "\"";
            return false;
        }
    }
    // Checked after the loop because --script may follow --headless. Requests that only print
    // something need no script.
    if (out.headless && out.script.empty() && !out.help && !out.version && !out.listScenes) {
        error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

// A variable that is set but empty counts as unset; otherwise it would yield a path relative to
// the working directory. That kind of path is used only as the last resort, when HOME is missing
// too.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "campfire").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "campfire").string();
    return "campfire-data";
}

std::string programPath(const std::string& argv0) {
    // The error_code overload keeps a system without /proc from throwing; the caller then gets
    // argv0 back.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    return argv0;
}

std::vector<std::string> assetsCandidates(const std::string& program) {
    std::vector<std::string> out;
    fs::path dir = fs::path(program).parent_path();
    // A bare program name such as "campfire" has no parent path, so the working directory stands
    // in for it.
    if (dir.empty()) dir = ".";
    out.push_back((dir / "pack").string());
#ifdef CAMPFIRE_INSTALLED_PACK
    // Normalizing works on the text alone: /usr/bin joined with ../share/campfire becomes
    // /usr/share/campfire, whether or not the directory exists.
    out.push_back((dir / CAMPFIRE_INSTALLED_PACK).lexically_normal().string());
#endif
    return out;
}

// An empty font table does not count as a pack, and a missing directory simply gives false.
bool isAssetPack(const std::string& dir) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(dir) / "fonttable.txt", ec) &&
           fs::file_size(fs::path(dir) / "fonttable.txt", ec) > 0;
}

std::string defaultAssetsDir(const std::string& program) {
    for (const std::string& dir : assetsCandidates(program))
        if (isAssetPack(dir)) return dir;
    return "";
}

}  // namespace cf
