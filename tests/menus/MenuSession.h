// A headless game with the menu screens registered, and readers for its event log.
#pragma once

#include <string>
#include <vector>

#include "frontends/headless/HeadlessSession.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"

namespace menus_test {

/// One event-log line, the fields the menu tests look at.
struct Event {
    std::string type;
    std::string file;    // effect.play, music.play
    std::string name;    // scene
    std::string text;    // log
    std::string level;   // log
    std::string method;  // host.call
    std::string url;     // host.url
    std::string key;     // store.set
    double value = 0;    // store.set, volumes
};

class MenuSession {
  public:
    /// A fresh data directory per session; the store starts empty unless `keepDir` names one to reuse.
    /// Assets come from the generated pack unless `assetsDir` names another folder.
    explicit MenuSession(const std::string& name, const std::string& keepDir = "",
                         const std::string& assetsDir = CAMPFIRE_TEST_PACK_DIR);

    cf::HeadlessSession& headless() { return *session_; }
    cf::HeadlessDriver& driver() { return session_->driver(); }
    cf::Director& director() { return session_->director(); }
    App& app() { return session_->app(); }
    GameState& state() { return session_->app().state(); }
    const std::string& dataDir() const { return dataDir_; }

    /// Launches the game (title screen first) and lets it run `seconds`.
    void launch(double seconds = 0);
    /// The first layer of the running scene as T, or nullptr.
    template <class T>
    T* layer() const {
        cf::Scene* scene = session_->director().getRunningScene();
        if (!scene) return nullptr;
        for (cf::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    /// Every event so far, parsed.
    std::vector<Event> events() const;
    /// Events from line `from` on (a mark taken with mark()).
    std::vector<Event> eventsSince(size_t from) const;
    size_t mark() const { return session_->events().lines().size(); }

    /// Number of events of `type` since `from` whose file / name / text / method equals `what` ("" = any).
    size_t count(const std::string& type, const std::string& what = "", size_t from = 0) const;
    /// True when some log line since `from` contains `text`.
    bool logged(const std::string& text, size_t from = 0) const;
    /// The names of the scene events since `from`, in order.
    std::vector<std::string> scenes(size_t from = 0) const;

    /// Title screen -> level list: taps play and waits for the list (and, by default, its slide and lock).
    void playToLevelList(bool waitForSlide = true);

  private:
    std::string dataDir_;
    std::unique_ptr<cf::HeadlessSession> session_;
};

}  // namespace menus_test
