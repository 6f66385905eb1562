// The application delegate: the launch steps and the background / foreground handlers.
//
// Launch, in this order: classify the frame into phone classes, fix the 1024 x 768 design space (exact fit),
// restore the language chosen in the game, write the first-launch progress, run the first scene, start the
// title music. The first scene comes from a replaceable factory (the title screen once it is registered; an
// empty scene until then).
#pragma once

#include <functional>

class App;

namespace cf {
class Director;
class Scene;
}  // namespace cf

class AppDelegate {
  public:
    /// Makes the first scene (autoreleased, as `create()` factories return it).
    using SceneFactory = std::function<cf::Scene*()>;

    /// The title music, started at every launch.
    static constexpr const char* kTitleMusic = "Wrenfield_Screen 1.mp3";
    static constexpr float kMusicVolume = 0.1f;
    /// The effects volume at launch: five, as the game asks (the device clamps it when mixing).
    static constexpr float kLaunchEffectsVolume = 5.0f;
    /// The effects volume restored on returning to the foreground.
    static constexpr float kForegroundEffectsVolume = 1.0f;

    /// Neither is owned; both must outlive the delegate.
    AppDelegate(App& app, cf::Director& director) : app_(app), director_(director) {}

    /// Replaces the factory of the first scene for every launch from now on; nullptr restores the default
    /// (an empty scene).
    static void setFirstSceneFactory(SceneFactory factory);

    /// The launch steps; runs once (a second call logs an error and does nothing). Returns true.
    bool applicationDidFinishLaunching();
    /// Stops the frame loop and mutes music and effects (volume 0; the music is not paused or stopped).
    void applicationDidEnterBackground();
    /// Restarts the frame loop; with the sound on (`sound_flag` 1) restores music 0.1 and effects 1.0,
    /// otherwise both stay 0.
    void applicationWillEnterForeground();

    bool hasLaunched() const { return launched_; }

  private:
    App& app_;
    cf::Director& director_;
    bool launched_ = false;
};
