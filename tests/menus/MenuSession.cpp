#include "tests/menus/MenuSession.h"

#include <jansson.h>
#include <unistd.h>

#include <filesystem>

#include "game/menus/MenuScenes.h"

namespace menus_test {

namespace {

std::string field(json_t* obj, const char* key) {
    json_t* v = json_object_get(obj, key);
    return json_is_string(v) ? json_string_value(v) : "";
}

Event parse(const std::string& line) {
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
    json_t* v = json_object_get(obj, "value");
    if (json_is_number(v)) e.value = json_number_value(v);
    if (json_is_boolean(v)) e.value = json_is_true(v) ? 1 : 0;
    json_decref(obj);
    return e;
}

}  // namespace

MenuSession::MenuSession(const std::string& name, const std::string& keepDir, const std::string& assetsDir) {
    if (keepDir.empty()) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("campfire-menus-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        dataDir_ = dir.string();
    } else {
        dataDir_ = keepDir;
    }
    cf::Options options;
    options.dataDir = dataDir_;
    options.seedGiven = true;
    options.seed = 7;
    registerMenuScenes();
    session_ = std::make_unique<cf::HeadlessSession>(options, assetsDir);
}

void MenuSession::launch(double seconds) {
    session_->launch();
    session_->driver().step();
    if (seconds > 0) session_->driver().wait(seconds);
}

std::vector<Event> MenuSession::events() const {
    return eventsSince(0);
}

std::vector<Event> MenuSession::eventsSince(size_t from) const {
    std::vector<Event> out;
    const auto& lines = session_->events().lines();
    for (size_t i = from; i < lines.size(); ++i) out.push_back(parse(lines[i]));
    return out;
}

size_t MenuSession::count(const std::string& type, const std::string& what, size_t from) const {
    size_t n = 0;
    for (const Event& e : eventsSince(from)) {
        if (e.type != type) continue;
        if (what.empty() || e.file == what || e.name == what || e.text == what || e.method == what ||
            e.url == what || e.key == what)
            ++n;
    }
    return n;
}

bool MenuSession::logged(const std::string& text, size_t from) const {
    for (const Event& e : eventsSince(from))
        if (e.type == "log" && e.text.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> MenuSession::scenes(size_t from) const {
    std::vector<std::string> out;
    for (const Event& e : eventsSince(from))
        if (e.type == "scene") out.push_back(e.name);
    return out;
}

void MenuSession::playToLevelList(bool waitForSlide) {
    driver().tap(536, 396);
    driver().wait(1.0);                    // the 0.8 s delay before the list
    if (waitForSlide) driver().wait(3.6);  // the slide (3.0 s) and the strip's lock (3.5 s)
}

}  // namespace menus_test
