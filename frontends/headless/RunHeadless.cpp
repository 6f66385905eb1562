#include "frontends/headless/RunHeadless.h"

#include <cstdio>
#include <filesystem>

#include "frontends/GameSession.h"
#include "frontends/headless/EventLog.h"
#include "frontends/headless/HeadlessDriver.h"
#include "game/host/RecordingHost.h"
#include "runtime/audio/recording/RecordingAudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/render/Image.h"
#include "runtime/scene/Layer.h"
#include "runtime/store/recording/RecordingKeyValueStore.h"
#include "runtime/store/sqlite/SqliteKeyValueStore.h"
#ifdef CAMPFIRE_HAVE_SCREENSHOT
#include "runtime/render/Screenshot.h"
#endif

namespace cf {

int runHeadless(const Options& options, const std::string& assetsDir) {
    std::string text;
    if (!readFileBytes(options.script, text)) {
        std::fprintf(stderr, "campfire: cannot read script \"%s\"\n", options.script.c_str());
        return 2;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(text, commands, error)) {
        std::fprintf(stderr, "campfire: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }

    Options opts = options;
    if (opts.dataDir.empty()) opts.dataDir = defaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(opts.dataDir, ec);

    // The event log needs the director for frame numbers; the session owns the director, so the log is
    // attached once both exist. Services record into a forwarding sink.
    struct ForwardSink : EventSink {
        EventLog* log = nullptr;
        void record(const std::string& type, Json fields) override {
            if (log) log->record(type, std::move(fields));
        }
    } sink;

    App::Services services;
    services.audio = std::make_unique<RecordingAudioEngine>(&sink);
    services.store = std::make_unique<RecordingKeyValueStore>(
        std::make_unique<SqliteKeyValueStore>(
            (std::filesystem::path(opts.dataDir) / "settings.sqlite").string()),
        sink);
    services.host = std::make_unique<RecordingHost>(&sink);

    // Log lines go to the event log from the start (the store may log while opening).
    std::vector<std::pair<LogLevel, std::string>> early;
    LogSink previous = Log::setSink([&](LogLevel level, const std::string& line) {
        if (sink.log) {
            sink.log->record("log",
                             Json({{"level", level == LogLevel::Error ? "error" : "debug"}, {"text", line}}));
        } else {
            early.emplace_back(level, line);
        }
        if (level == LogLevel::Error) std::fprintf(stderr, "[error] %s\n", line.c_str());
    });

    int code = 0;
    {
        GameSession session(opts, assetsDir, std::move(services));
        EventLog log(session.director(), opts.events);
        if (!log.isOpen()) {
            std::fprintf(stderr, "campfire: cannot write events to \"%s\"\n", opts.events.c_str());
            Log::setSink(previous);
            return 2;
        }
        sink.log = &log;
        for (auto& [level, line] : early)
            log.record("log",
                       Json({{"level", level == LogLevel::Error ? "error" : "debug"}, {"text", line}}));
        session.director().setSceneObserver([&](Scene* scene, float fade) {
            std::string name = scene->className();
            for (Node* child : scene->getChildren()) {
                if (dynamic_cast<Layer*>(child)) {
                    name = child->className();
                    break;
                }
            }
            log.record("scene", Json({{"name", name}, {"transition", fade}}));
        });
        session.director().setFileWrittenObserver([&](const std::string& name) {
            log.record("file.written", Json({{"name", name}}));
        });

        HeadlessHooks hooks;
        hooks.background = [&] { session.entry().onEnterBackground(); };
        hooks.foreground = [&] { session.entry().onEnterForeground(); };
        hooks.message = [&](const std::string& msg) { session.app().bridge().post(msg); };
        hooks.hostEvent = [&](const std::string& event, const std::vector<std::string>& args) {
            return session.entry().runHostEvent(event, args);
        };
#ifdef CAMPFIRE_HAVE_SCREENSHOT
        hooks.screenshot = [&](const std::string& path) { return saveScreenshot(session.director(), path); };
#endif
        session.launch();
        HeadlessDriver driver(session.director(), hooks);
        if (!driver.run(commands, error)) {
            std::fprintf(stderr, "campfire: %s: %s\n", options.script.c_str(), error.c_str());
            code = 2;
        }
        log.flush();
        session.director().setSceneObserver(nullptr);
        session.director().purgeScenes();
        sink.log = nullptr;
    }
    Log::setSink(previous);
    return code;
}

}  // namespace cf
