// The application object: owns the platform services and the game state, and is how game code reaches them.
//
// A frontend picks the concrete backends (recording or device audio, SQLite or memory store, desktop or
// recording host), hands them in, and makes the App current for as long as the game runs:
//
//     App app(App::Services{std::move(audio), std::move(store), std::move(host), std::move(bridge)});
//     App::setCurrent(&app);
//
// Tests build their own App the same way and clear it with `App::setCurrent(nullptr)` (an App that is
// destroyed while current clears itself).
#pragma once

#include <memory>

#include "game/app/GameState.h"
#include "game/host/Host.h"
#include "game/host/MessageBridge.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/store/KeyValueStore.h"

class App {
  public:
    struct Services {
        std::unique_ptr<cf::AudioEngine> audio;
        std::unique_ptr<cf::KeyValueStore> store;
        std::unique_ptr<Host> host;
        /// May be left empty: the App then makes its own. Pass one when the host needs it before the App
        /// exists (DesktopHost answers the share sheet through it).
        std::unique_ptr<MessageBridge> bridge;
    };

    /// Takes the services. Empty audio, store or host are replaced by silent / in-memory / no-op stand-ins
    /// (logged as an error), so the game always has all of them.
    explicit App(Services services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The running application, or nullptr when none is current.
    static App* current();
    /// Makes `app` the running application (nullptr clears it). Not owned.
    static void setCurrent(App* app);

    cf::AudioEngine& audio() { return *services_.audio; }
    cf::KeyValueStore& store() { return *services_.store; }
    Host& host() { return *services_.host; }
    MessageBridge& bridge() { return *services_.bridge; }
    GameState& state() { return state_; }
    /// Puts every global back to its start value.
    void resetState() { state_ = GameState{}; }

  private:
    Services services_;
    GameState state_;
};
