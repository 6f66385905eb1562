// The game on recording backends with an event log: what `campfire --headless` runs, and what scenario
// tests drive in-process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontends/GameSession.h"
#include "frontends/headless/EventLog.h"
#include "frontends/headless/HeadlessDriver.h"
#include "runtime/base/Log.h"

namespace cf {

class HeadlessSession {
  public:
    /// `options.dataDir` must be set; `options.events` may be "" (events kept in memory only).
    HeadlessSession(const Options& options, const std::string& assetsDir);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    /// False when the event file could not be opened.
    bool ok() const { return log_ && log_->isOpen(); }
    /// Library load and surface created: the game launches.
    void launch();

    HeadlessDriver& driver() { return *driver_; }
    Director& director() { return session_->director(); }
    App& app() { return session_->app(); }
    EventLog& events() { return *log_; }
    GameSession& session() { return *session_; }

  private:
    struct ForwardSink : EventSink {
        EventLog* log = nullptr;
        void record(const std::string& type, Json fields) override {
            if (log) log->record(type, std::move(fields));
        }
    };
    void writeLog(LogLevel level, const std::string& line);

    ForwardSink sink_;
    std::vector<std::pair<LogLevel, std::string>> early_;
    LogSink previousSink_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<EventLog> log_;
    std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace cf
