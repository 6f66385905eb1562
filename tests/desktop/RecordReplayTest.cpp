#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontends/desktop/InputRecorder.h"
#include "frontends/desktop/InputRouter.h"
#include "frontends/desktop/SdlInputTranslator.h"
#include "frontends/headless/HeadlessSession.h"
#include "frontends/headless/Script.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Layer.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace cf {
namespace {

using namespace cftest;

Options sessionOptions(const std::string& dataDir) {
    Options o;
    o.frameWidth =
        997;  // not the design size, nor a simple ratio of it: touches go through the frame mapping
    o.frameHeight = 613;
    o.seed = 4242;
    o.seedGiven = true;
    o.dataDir = dataDir;
    return o;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes every touch and back key it gets into the log (and so into the event log), locations as exact
// hexadecimal floats: a replay that is off by one bit shows.
struct TouchLogLayer : Layer {
    static Scene* sceneWithOne() {
        Scene* scene = Scene::create();
        auto* layer = new TouchLogLayer();
        layer->init();
        layer->autorelease();
        layer->setTouchEnabled(true);
        layer->setBackKeyEnabled(true);
        scene->addChild(layer);
        return scene;
    }
    void logAll(const char* what, const TouchSet& touches) {
        for (Touch* t : touches)
            Log::debug(format("touch %s %d %a %a", what, t->getID(), static_cast<double>(t->getLocation().x),
                              static_cast<double>(t->getLocation().y)));
    }
    void touchesBegan(const TouchSet& t) override { logAll("began", t); }
    void touchesMoved(const TouchSet& t) override { logAll("moved", t); }
    void touchesEnded(const TouchSet& t) override { logAll("ended", t); }
    void touchesCancelled(const TouchSet& t) override { logAll("cancelled", t); }
    void onBackKey() override { Log::debug("touch back"); }
};

size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

// A live desktop session without a window: synthetic SDL events through the translator and router into a
// headless session, which keeps the event log.
struct LiveSession {
    HeadlessSession session;
    InputRecorder recorder;
    InputRouter router;
    SdlInputTranslator translator;

    LiveSession(const Options& o)
        : session(o, CAMPFIRE_TEST_PACK_DIR),
          router(session.director(), session.session().entry(), &recorder) {
        recorder.comment("seed " + std::to_string(o.seed));
        translator.setWindowSize(o.frameWidth, o.frameHeight);
        router.setWindowSize(translator.windowSize());
        session.launch();
    }
    void feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) {
            std::vector<InputAction> actions;
            translator.translate(e, actions);
            router.setWindowSize(translator.windowSize());
            for (const InputAction& a : actions) router.apply(a);
        }
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) router.step();
    }
};

// Plays a session through the desktop's input path with a recorder, replays the recording headless, and
// compares event logs and final node trees. `touchLog` puts a layer that logs its input in front.
void recordAndReplay(bool touchLog) {
    std::string dir = freshDir(touchLog ? "replay-log" : "replay-game");
    std::string data = dir + "/data";
    std::vector<std::string> liveLines;
    std::string script, liveDump = dir + "/live.json", replayDump = dir + "/replay.json";
    {
        LiveSession live(sessionOptions(data));
        if (touchLog) live.session.director().replaceScene(TouchLogLayer::sceneWithOne());
        live.steps(30);
        // Taps over the screen, in the window's 800 x 600 units.
        for (int x : {400, 120, 680}) {
            live.feed({mouseDown(x, 450)});
            live.steps(1);
            live.feed({mouseUp(x, 450)});
            live.steps(20);
        }
        // A mouse drag, several motion events within one step.
        live.feed({mouseDown(100, 100), mouseMove(150, 120), mouseMove(200, 140)});
        live.steps(2);
        live.feed({mouseMove(300, 200)});
        live.steps(3);
        live.feed({mouseUp(300, 200)});
        // Two fingers at once, a resized window, the back key, a trip to the background.
        live.feed({finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 502, 0.75f, 0.5f)});
        live.steps(5);
        live.feed({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1600, 1200),
                   finger(SDL_FINGERMOTION, 502, 0.7f, 0.4f)});
        live.steps(5);
        live.feed({finger(SDL_FINGERUP, 501, 0.25f, 0.5f), finger(SDL_FINGERUP, 502, 0.7f, 0.4f)});
        live.steps(10);
        live.feed({key(SDLK_ESCAPE)});
        live.steps(40);
        // A press, then the window goes away; the program runs no steps until it is back.
        live.feed({mouseDown(800, 600)});
        live.steps(1);
        live.feed({windowEvent(SDL_WINDOWEVENT_MINIMIZED)});
        live.feed({windowEvent(SDL_WINDOWEVENT_RESTORED), mouseDown(1203, 333)});
        live.steps(1);
        live.feed({mouseUp(1203, 333)});
        live.steps(90);
        live.recorder.finish();
        ASSERT_TRUE(live.session.driver().dump(liveDump));
        liveLines = live.session.events().lines();
        script = live.recorder.text();
    }
    for (const char* needle : {"down 0 ", "move 0 ", "up 0 ", "down 1 ", "down 2 ", "move 2 ", "back\n",
                               "cancel 0 ", "background\n", "foreground\n", "frames 90\n"})
        EXPECT_NE(script.find(needle), std::string::npos) << needle << " missing from\n" << script;

    std::filesystem::remove_all(data);
    std::vector<std::string> replayLines;
    {
        HeadlessSession replay(sessionOptions(data), CAMPFIRE_TEST_PACK_DIR);
        replay.launch();
        if (touchLog) replay.director().replaceScene(TouchLogLayer::sceneWithOne());
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(parseScript(script, commands, error)) << error;
        ASSERT_TRUE(replay.driver().run(commands, error)) << error;
        ASSERT_TRUE(replay.driver().dump(replayDump));
        replayLines = replay.events().lines();
    }
    EXPECT_EQ(liveLines, replayLines);
    EXPECT_EQ(readFile(liveDump), readFile(replayDump));
    if (touchLog) {
        // Every press reached the layer: 3 taps, the drag, 2 fingers, the press cancelled by minimising, the
        // tap after restoring; and the back key.
        EXPECT_EQ(countContaining(liveLines, "touch began"), 8u);
        EXPECT_EQ(countContaining(liveLines, "touch cancelled"), 1u);
        EXPECT_EQ(countContaining(liveLines, "touch back"), 1u);
    }
}

TEST(RecordReplay, AReplayOfTheGameSeesTheSameSession) {
    recordAndReplay(false);
}

TEST(RecordReplay, AReplaySeesBitIdenticalTouches) {
    recordAndReplay(true);
}

TEST(InputRouter, TouchesAreMappedThroughTheLetterboxOntoTheFrameAndDesign) {
    std::string dir = freshDir("router");
    Options o = sessionOptions(dir);
    o.frameWidth = 1024;  // a 4:3 frame: the picture's place in each window is easy to see
    o.frameHeight = 768;
    HeadlessSession s(o, CAMPFIRE_TEST_PACK_DIR);
    s.launch();  // the design resolution (1024 x 768) is set at launch
    InputRouter router(s.director(), s.session().entry(), nullptr);
    struct Case {
        Size window;
        TouchPhase phase;
        int id;
        Vec2 at;
        const char* expected;
    };
    const Case cases[] = {
        {{800, 600}, TouchPhase::Began, 0, {0, 0}, "down 0 0 768"},
        {{800, 600}, TouchPhase::Moved, 3, {400, 300}, "move 3 512 384"},
        {{800, 600}, TouchPhase::Ended, 1, {800, 600}, "up 1 1024 0"},
        {{1600, 1200}, TouchPhase::Cancelled, 2, {800, 600}, "cancel 2 512 384"},
        // A tall window: the picture is 400 x 300 with bars of 150 above and below.
        {{400, 600}, TouchPhase::Began, 0, {100, 150}, "down 0 256 768"},
        {{400, 600}, TouchPhase::Moved, 0, {400, 450}, "move 0 1024 0"},
        // A wide one: 800 x 600 with bars of 400 left and right; a touch on a bar lies outside the design.
        {{1600, 600}, TouchPhase::Began, 1, {600, 300}, "down 1 256 384"},
        {{1600, 600}, TouchPhase::Moved, 1, {200, 300}, "move 1 -256 384"},
    };
    for (const Case& c : cases) {
        router.setWindowSize(c.window);
        InputAction a;
        a.kind = InputAction::Kind::Touch;
        a.phase = c.phase;
        a.id = c.id;
        a.at = c.at;
        EXPECT_EQ(router.commandFor(a), c.expected);
    }
    InputAction fullscreen;
    fullscreen.kind = InputAction::Kind::ToggleFullscreen;
    EXPECT_EQ(router.commandFor(fullscreen), "");
}

}  // namespace
}  // namespace cf
