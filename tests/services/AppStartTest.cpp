// Start-up: the launch steps on each kind of frame, first and later launches, the stored language, the
// first scene, background / foreground with the sound on and off, and the host entry points.
#include <fstream>

#include "AppFixture.h"
#include "game/app/AppDelegate.h"
#include "game/app/HostEntry.h"
#include "game/app/StoredKeys.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "runtime/store/sqlite/SqliteKeyValueStore.h"

using cftest::AppFixture;
using cftest::LogCapture;

namespace {

// Drives a launch from frame size to running scene and checks what it leaves in the App's state,
// the store, the Director and the event sink. A test sets the frame size, runs an AppDelegate and
// then reads the results. Table tests share one App across their rows, so they reset its state and
// take a new Director for each row. The later tests start from a corrupt settings file or go
// through HostEntry, which makes its own delegate when the first surface arrives.
class AppStart : public AppFixture {
  protected:
    // The factory is static and outlives the test, and one test installs a lambda that captures a
    // local by reference. Clearing it here keeps that lambda from reaching the next test.
    ~AppStart() override { AppDelegate::setFirstSceneFactory(nullptr); }

    /// Launches on a frame of w x h pixels, as the host entry does.
    void launch(float w, float h) {
        // The frame size goes in first, because the launch derives the phone flags from it.
        director.setFrameSize(cf::Size(w, h));
        delegate = std::make_unique<AppDelegate>(*app, director);
        EXPECT_TRUE(delegate->applicationDidFinishLaunching());
    }

    // Declared before delegate, which is built on a reference to it, so the delegate is destroyed
    // first. The App belongs to the base class and outlives both.
    cf::Director director;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppStart, EveryFrameEndsInTheDesignSpaceWithItsPhoneFlags) {
    struct Case {
        float w, h;
        int isIphone, isIphone5, isIphone6, I5_Width, I5_Height;
    };
    // The 44 follows the long side: 1136x640 puts it in I5_Width, 640x1136 in I5_Height. A
    // 1334x750 frame sets isIphone5 as well as isIphone6, while 960x640 sets isIphone alone.
    const Case cases[] = {
        {1024, 768, 0, 0, 0, 0, 0},  {2048, 1536, 0, 0, 0, 0, 0}, {1334, 750, 0, 1, 1, 44, 0},
        {640, 1136, 0, 1, 0, 0, 44}, {1136, 640, 0, 1, 0, 44, 0}, {960, 640, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        app->resetState();
        cf::Director fresh;
        fresh.setFrameSize(cf::Size(c.w, c.h));
        // The delegate is a temporary, gone at the end of this statement, so the checks below rest
        // on what the launch left in the App and the Director.
        AppDelegate(*app, fresh).applicationDidFinishLaunching();
        const GameState& s = app->state();
        EXPECT_EQ(s.isIphone, c.isIphone) << c.w << "x" << c.h;
        EXPECT_EQ(s.isIphone5, c.isIphone5) << c.w << "x" << c.h;
        EXPECT_EQ(s.isIphone6, c.isIphone6) << c.w << "x" << c.h;
        EXPECT_EQ(s.I5_Width, c.I5_Width) << c.w << "x" << c.h;
        EXPECT_EQ(s.I5_Height, c.I5_Height) << c.w << "x" << c.h;
        // The design size is the same for every row; only getFrameSize still reports the real
        // pixels.
        EXPECT_EQ(s.My_ScreenSize, cf::Size(1024, 768));
        EXPECT_TRUE(fresh.hasDesignResolution());
        EXPECT_EQ(fresh.getWinSize(), cf::Size(1024, 768));
        EXPECT_EQ(fresh.getFrameSize(), cf::Size(c.w, c.h));
    }
}

TEST_F(AppStart, FirstLaunchWritesProgressThenStartsTheTitleMusic) {
    launch(1024, 768);
    // The flag reads true once the first launch is done, whatever its name suggests; an absent
    // flag is what marks a first launch.
    EXPECT_TRUE(memoryStore->getBool(stored_key::kIsFirstTime));
    EXPECT_EQ(memoryStore->getInteger(stored_key::kLevelNoSeq), 1);
    // The whole list is compared, so order counts and an extra event fails the test: both writes
    // are flushed before the music starts.
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{
                                R"(store.set {"key":"IsFirstTime","kind":"bool","value":true})",
                                R"(store.set {"key":"levelNoSeq","kind":"int","value":1})",
                                "store.flush {}",
                                R"(music.play {"file":"Wrenfield_Screen 1.mp3","loop":true})",
                                R"(music.volume {"value":0.1})",
                                R"(effects.volume {"value":5})",
                            }));
    EXPECT_FLOAT_EQ(recordingAudio->getEffectsVolume(), 5.0f);
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getRunningScene()->getChildrenCount(), 0u);  // the placeholder scene
}

TEST_F(AppStart, LaterLaunchLeavesStoredProgressAlone) {
    // Seeded beneath the recording wrapper, so the checks for no store events see the launch
    // alone. Level 7 differs from the 1 that a first launch writes, so an overwrite would show.
    memoryStore->setBool(stored_key::kIsFirstTime, true);
    memoryStore->setInteger(stored_key::kLevelNoSeq, 7);
    launch(1024, 768);
    EXPECT_EQ(memoryStore->getInteger(stored_key::kLevelNoSeq), 7);
    EXPECT_TRUE(eventsOf("store.set").empty());
    EXPECT_TRUE(eventsOf("store.flush").empty());
    // The music starts at every launch.
    EXPECT_EQ(eventsOf("music.play").size(), 1u);
}

TEST_F(AppStart, StoredLanguageIsRestoredAndToldToTheHost) {
    struct Case {
        bool hasFlag;
        bool flag;
        bool hasCode;
        int code;
        int languageId;
        bool told;
    };
    const Case cases[] = {
        {true, true, true, 3, 3, true},      // chosen in the game
        {true, true, false, 0, 0, true},     // chosen, code absent: reads 0
        {false, false, true, 4, 10, false},  // flag absent: start value, host not told
        {true, false, true, 4, 10, false},   // flag false
    };
    // Assigning a new store through the pointer empties the object in place, so the App goes on
    // using the same store without being rebuilt.
    for (const Case& c : cases) {
        *memoryStore = cf::MemoryKeyValueStore();
        if (c.hasFlag) memoryStore->setBool(stored_key::kIsLocalAppLanguage, c.flag);
        if (c.hasCode) memoryStore->setInteger(stored_key::kMyLanguageCode, c.code);
        app->resetState();
        LogCapture log;
        cf::Director fresh;
        AppDelegate(*app, fresh).applicationDidFinishLaunching();
        EXPECT_EQ(app->state().LanguageID, c.languageId);
        // Both checks are needed. In the third row the stored code is 4 but LanguageID stays 10: a
        // message carrying 10 would slip past this check, and the next one, which matches any
        // code, would catch it.
        EXPECT_EQ(log.containsDebug("My_LanguageCodeIs(" + std::to_string(c.code) + ")"), c.told);
        EXPECT_EQ(log.containsDebug("My_LanguageCodeIs"), c.told);
    }
}

TEST_F(AppStart, FirstSceneComesFromTheReplaceableFactory) {
    cf::Scene* made = nullptr;
    AppDelegate::setFirstSceneFactory([&] {
        made = cf::Scene::create();
        made->addChild(cf::Layer::create());
        return made;
    });
    launch(1024, 768);
    EXPECT_EQ(director.getRunningScene(), made);

    // A factory that fails leaves an empty scene, with an error.
    AppDelegate::setFirstSceneFactory([]() -> cf::Scene* { return nullptr; });
    // Capturing starts after the first launch, so the single error counted below comes from the
    // factory that returned null.
    LogCapture log;
    cf::Director fresh;
    AppDelegate(*app, fresh).applicationDidFinishLaunching();
    ASSERT_NE(fresh.getRunningScene(), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(AppStart, LaunchRunsOnce) {
    launch(1024, 768);
    // Drops the events of the first launch, so an empty sink afterwards proves that the second
    // call did nothing. That call still returns true and reports itself with one error.
    sink.events.clear();
    LogCapture log;
    EXPECT_TRUE(delegate->applicationDidFinishLaunching());
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(AppStart, BackgroundMutesAndForegroundRestoresOnlyWithTheSoundOn) {
    struct Case {
        int soundFlag;
        std::vector<std::string> afterForeground;
        float music, effects;
    };
    // With the sound on, the effects come back at 1, not at the 5 set by the launch. With it off,
    // the foreground sends nothing and both volumes stay at the 0 set by the background.
    const Case cases[] = {
        {1, {R"(music.volume {"value":0.1})", R"(effects.volume {"value":1})"}, 0.1f, 1.0f},
        {0, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        *memoryStore = cf::MemoryKeyValueStore();
        app->resetState();
        cf::Director fresh;
        AppDelegate d(*app, fresh);
        d.applicationDidFinishLaunching();
        app->state().sound_flag = c.soundFlag;
        // The second round shows that the pair can repeat. With the sound off the volumes are
        // already 0 by then, yet the mute events are still expected again.
        for (int round = 0; round < 2; ++round) {
            sink.events.clear();
            d.applicationDidEnterBackground();
            EXPECT_FALSE(fresh.isAnimating());
            EXPECT_EQ(sink.texts(), (std::vector<std::string>{R"(music.volume {"value":0})",
                                                              R"(effects.volume {"value":0})"}));
            sink.events.clear();
            d.applicationWillEnterForeground();
            EXPECT_TRUE(fresh.isAnimating());
            EXPECT_EQ(sink.texts(), c.afterForeground) << "sound_flag " << c.soundFlag;
            EXPECT_FLOAT_EQ(recordingAudio->getBackgroundMusicVolume(), c.music);
            EXPECT_FLOAT_EQ(recordingAudio->getEffectsVolume(), c.effects);
        }
        // Muted, never paused or stopped.
        EXPECT_TRUE(recordingAudio->isMusicPlaying());
        EXPECT_EQ(recordingAudio->musicFile(), "Wrenfield_Screen 1.mp3");
    }
}

TEST(AppStartOnABadStore, TheGameStartsFreshAndKeepsTheBadFile) {
    cftest::ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        // The inner block closes the stream, so the bytes are on file before the store opens it.
        std::ofstream out(path, std::ios::binary);
        // A fixed pattern, the same on each run. It begins with bytes 0 and 239, where a SQLite
        // file begins with the letters "SQ", so it can't pass as a database.
        for (int i = 0; i < 5000; ++i) out.put(static_cast<char>((i * 7919) ^ (i >> 3)));
    }
    LogCapture log;
    {
        // This block ends the App and its store before the file is opened again, so the last
        // checks read what was really saved.
        auto audioOwned = std::make_unique<cf::RecordingAudioEngine>();
        cf::RecordingAudioEngine* audio = audioOwned.get();
        App app(App::Services{std::move(audioOwned), std::make_unique<cf::SqliteKeyValueStore>(path),
                              std::make_unique<RecordingHost>(), nullptr});
        cf::Director director;
        AppDelegate(app, director).applicationDidFinishLaunching();
        EXPECT_TRUE(log.containsError("moved aside"));
        EXPECT_EQ(app.store().getInteger(stored_key::kLevelNoSeq), 1);
        EXPECT_EQ(audio->musicFile(), "Wrenfield_Screen 1.mp3");
        EXPECT_NE(director.getRunningScene(), nullptr);
    }
    // The bad bytes move to the suffixed name, and the new database takes over the original path.
    std::ifstream kept(path + ".corrupt-1", std::ios::binary);
    EXPECT_TRUE(kept.good());
    cf::SqliteKeyValueStore reopened(path);
    EXPECT_TRUE(reopened.getBool(stored_key::kIsFirstTime));
    EXPECT_EQ(reopened.getInteger(stored_key::kLevelNoSeq), 1);
}

class HostStart : public AppFixture {
  protected:
    cf::Director director;
    // Initialised after the base constructor has filled app and after director above it; moving it
    // before director would bind it to an object not yet constructed.
    HostEntry entry{*app, director};
};

TEST_F(HostStart, LibraryLoadReportsInterfaceVersion14) {
    int vm = 0;
    // The high 16 bits hold 1 and the low 16 bits hold 4, which reads as version 1.4.
    EXPECT_EQ(HostEntry::onLibraryLoad(&vm), 0x00010004);
    EXPECT_EQ(HostEntry::hostVirtualMachine(), &vm);
    // The pointer is kept statically and vm is a local, so it is cleared before vm goes out of
    // scope.
    HostEntry::onLibraryLoad(nullptr);
}

TEST_F(HostStart, FirstSurfaceLaunchesAndALaterOneOnlyNotifies) {
    int comeBack = 0;
    director.addObserver("event_come_to_foreground", [&] { ++comeBack; });
    entry.onEnterBackground();  // before the launch: ignored
    EXPECT_TRUE(sink.events.empty());

    entry.onSurfaceCreated(1334, 750);
    ASSERT_TRUE(entry.hasView());
    EXPECT_TRUE(entry.delegate()->hasLaunched());
    EXPECT_EQ(director.getFrameSize(), cf::Size(1334, 750));
    EXPECT_EQ(app->state().isIphone6, 1);
    EXPECT_EQ(comeBack, 0);

    sink.events.clear();
    // A copy, not a reference, so it still holds the old values after the second surface. That
    // surface is 2048x1536, yet the frame stays 1334x750 and no launch events appear; only the
    // observer runs.
    GameState before = app->state();
    entry.onSurfaceCreated(2048, 1536);
    EXPECT_EQ(comeBack, 1);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(director.getFrameSize(), cf::Size(1334, 750));
    EXPECT_EQ(app->state().I5_Width, before.I5_Width);
    EXPECT_EQ(app->state().isIphone, 0);

    entry.onEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    entry.onEnterForeground();
    EXPECT_TRUE(director.isAnimating());
}

TEST_F(HostStart, HostEventsByScriptName) {
    struct Case {
        const char* event;
        std::vector<std::string> args;
        bool ok;
    };
    // A surface needs exactly two positive numbers, and the other known events take no arguments.
    // Row order matters: the first row creates the view, and the available row must precede the
    // shown row for the stored flag to end false.
    const Case cases[] = {
        {"surface-created", {"1024", "768"}, true},
        {"surface-created", {"1024"}, false},
        {"surface-created", {"1024", "x"}, false},
        {"surface-created", {"-5", "768"}, false},
        {"surface-created", {"10", "20", "30"}, false},
        {"adcolony-available", {}, true},
        {"adcolony-shown", {}, true},
        {"share-finished", {}, true},
        {"scale-view", {}, true},
        {"share-finished", {"now"}, false},
        {"open-the-door", {}, false},
    };
    // One entry serves all rows, so its state builds up, while the log is captured per row to tie
    // an error to its event.
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(entry.runHostEvent(c.event, c.args), c.ok) << c.event;
        EXPECT_EQ(log.errors().empty(), c.ok) << c.event;
    }
    EXPECT_TRUE(entry.hasView());
    EXPECT_FALSE(memoryStore->getBool(stored_key::kIsAdColonyAdAvailable));  // available, then shown
    EXPECT_EQ(eventsOf("host.messageBox").size(), 2u);
}

}  // namespace
