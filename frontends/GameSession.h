// Puts the game together for one run: the director, the application object with the backends the frontend
// chose, and the host entry that launches the game. Both programs (headless and desktop) use it.
#pragma once

#include <memory>
#include <string>

#include "frontends/Options.h"
#include "game/app/App.h"
#include "game/app/HostEntry.h"
#include "runtime/scene/Director.h"

namespace cf {

class GameSession {
  public:
    /// Sets up the director (frame size, asset search path, writable directory, seed). `services` are the
    /// frontend's backends; the App takes them.
    GameSession(const Options& options, const std::string& assetsDir, App::Services services);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The surface exists: classifies the frame and launches (first scene, title music). A language given in
    /// the options is stored first, as the language popup stores a choice, so the launch restores it.
    void launch();

    Director& director() { return director_; }
    App& app() { return *app_; }
    HostEntry& entry() { return *entry_; }

  private:
    Director director_;
    std::unique_ptr<App> app_;
    std::unique_ptr<HostEntry> entry_;
    Size frame_;
    int language_ = -1;
};

}  // namespace cf
