/*
 * Reads and parses the whole script before building the session, so a bad script ends the run
 * before the game is constructed. Each failure prints one message to stderr and returns 2.
 */
#include "frontends/headless/RunHeadless.h"

#include <cstdio>

#include "frontends/headless/HeadlessSession.h"
#include "runtime/render/Image.h"

namespace cf {

int runHeadless(const Options& options, const std::string& assetsDir) {
    std::string text;
    if (!readFileBytes(options.script, text)) {
        std::fprintf(stderr, "campfire: cannot read script \"%s\"\n", options.script.c_str());
        return 2;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(text, commands, error)) {
        std::fprintf(stderr, "campfire: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    Options opts = options;
    // Filled in on a copy, since the caller's options are const and the session requires a data
    // directory.
    if (opts.dataDir.empty()) opts.dataDir = defaultDataDir();
    HeadlessSession session(opts, assetsDir);
    // Checked before launch, so no game runs whose events would be missing from the requested
    // file.
    if (!session.ok()) {
        std::fprintf(stderr, "campfire: cannot write events to \"%s\"\n", opts.events.c_str());
        return 2;
    }
    session.launch();
    if (!session.driver().run(commands, error)) {
        std::fprintf(stderr, "campfire: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace cf
