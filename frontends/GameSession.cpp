/*
 * Wires one run of the game in a fixed order: the director gets its frame, paths and seed first,
 * then the App takes the services, then the host entry is built on both. launch() comes after
 * construction and hands the frame size to the entry. Teardown runs the other way, scenes first.
 */
#include "frontends/GameSession.h"

#include <chrono>

#include "game/app/StoredKeys.h"
#include "runtime/base/Log.h"

namespace cf {

GameSession::GameSession(const Options& options, const std::string& assetsDir, App::Services services)
    : frame_(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)),
      language_(options.language) {
    director_.setFrameSize(frame_);
    director_.getFileUtils().setSearchPaths({assetsDir});
    Log::debug("assets: the pack in " + assetsDir);
    director_.getFileUtils().setWritablePath(options.dataDir.empty() ? defaultDataDir() : options.dataDir);
    uint64_t seed = options.seedGiven
                        ? options.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    director_.getRandom().setSeed(seed);
    app_ = std::make_unique<App>(std::move(services));
    App::setCurrent(app_.get());
    // Messages posted to the bridge wait until a director step runs this hook. It reaches the App
    // through this session.
    director_.addStepHook([this] { app_->bridge().dispatchPending(); });
    entry_ = std::make_unique<HostEntry>(*app_, director_);
}

GameSession::~GameSession() {
    director_.purgeScenes();  // scenes may still talk to the App's services while they go
    entry_.reset();
    App::setCurrent(nullptr);
}

void GameSession::launch() {
    // A negative index means no language was requested, so the stored choice stays untouched.
    if (language_ >= 0) {
        cf::KeyValueStore& store = app_->store();
        store.setBool(stored_key::kIsLocalAppLanguage, true);
        store.flush();
        store.setInteger(stored_key::kMyLanguageCode, language_);
        store.flush();
    }
    HostEntry::onLibraryLoad(nullptr);
    entry_->onSurfaceCreated(static_cast<int>(frame_.width), static_cast<int>(frame_.height));
}

}  // namespace cf
