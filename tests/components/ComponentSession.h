// A headless game for the component tests: the real game on recording backends, with a test level put in
// place of level selection, and readers for the event log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessSession.h"
#include "game/app/App.h"
#include "game/components/LevelFrame.h"
#include "runtime/scene/Director.h"

namespace components_test {

/// One event-log line, the fields the tests look at.
struct Event {
    std::string type;
    std::string file;       // effect.play, file.written (name)
    std::string name;       // scene, file.written
    std::string text;       // log
    std::string method;     // host.call
    std::string key;        // store.set
    double value = 0;       // store.set, volumes
    double id = 0;          // effect.play, effect.stop
    double transition = 0;  // scene
};

class ComponentSession {
  public:
    /// A fresh data directory and a launched game (the title screen runs).
    explicit ComponentSession(const std::string& name);

    cf::HeadlessSession& headless() { return *session_; }
    cf::HeadlessDriver& driver() { return session_->driver(); }
    cf::Director& director() { return session_->director(); }
    App& app() { return session_->app(); }
    GameState& state() { return session_->app().state(); }
    const std::string& dataDir() const { return dataDir_; }

    /// Replaces the running scene with a new scene of level L and lets it take over. Returns the level.
    template <class L>
    L* enter() {
        director().replaceScene(LevelFrame::createScene<L>());
        driver().step();
        return layer<L>();
    }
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
    std::vector<Event> eventsSince(size_t from) const;
    /// Events of `type` since `from` whose file / name / text / method / key equals `what` ("" = any).
    size_t count(const std::string& type, const std::string& what = "", size_t from = 0) const;

  private:
    std::string dataDir_;
    std::unique_ptr<cf::HeadlessSession> session_;
};

}  // namespace components_test
