// The headless script: one command a line, '#' starts a comment, coordinates in design points.
#pragma once

#include <string>
#include <vector>

namespace cf {

struct ScriptCommand {
    enum class Kind {
        Wait,    // seconds
        Frames,  // steps
        Down,
        Move,
        Up,
        Cancel,  // id x y
        Tap,     // x y
        Drag,    // x1 y1 x2 y2 seconds
        Back,
        Background,
        Foreground,
        Message,     // text
        Host,        // event + args
        Screenshot,  // file
        Dump,        // file
    };
    Kind kind;
    int line = 0;
    double number = 0;  // wait seconds / frame count / drag seconds
    int id = 0;         // touch id
    float x = 0, y = 0, x2 = 0, y2 = 0;
    std::string text;  // message text, host event name, file name
    std::vector<std::string> args;
};

/// Parses a script. On the first bad line returns false with `error` naming the line and the problem.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace cf
