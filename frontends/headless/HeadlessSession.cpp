/*
 * Assembles the game on recording services and routes their events, the log lines, scene changes
 * and file notices into one EventLog. The log needs a director, which exists only once the session
 * is built, so services record through sink_ and early log lines wait in early_ until the log is
 * attached. The driver comes last, with hooks that call back into the session. Destruction
 * detaches these links before the objects behind them go.
 */
#include "frontends/headless/HeadlessSession.h"

#include <cstdio>
#include <filesystem>

#include "game/host/RecordingHost.h"
#include "runtime/audio/recording/RecordingAudioEngine.h"
#include "runtime/scene/Layer.h"
#include "runtime/store/recording/RecordingKeyValueStore.h"
#include "runtime/store/sqlite/SqliteKeyValueStore.h"
#ifdef CAMPFIRE_HAVE_SCREENSHOT
#include "runtime/render/Screenshot.h"
#endif

namespace cf {

namespace {
Json logFields(LogLevel level, const std::string& line) {
    return Json({{"level", logLevelName(level)}, {"text", line}});
}
}  // namespace

// Runs for every log line while this session is the sink. Before the event log is attached, lines
// are held in early_ in their order; warnings and errors reach stderr at once either way.
void HeadlessSession::writeLog(LogLevel level, const std::string& line) {
    if (sink_.log) {
        sink_.log->record("log", logFields(level, line));
    } else {
        early_.emplace_back(level, line);
    }
    if (level >= LogLevel::Warning) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
}

HeadlessSession::HeadlessSession(const Options& options, const std::string& assetsDir) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    // Log lines go to the event log from the start (the store may log while it opens).
    previousSink_ = Log::setSink([this](LogLevel level, const std::string& line) { writeLog(level, line); });

    App::Services services;
    // The backends keep working with sink_ rather than the log itself, which does not exist yet.
    // Events they record before it is attached are dropped by sink_.
    services.audio = std::make_unique<RecordingAudioEngine>(&sink_);
    services.store = std::make_unique<RecordingKeyValueStore>(
        std::make_unique<SqliteKeyValueStore>(
            (std::filesystem::path(options.dataDir) / "settings.sqlite").string()),
        sink_);
    services.host = std::make_unique<RecordingHost>(&sink_);
    session_ = std::make_unique<GameSession>(options, assetsDir, std::move(services));

    log_ = std::make_unique<EventLog>(session_->director(), options.events);
    sink_.log = log_.get();
    // Replayed lines carry the frame and time of this moment, not of when they were logged.
    for (auto& [level, line] : early_) log_->record("log", logFields(level, line));
    early_.clear();

    Director& d = session_->director();
    d.setSceneObserver([this](Scene* scene, float fade) {
        std::string name = scene->className();
        // The first child that is a Layer names the scene; a scene without one is logged under its
        // own class name.
        for (Node* child : scene->getChildren()) {
            if (dynamic_cast<Layer*>(child)) {
                name = child->className();
                break;
            }
        }
        log_->record("scene", Json({{"name", name}, {"transition", fade}}));
    });
    d.setFileWrittenObserver([this](const std::string& name) {
        log_->record("file.written", Json({{"name", name}}));
    });

    HeadlessHooks hooks;
    hooks.background = [this] { session_->entry().onEnterBackground(); };
    hooks.foreground = [this] { session_->entry().onEnterForeground(); };
    hooks.message = [this](const std::string& msg) { session_->app().bridge().post(msg); };
    hooks.hostEvent = [this](const std::string& event, const std::vector<std::string>& args) {
        return session_->entry().runHostEvent(event, args);
    };
#ifdef CAMPFIRE_HAVE_SCREENSHOT
    // Without screenshot support this hook stays empty, and the driver logs an error and carries
    // on.
    hooks.screenshot = [this](const std::string& path) { return saveScreenshot(session_->director(), path); };
#endif
    driver_ = std::make_unique<HeadlessDriver>(d, hooks);
}

HeadlessSession::~HeadlessSession() {
    if (log_) log_->flush();
    // The observers capture this and use log_, so they are removed before scenes are torn down.
    session_->director().setSceneObserver(nullptr);
    session_->director().setFileWrittenObserver(nullptr);
    session_->director().purgeScenes();
    driver_.reset();
    // The session goes while sink_ still points at a live log, because services may record as they
    // shut down.
    session_.reset();
    // Cleared before the log is freed, so a late log line goes to early_ and not through a
    // dangling pointer.
    sink_.log = nullptr;
    log_.reset();
    Log::setSink(previousSink_);
}

void HeadlessSession::launch() {
    session_->launch();
}

}  // namespace cf
