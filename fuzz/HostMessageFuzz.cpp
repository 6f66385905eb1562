// libFuzzer target: what the host sends, into one running game (no asset pack, so every scene comes up
// empty and fast). The first byte picks the way in: a message-bridge text, or a host event with
// whitespace-separated arguments. Then the game runs a few steps, so the handlers' effects run too. Every
// event-log line the input causes must be valid JSON.
#include <jansson.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessSession.h"
#include "runtime/base/Log.h"

namespace {

/// The game's data directory, removed when the fuzzer ends.
struct DataDir {
    std::string path;
    DataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "campfire-fuzz-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~DataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

cf::HeadlessSession& session() {
    static DataDir dir;
    static std::unique_ptr<cf::HeadlessSession> s = [] {
        cf::Options o;
        o.dataDir = dir.path;
        o.seedGiven = true;
        o.seed = 1;
        auto made = std::make_unique<cf::HeadlessSession>(o, "/nonexistent-pack");
        made->launch();
        made->driver().steps(3);
        return made;
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cf::Log::setSink([](cf::LogLevel, const std::string&) {});
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    cf::HeadlessSession& s = session();
    const size_t before = s.events().lines().size();
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        s.app().bridge().post(text);
    } else {
        std::istringstream words(text);
        std::string event;
        words >> event;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        s.session().entry().runHostEvent(event, args);
    }
    s.driver().steps(2);
    const auto& lines = s.events().lines();
    for (size_t i = before; i < lines.size(); ++i) {
        json_error_t error;
        json_t* parsed = json_loadb(lines[i].data(), lines[i].size(), 0, &error);
        if (!parsed) __builtin_trap();
        json_decref(parsed);
    }
    return 0;
}
