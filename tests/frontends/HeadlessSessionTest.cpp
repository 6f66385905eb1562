/*
 * Runs headless sessions against the test pack and checks them from outside, through the event
 * log, the director's running scene and frame counter, and a dumped scene tree. Each test takes
 * its options from testOptions, then builds the session and launches it before asking the director
 * for anything. Input goes in through the driver, with a frame stepped after each touch so that
 * its effect is there to check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontends/headless/HeadlessSession.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "tests/support/TempDirs.h"

namespace cf {
namespace {

// The process id keeps test processes running at the same time apart. A second call with the same
// name in one process empties the first caller's folder, so each test needs its own name.
std::string freshDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("campfire-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    cftest::removeAtExit(dir.string());
    return dir.string();
}

Options testOptions(const std::string& name) {
    Options o;
    o.dataDir = freshDir(name);
    o.seedGiven = true;
    o.seed = 1;
    return o;
}

// Searches for plain text, so it relies on the log writing no space after the colon. The closing
// quote keeps longer types with the same beginning from counting.
size_t countType(const EventLog& log, const std::string& type) {
    size_t n = 0;
    for (const auto& line : log.lines())
        if (line.find("\"type\":\"" + type + "\"") != std::string::npos) ++n;
    return n;
}

// A layer with a button that counts its presses.
struct CounterLayer : Layer {
    int presses = 0;
    bool init() override {
        Layer::init();
        auto* item = MenuItemImage::create("no-such-picture.png", "", [this](Node*) { ++presses; });
        // The fixed size gives a known touch area around 512, 384, which the later drag to 900,
        // 700 leaves.
        item->setContentSize({100, 100});
        item->setPosition(0, 0);
        addChild(Menu::create({item}));
        return true;
    }
};

TEST(HeadlessSession, DrivesTheGameAndLogsEvents) {
    Options o = testOptions("session");
    HeadlessSession s(o, CAMPFIRE_TEST_PACK_DIR);
    ASSERT_TRUE(s.ok());
    s.launch();
    EXPECT_GE(countType(s.events(), "scene"), 1u);

    // Replace the first scene with a scene of our own and press its button in the window centre.
    Scene* scene = Scene::create();
    auto* layer = new CounterLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    s.director().replaceScene(scene);
    s.driver().step();
    ASSERT_EQ(s.director().getRunningScene(), scene);
    s.driver().tap(512, 384);
    s.driver().step();
    EXPECT_EQ(layer->presses, 1);
    // A tap that ends off the button does not press it.
    s.driver().down(0, 512, 384);
    s.driver().step();
    s.driver().move(0, 900, 700);
    s.driver().step();
    s.driver().up(0, 900, 700);
    s.driver().step();
    EXPECT_EQ(layer->presses, 1);

    std::string path = o.dataDir + "/tree.json";
    ASSERT_TRUE(s.driver().dump(path));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"class\":\"Scene\""), std::string::npos);
    EXPECT_NE(text.str().find("\"class\":\"CounterLayer\""), std::string::npos);
    EXPECT_NE(text.str().find("\"class\":\"MenuItemImage\""), std::string::npos);
    EXPECT_NE(text.str().find("\"worldBox\""), std::string::npos);
    EXPECT_EQ(countType(s.events(), "scene"), 2u);
    EXPECT_NE(s.events().lines().back().find("\"frame\":"), std::string::npos);
}

TEST(HeadlessSession, BackgroundStopsTheFrameLoop) {
    Options o = testOptions("background");
    HeadlessSession s(o, CAMPFIRE_TEST_PACK_DIR);
    s.launch();
    uint64_t before = s.director().getFrameCount();
    std::vector<ScriptCommand> cmds;
    std::string error;
    // The second waited in the background must add no frames, so the counter grows by just the two
    // asked for after the return.
    ASSERT_TRUE(parseScript("background\nwait 1\nforeground\nframes 2\n", cmds, error));
    ASSERT_TRUE(s.driver().run(cmds, error)) << error;
    EXPECT_EQ(s.director().getFrameCount(), before + 2);
}

}  // namespace
}  // namespace cf
