// campfire: the game program. Opens the desktop window, or with --headless runs a script on recording
// backends.
#include <cstdio>
#include <string>
#include <vector>

#include "frontends/Options.h"
#include "frontends/headless/RunHeadless.h"
#include "game/levels/Levels.h"
#include "game/menus/MenuScenes.h"
#include "runtime/base/Log.h"
#ifdef CAMPFIRE_HAVE_DESKTOP
#include "frontends/desktop/RunDesktop.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cf::Options options;
    std::string error;
    if (!cf::parseOptions(args, options, error)) {
        std::fprintf(stderr, "campfire: %s\n(campfire --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(cf::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(cf::versionText(), stdout);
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
    // Without its pack the game would only show a black screen: say where it was looked for and stop.
    std::string assets = options.assetsDir;
    if (assets.empty()) {
        assets = cf::defaultAssetsDir(cf::programPath(argv[0]));
        if (assets.empty()) {
            std::string looked;
            for (const std::string& dir : cf::assetsCandidates(cf::programPath(argv[0])))
                looked += (looked.empty() ? "" : ", ") + dir;
            std::fprintf(stderr, "campfire: no asset pack found (looked in %s); give one with --assets DIR\n",
                         looked.c_str());
            return 1;
        }
    } else if (!cf::isAssetPack(assets)) {
        std::fprintf(stderr, "campfire: no asset pack in %s (it holds no fonttable.txt)\n", assets.c_str());
        return 1;
    }
    // Window: warnings and errors unless asked for more; headless: every line goes to the event log.
    cf::Log::setThreshold(
        options.logLevel.value_or(options.headless ? cf::LogLevel::Debug : cf::LogLevel::Warning));
    if (options.headless) return cf::runHeadless(options, assets);
#ifdef CAMPFIRE_HAVE_DESKTOP
    return cf::runDesktop(options, assets);
#else
    std::fprintf(stderr, "campfire: this build has no desktop window; use --headless --script FILE\n");
    return 2;
#endif
}
