// The whole game in-process for scenario tests: a headless session on recording backends with a fresh data
// directory, and readers for its event log. Menu, component and level tests build on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessSession.h"
#include "game/app/App.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"

namespace test_support {

/// One event-log line: the fields scenario tests look at (absent fields stay empty / 0).
struct Event {
    std::string type;
    std::string file;       // music.play, effect.play
    std::string name;       // scene, file.written
    std::string text;       // log
    std::string level;      // log
    std::string method;     // host.call
    std::string url;        // host.url
    std::string key;        // store.set
    double value = 0;       // store.set (booleans as 0/1), volumes
    double id = 0;          // effect.play, effect.stop
    double transition = 0;  // scene
    double t = 0;           // simulated seconds
};

/// Parses one JSON event line; a line that does not parse gives an empty event.
Event parseEvent(const std::string& line);

struct SessionSetup {
    std::string name;     // names the data directory
    std::string keepDir;  // reuse this data directory (a second launch on the same store)
    std::string assetsDir = CAMPFIRE_TEST_PACK_DIR;
    uint64_t seed = 7;
    cf::Size frame{1024, 768};
};

class GameTestSession {
  public:
    explicit GameTestSession(const SessionSetup& setup);
    virtual ~GameTestSession();

    cf::HeadlessSession& headless() { return *session_; }
    cf::HeadlessDriver& driver() { return session_->driver(); }
    cf::Director& director() { return session_->director(); }
    App& app() { return session_->app(); }
    GameState& state() { return session_->app().state(); }
    const std::string& dataDir() const { return dataDir_; }

    /// Ends the game now (the store is closed); nothing but dataDir() may be used afterwards.
    void close() { session_.reset(); }

    /// Launches the game (title screen first), runs one step, then `seconds` more.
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
    /// Class name of the running scene's first child ("" when none).
    std::string runningLayerName() const;
    /// Runs script lines (the headless driver's commands); fails the test on a bad script.
    void script(const std::string& text);

    size_t mark() const { return session_->events().lines().size(); }
    /// Events from line `from` on.
    std::vector<Event> events(size_t from = 0) const;
    std::vector<Event> eventsSince(size_t from) const { return events(from); }
    /// Events of `type` since `from` whose file / name / text / method / url / key equals `what`
    /// ("" = any).
    size_t count(const std::string& type, const std::string& what = "", size_t from = 0) const;
    /// True when some log line since `from` contains `text`.
    bool logged(const std::string& text, size_t from = 0) const;
    /// The names of the scene events since `from`, in order.
    std::vector<std::string> scenes(size_t from = 0) const;

  private:
    std::string dataDir_;
    std::unique_ptr<cf::HeadlessSession> session_;
};

}  // namespace test_support
