#include "game/app/AppDelegate.h"

#include "game/app/App.h"
#include "game/app/ScreenMetrics.h"
#include "game/app/StoredKeys.h"
#include "game/host/demoClass.h"
#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"

namespace {

AppDelegate::SceneFactory& firstSceneFactory() {
    static AppDelegate::SceneFactory factory;
    return factory;
}

}  // namespace

void AppDelegate::setFirstSceneFactory(SceneFactory factory) {
    firstSceneFactory() = std::move(factory);
}

bool AppDelegate::applicationDidFinishLaunching() {
    if (launched_) {
        cf::Log::error("app: the launch handler runs once; ignoring a second call");
        return true;
    }
    launched_ = true;
    GameState& state = app_.state();
    cf::KeyValueStore& store = app_.store();

    // 1. The director already draws into the frame the host gave it (HostEntry set its size).
    // 2-3. Before a design resolution is set the window size is the device frame in pixels.
    cf::Size frame = director_.getWinSize();
    applyScreenClass(classifyFrame(frame), state);
    cf::Log::debug(cf::format(
        "app: frame %gx%g isIphone=%d isIphone5=%d isIphone6=%d I5_Width=%d I5_Height=%d", frame.width,
        frame.height, state.isIphone, state.isIphone5, state.isIphone6, state.I5_Width, state.I5_Height));

    // 4. One design space for every device; the phone flags only steer layout tweaks.
    director_.setDesignResolution(kDesignSize, cf::ResolutionPolicy::ExactFit);
    state.My_ScreenSize = kDesignSize;

    // 5. A language chosen inside the game wins over the start value.
    if (store.getBool(stored_key::kIsLocalAppLanguage)) {
        state.LanguageID = store.getInteger(stored_key::kMyLanguageCode);
        demoClass::My_LanguageCodeIs(state.LanguageID);
    }

    // 6. First launch: level 1 is the progress to start from.
    if (!store.getBool(stored_key::kIsFirstTime)) {
        store.setBool(stored_key::kIsFirstTime, true);
        store.setInteger(stored_key::kLevelNoSeq, 1);
        store.flush();
    }

    // 7.
    cf::Scene* scene = firstSceneFactory() ? firstSceneFactory()() : nullptr;
    if (!scene) {
        if (firstSceneFactory())
            cf::Log::error("app: the first-scene factory made no scene; showing an empty one");
        scene = cf::Scene::create();
    }
    director_.runWithScene(scene);

    // 8. The music starts at every launch: sound_flag is not stored and starts at 1.
    cf::AudioEngine& audio = app_.audio();
    audio.playBackgroundMusic(kTitleMusic, true);
    audio.setBackgroundMusicVolume(kMusicVolume);
    audio.setEffectsVolume(kLaunchEffectsVolume);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    director_.stopAnimation();
    app_.audio().setBackgroundMusicVolume(0.0f);
    app_.audio().setEffectsVolume(0.0f);
}

void AppDelegate::applicationWillEnterForeground() {
    director_.startAnimation();
    if (app_.state().sound_flag == 1) {
        app_.audio().setBackgroundMusicVolume(kMusicVolume);
        app_.audio().setEffectsVolume(kForegroundEffectsVolume);
    }
}
