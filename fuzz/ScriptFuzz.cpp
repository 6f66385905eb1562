// libFuzzer target: the headless script reader over arbitrary bytes. A script either parses into commands
// whose numbers the driver can run, or fails naming a line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<cf::ScriptCommand> commands;
    std::string error;
    if (!cf::parseScript(text, commands, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (const cf::ScriptCommand& c : commands) {
        if (!std::isfinite(c.number) || c.number < 0 || c.number * 60 > 2e9) __builtin_trap();
        for (float v : {c.x, c.y, c.x2, c.y2})
            if (!std::isfinite(v) || std::fabs(v) > 1e7f) __builtin_trap();
        if (c.id < 0 || c.text.find('\0') != std::string::npos) __builtin_trap();
    }
    return 0;
}
