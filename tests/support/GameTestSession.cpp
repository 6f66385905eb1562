/*
 * Runs a game session inside the test process and turns its event log into values a test can
 * check. The constructor settles the data directory and builds the session on it, launch() starts
 * the game, and script() drives it further. The log readers all go through events(), which parses
 * the stored lines again on each call, so they see whatever has been logged up to then. A test can
 * take mark() before an action and pass it as `from` to look only at what followed.
 */
#include "tests/support/GameTestSession.h"

#include <gtest/gtest.h>
#include <jansson.h>
#include <unistd.h>

#include <filesystem>

#include "frontends/headless/Script.h"
#include "tests/support/TempDirs.h"

namespace test_support {

namespace {

std::string field(json_t* obj, const char* key) {
    // The reference is borrowed from `obj`, so it is not released here; an absent key gives null,
    // which fails the type check and ends as "".
    json_t* v = json_object_get(obj, key);
    return json_is_string(v) ? json_string_value(v) : "";
}

double number(json_t* obj, const char* key) {
    json_t* v = json_object_get(obj, key);
    if (json_is_number(v)) return json_number_value(v);
    // Jansson does not count booleans as numbers, so true and false need their own branch to
    // become 1 and 0.
    if (json_is_boolean(v)) return json_is_true(v) ? 1 : 0;
    return 0;
}

}  // namespace

Event parseEvent(const std::string& line) {
    Event e;
    json_error_t error;
    json_t* obj = json_loads(line.c_str(), 0, &error);
    if (!obj) return e;
    e.type = field(obj, "type");
    e.file = field(obj, "file");
    e.name = field(obj, "name");
    e.text = field(obj, "text");
    e.level = field(obj, "level");
    e.method = field(obj, "method");
    e.url = field(obj, "url");
    e.key = field(obj, "key");
    e.value = number(obj, "value");
    e.id = number(obj, "id");
    e.transition = number(obj, "transition");
    e.t = number(obj, "t");
    // Frees the whole tree, so it has to come after the last read; the event keeps its own string
    // copies.
    json_decref(obj);
    return e;
}

GameTestSession::GameTestSession(const SessionSetup& setup) {
    if (setup.keepDir.empty()) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("campfire-" + setup.name + "-" + std::to_string(::getpid()));
        // The process id keeps parallel test processes apart, but two sessions with the same name
        // in one process share this path, and the second wipes the first one's data.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dataDir_ = dir.string();
        cftest::removeAtExit(dataDir_);
    } else {
        // A kept directory is neither emptied nor registered for removal here, so the earlier
        // store survives.
        dataDir_ = setup.keepDir;
    }
    cf::Options options;
    options.dataDir = dataDir_;
    options.seedGiven = true;
    options.seed = setup.seed;
    options.frameWidth = static_cast<int>(setup.frame.width);
    options.frameHeight = static_cast<int>(setup.frame.height);
    session_ = std::make_unique<cf::HeadlessSession>(options, setup.assetsDir);
}

GameTestSession::~GameTestSession() = default;

void GameTestSession::launch(double seconds) {
    session_->launch();
    session_->driver().step();
    if (seconds > 0) session_->driver().wait(seconds);
}

std::string GameTestSession::runningLayerName() const {
    cf::Scene* scene = session_->director().getRunningScene();
    if (!scene || scene->getChildren().empty()) return "";
    return scene->getChildren().front()->className();
}

void GameTestSession::script(const std::string& text) {
    std::vector<cf::ScriptCommand> commands;
    std::string error;
    // A failed ASSERT returns from this function only: bad text runs no commands, but the calling
    // test carries on unless it checks for the failure.
    ASSERT_TRUE(cf::parseScript(text, commands, error)) << error;
    ASSERT_TRUE(driver().run(commands, error)) << error;
}

std::vector<Event> GameTestSession::events(size_t from) const {
    std::vector<Event> out;
    const auto& lines = session_->events().lines();
    // A `from` at or past the end gives an empty list; with 5 lines logged, mark() is 5 and the
    // next event is index 5.
    for (size_t i = from; i < lines.size(); ++i) out.push_back(parseEvent(lines[i]));
    return out;
}

size_t GameTestSession::count(const std::string& type, const std::string& what, size_t from) const {
    size_t n = 0;
    for (const Event& e : events(from)) {
        if (e.type != type) continue;
        // One event adds at most 1, even when several fields equal `what`.
        if (what.empty() || e.file == what || e.name == what || e.text == what || e.method == what ||
            e.url == what || e.key == what)
            ++n;
    }
    return n;
}

bool GameTestSession::logged(const std::string& text, size_t from) const {
    for (const Event& e : events(from))
        if (e.type == "log" && e.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> GameTestSession::scenes(size_t from) const {
    std::vector<std::string> out;
    for (const Event& e : events(from))
        if (e.type == "scene") out.push_back(e.name);
    return out;
}

}  // namespace test_support
