/*
 * Runs the game inside the test process and turns what it leaves behind into plain values that a
 * test can compare. The constructor registers the menu and level scenes before anything is
 * launched, and the play helpers then drive the title screen or a named scene through the driver.
 * The event readers filter the log kept by the base session, while look takes the node tree from a
 * JSON file in the data directory. The destructor needs that log first, then closes the game and
 * deletes the directory.
 */
#include "tests/levels/LevelSession.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "game/levels/Levels.h"
#include "game/menus/MenuScenes.h"
#include "runtime/render/Screenshot.h"

namespace levels_test {

namespace {

// A missing key, a value of another type or a null object all give "".
std::string field(json_t* obj, const char* key) {
    json_t* v = json_object_get(obj, key);
    return json_is_string(v) ? json_string_value(v) : "";
}

// Booleans count as 1 or 0 and anything else as 0. A node without "worldBox" therefore gets an
// empty box at the origin, and one without "tag" gets 0, not the -1 of SeenNode.
double number(json_t* obj, const char* key) {
    json_t* v = json_object_get(obj, key);
    if (json_is_number(v)) return json_number_value(v);
    if (json_is_boolean(v)) return json_is_true(v) ? 1 : 0;
    return 0;
}

void flatten(json_t* node, bool parentVisible, std::vector<SeenNode>& out) {
    SeenNode seen;
    seen.cls = field(node, "class");
    seen.texture = field(node, "texture");
    seen.text = field(node, "text");
    seen.tag = static_cast<int>(number(node, "tag"));
    // Visibility is handed down: a visible child of a hidden parent is recorded as hidden, and so
    // are its own children. A missing "visible" key also counts as hidden.
    seen.visible = parentVisible && json_is_true(json_object_get(node, "visible"));
    seen.opacity = static_cast<int>(number(node, "opacity"));
    json_t* box = json_object_get(node, "worldBox");
    seen.worldBox =
        cf::Rect(static_cast<float>(number(box, "x")), static_cast<float>(number(box, "y")),
                 static_cast<float>(number(box, "width")), static_cast<float>(number(box, "height")));
    out.push_back(seen);
    size_t i;
    json_t* child;
    json_array_foreach(json_object_get(node, "children"), i, child) flatten(child, seen.visible, out);
}

}  // namespace

LevelSession::LevelSession(const std::string& name, uint64_t seed, cf::Size frame,
                           const std::string& assetsDir)
    : GameTestSession(
          {"levels-" + name, "", assetsDir.empty() ? CAMPFIRE_TEST_PACK_DIR : assetsDir, seed, frame}) {
    // The title screen first, and level selection starting the levels that exist.
    registerMenuScenes();
    registerLevelScenes();
}

LevelSession::~LevelSession() {
    // ADD_FAILURE doesn't stop at the first line, so the test report lists each one.
    if (expectAllFiles)
        for (const std::string& line : missingFiles()) ADD_FAILURE() << line;
    close();
    std::error_code ec;
    // With the error code a failed delete is ignored instead of throwing a filesystem error out of
    // the destructor.
    std::filesystem::remove_all(dataDir(), ec);
}

void LevelSession::launchScene(const std::string& name, double seconds) {
    std::string error;
    // A failed ASSERT only returns from this function; the caller goes on, with launch not called.
    ASSERT_TRUE(startWithScene(name, error)) << error;
    launch(seconds);
    registerMenuScenes();  // later launches in this process start at the title again
}

void LevelSession::playFromTitle(int level) {
    launch(1.0);
    driver().tap(536, 396);  // play
    driver().wait(1.0);      // the list comes 0.8 s later
    driver().wait(3.6);      // its slide and the buttons' lock
    // The list opens at page 1, so level 1 needs no swipe and level 7 needs six.
    for (int page = 1; page < level; ++page) {
        driver().drag(800, 387, 450, 387, 0.25);
        driver().wait(0.5);
    }
    driver().tap(512, 387);  // the centred level
    driver().wait(1.2);      // the firework, then the level
}

std::vector<std::string> LevelSession::effects(size_t from) const {
    std::vector<std::string> out;
    for (const Event& e : events(from))
        if (e.type == "effect.play") out.push_back(e.file);
    return out;
}

std::vector<double> LevelSession::stored(const std::string& key, size_t from) const {
    std::vector<double> out;
    for (const Event& e : events(from))
        if (e.type == "store.set" && e.key == key) out.push_back(e.value);
    return out;
}

std::vector<std::string> LevelSession::missingFiles() const {
    std::vector<std::string> out;
    for (const Event& e : events())
        if (e.type == "log" && e.text.find("missing file") != std::string::npos) out.push_back(e.text);
    return out;
}

std::vector<SeenNode> LevelSession::look() {
    std::vector<SeenNode> out;
    const std::string path = (std::filesystem::path(dataDir()) / "look.json").string();
    // An empty result means that the dump or its parsing failed. Once flattened, the strings are
    // copies, so the JSON tree can be released.
    if (!driver().dump(path)) return out;
    json_error_t error;
    json_t* root = json_load_file(path.c_str(), 0, &error);
    if (!root) return out;
    flatten(root, true, out);
    json_decref(root);
    return out;
}

// The result points into `seen`, so that vector must outlive it and stay unchanged; don't pass a
// temporary.
const SeenNode* LevelSession::find(const std::vector<SeenNode>& seen, const std::string& texture) {
    for (const SeenNode& n : seen)
        if (n.visible && n.texture == texture) return &n;
    return nullptr;
}

std::string LevelSession::screenshot(const std::string& name) {
    // Kept next to the test program (the data directory goes with the session) so they can be looked at.
    const auto dir = std::filesystem::current_path() / "level-screens";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    return cf::saveScreenshot(director(), path) ? path : "";
}

// The middle is taken in the node's own coordinates and then converted, so a zoomed or shifted
// layer is accounted for.
cf::Vec2 worldCentre(const cf::Node* node) {
    const cf::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace levels_test
