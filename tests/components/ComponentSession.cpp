/*
 * Runs the game headless for component tests and turns its recorded event log into something tests
 * can query. The constructor prepares an empty data directory, registers the menu scenes, launches
 * the session and steps once. Each recorded line is a JSON object, which parse turns into an
 * Event. eventsSince converts the lines from a given index on, and count filters that result.
 */
#include "tests/components/ComponentSession.h"

#include <gtest/gtest.h>
#include <jansson.h>
#include <unistd.h>

#include <filesystem>

#include "frontends/headless/Script.h"
#include "game/menus/MenuScenes.h"

namespace components_test {

namespace {

// A missing key or a value that is not a string gives an empty string. The value is borrowed from
// obj and must not be released here.
std::string field(json_t* obj, const char* key) {
    json_t* v = json_object_get(obj, key);
    return json_is_string(v) ? json_string_value(v) : "";
}

// Booleans count as 1 or 0; anything else that is not a number gives 0.
double number(json_t* obj, const char* key) {
    json_t* v = json_object_get(obj, key);
    if (json_is_number(v)) return json_number_value(v);
    if (json_is_boolean(v)) return json_is_true(v) ? 1 : 0;
    return 0;
}

Event parse(const std::string& line) {
    Event e;
    json_error_t error;
    json_t* obj = json_loads(line.c_str(), 0, &error);
    // A line that is not valid JSON becomes a default Event, so events and lines still match one
    // to one.
    if (!obj) return e;
    e.type = field(obj, "type");
    e.file = field(obj, "file");
    e.name = field(obj, "name");
    e.text = field(obj, "text");
    e.method = field(obj, "method");
    e.key = field(obj, "key");
    e.value = number(obj, "value");
    e.id = number(obj, "id");
    e.transition = number(obj, "transition");
    // The strings have been copied into the event by now, so the tree can go.
    json_decref(obj);
    return e;
}

}  // namespace

ComponentSession::ComponentSession(const std::string& name) {
    // The process id keeps test processes running at the same time out of each other's data.
    auto dir = std::filesystem::temp_directory_path() /
               ("campfire-components-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dataDir_ = dir.string();
    cf::Options options;
    options.dataDir = dataDir_;
    options.seedGiven = true;
    options.seed = 11;
    registerMenuScenes();
    session_ = std::make_unique<cf::HeadlessSession>(options, CAMPFIRE_TEST_PACK_DIR);
    session_->launch();
    session_->driver().step();
}

std::string ComponentSession::runningLayerName() const {
    cf::Scene* scene = session_->director().getRunningScene();
    if (!scene || scene->getChildren().empty()) return "";
    return scene->getChildren().front()->className();
}

void ComponentSession::script(const std::string& text) {
    std::vector<cf::ScriptCommand> commands;
    std::string error;
    // ASSERT leaves only this function: a script that does not parse is not run, but the calling
    // test goes on.
    ASSERT_TRUE(cf::parseScript(text, commands, error)) << error;
    ASSERT_TRUE(driver().run(commands, error)) << error;
}

std::vector<Event> ComponentSession::eventsSince(size_t from) const {
    std::vector<Event> out;
    const auto& lines = session_->events().lines();
    for (size_t i = from; i < lines.size(); ++i) out.push_back(parse(lines[i]));
    return out;
}

size_t ComponentSession::count(const std::string& type, const std::string& what, size_t from) const {
    size_t n = 0;
    for (const Event& e : eventsSince(from)) {
        if (e.type != type) continue;
        // An empty what accepts every event of the type; otherwise one equal field is enough, and
        // an event counts once even if several match.
        if (what.empty() || e.file == what || e.name == what || e.text == what || e.method == what ||
            e.key == what)
            ++n;
    }
    return n;
}

}  // namespace components_test
