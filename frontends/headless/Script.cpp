/*
 * Turns script text into a list of commands, one per line, skipping blank lines and comments.
 * Every count, range and number format is checked here, which lets the driver cast and run values
 * without checking again. The first bad line stops parsing with its number, the reason and its
 * text in the error; commands from earlier lines remain in the output list.
 */
#include "frontends/headless/Script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/base/Log.h"

namespace cf {

namespace {

// Limits that keep every number inside what the driver can run: about 46 simulated hours of steps, and
// coordinates a thousand screens wide.
constexpr double kMaxSteps = 10'000'000;
// 10,000,000 / 60 is about 166,667 seconds, so wait and frames share one ceiling in steps.
constexpr double kMaxSeconds = kMaxSteps / 60;
constexpr double kMaxCoordinate = 1'000'000;
constexpr double kMaxTouchId = 1'000'000;

// Accepts a word only if strtod consumes all of it: "12x" fails, and so do "inf", "nan" and
// "1e400", which are not finite. The output may be overwritten even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

std::string trim(const std::string& s) {
    // Carriage returns count as blanks, so scripts with Windows line endings parse the same. A
    // line of blanks gives an empty string.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Captures raw and lineNo by reference, so it reports the line being read at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + clipped(trim(raw)) + "\")";
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Must come before any number parsing: strtod stops at a NUL, and text after it would go
        // unnoticed.
        if (raw.find('\0') != std::string::npos) {
            std::string shown = raw;
            std::replace(shown.begin(), shown.end(), '\0', ' ');
            // Replaced before the call because fail quotes raw; with spaces in place of NULs the
            // whole line can be printed.
            raw = shown;
            return fail("the line holds a NUL character");
        }
        std::string line = trim(raw);
        // Only a # at the start makes a comment; later in a line it is an ordinary part of an
        // argument.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        // Requires the exact count, so "tap 1" and "tap 1 2 3" both fail. The caller's array must
        // have room for count values.
        auto numbers = [&](size_t count, double* dst) {
            if (args.size() != count) return false;
            for (size_t i = 0; i < count; ++i)
                if (!parseNumber(args[i], dst[i])) return false;
            return true;
        };

        auto coordinates = [](const double* v, int count) {
            for (int i = 0; i < count; ++i)
                if (std::fabs(v[i]) > kMaxCoordinate) return false;
            return true;
        };
        const std::string coordinateLimit = format("coordinates are limited to +-%.0f", kMaxCoordinate);

        ScriptCommand c{};
        c.line = lineNo;
        // Five slots cover the longest command, drag.
        double n[5] = {};
        if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            // The range test relies on running after numbers succeeds; before that n[0] may not
            // hold the argument.
            if (!numbers(1, n) || n[0] < 0) return fail("wait needs seconds >= 0");
            if (n[0] > kMaxSeconds) return fail(format("wait is limited to %.0f seconds", kMaxSeconds));
            c.number = n[0];
        } else if (verb == "frames") {
            c.kind = ScriptCommand::Kind::Frames;
            // Comparing with the floor rejects fractions: 2.5 has floor 2 and fails, while 3.0
            // passes.
            if (!numbers(1, n) || n[0] < 0 || n[0] != std::floor(n[0]))
                return fail("frames needs a whole count");
            if (n[0] > kMaxSteps) return fail(format("frames is limited to %.0f", kMaxSteps));
            c.number = n[0];
        } else if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
            c.kind = verb == "down"   ? ScriptCommand::Kind::Down
                     : verb == "move" ? ScriptCommand::Kind::Move
                     : verb == "up"   ? ScriptCommand::Kind::Up
                                      : ScriptCommand::Kind::Cancel;
            if (!numbers(3, n) || n[0] != std::floor(n[0])) return fail(verb + " needs ID X Y");
            if (n[0] < 0 || n[0] > kMaxTouchId) return fail(format("a touch ID is 0 to %.0f", kMaxTouchId));
            // Starts at n + 1 to skip the ID, which has its own limit above.
            if (!coordinates(n + 1, 2)) return fail(coordinateLimit);
            c.id = static_cast<int>(n[0]);
            c.x = static_cast<float>(n[1]);
            c.y = static_cast<float>(n[2]);
        } else if (verb == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            if (!numbers(2, n)) return fail("tap needs X Y");
            if (!coordinates(n, 2)) return fail(coordinateLimit);
            c.x = static_cast<float>(n[0]);
            c.y = static_cast<float>(n[1]);
        } else if (verb == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            if (!numbers(5, n) || n[4] < 0) return fail("drag needs X1 Y1 X2 Y2 S");
            // Only the first four values are positions; the fifth is the duration and is checked
            // against the time limit.
            if (!coordinates(n, 4)) return fail(coordinateLimit);
            if (n[4] > kMaxSeconds) return fail(format("a drag is limited to %.0f seconds", kMaxSeconds));
            c.x = static_cast<float>(n[0]);
            c.y = static_cast<float>(n[1]);
            c.x2 = static_cast<float>(n[2]);
            c.y2 = static_cast<float>(n[3]);
            c.number = n[4];
        } else if (verb == "back" || verb == "background" || verb == "foreground") {
            c.kind = verb == "back"         ? ScriptCommand::Kind::Back
                     : verb == "background" ? ScriptCommand::Kind::Background
                                            : ScriptCommand::Kind::Foreground;
            if (!args.empty()) return fail(verb + " takes no arguments");
        } else if (verb == "message") {
            c.kind = ScriptCommand::Kind::Message;
            // The text is cut from the line and not rebuilt from the split words, so its inner
            // spacing survives: "message a  b" yields "a  b" with both spaces. The search starts
            // just past the verb, which the trimmed line begins with.
            size_t at = line.find_first_not_of(" \t", verb.size());
            if (at == std::string::npos) return fail("message needs a text");
            c.text = line.substr(at);
        } else if (verb == "host") {
            c.kind = ScriptCommand::Kind::Host;
            if (args.empty()) return fail("host needs an event name");
            c.text = args[0];
            // The event name is left out of the arguments; the check above guarantees that begin()
            // + 1 is valid.
            c.args.assign(args.begin() + 1, args.end());
        } else if (verb == "screenshot" || verb == "dump") {
            c.kind = verb == "screenshot" ? ScriptCommand::Kind::Screenshot : ScriptCommand::Kind::Dump;
            // Arguments are split at whitespace, so a file name containing a space counts as two
            // and is refused.
            if (args.size() != 1) return fail(verb + " needs one file name");
            c.text = args[0];
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
        // Reached only by a fully checked command, so no partly filled one enters the list.
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace cf
