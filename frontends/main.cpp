// campfire: the game program. Opens the desktop window, or with --headless runs a script on recording
// backends.
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/Options.h"
#include "frontends/headless/RunHeadless.h"
#include "game/levels/Levels.h"
#include "game/menus/MenuScenes.h"
#ifdef CAMPFIRE_HAVE_DESKTOP
#include "frontends/desktop/RunDesktop.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cf::Options options;
    std::string error;
    if (!cf::parseOptions(args, options, error)) {
        std::fprintf(stderr, "campfire: %s\n%s", error.c_str(), cf::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(cf::usageText(), stdout);
        return 0;
    }
    // The game's screens: the title screen is the first scene, level selection starts the levels that exist.
    // (Tests register what they need themselves.)
    registerMenuScenes();
    registerLevelScenes();
    if (options.listScenes) {
        std::fputs(sceneListText().c_str(), stdout);
        return 0;
    }
    if (!options.scene.empty() && !startWithScene(options.scene, error)) {
        std::fprintf(stderr, "campfire: %s", error.c_str());
        return 2;
    }
    std::string assets = options.assetsDir.empty() ? cf::defaultAssetsDir(argv[0]) : options.assetsDir;
    if (options.headless) return cf::runHeadless(options, assets);
#ifdef CAMPFIRE_HAVE_DESKTOP
    return cf::runDesktop(options, assets);
#else
    std::fprintf(stderr, "campfire: this build has no desktop window; use --headless --script FILE\n");
    return 2;
#endif
}
