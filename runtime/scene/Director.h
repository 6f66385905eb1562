// The director runs the frame loop: it owns the scheduler, the action manager, the touch dispatcher, the
// texture cache, the asset files and the random source, holds the running scene and applies scene changes.
//
// One step (`step(dt)`), in this order:
//  1. deliver queued input (touches, back key) and run the input hooks (host messages);
//  2. scheduler: actions, then per-frame updates, then timers;
//  3. apply a pending scene replacement (the last request of the step wins);
//  4. (frontends render here, through drawScene);
//  5. drain the autorelease pool.
// Scene changes with a fade of d seconds: the screen fades to black over d/2 and from black to the new scene
// over d/2; both scenes run meanwhile; input is off until the fade ends; the old scene then leaves.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/action/ActionManager.h"
#include "runtime/base/Random.h"
#include "runtime/base/Types.h"
#include "runtime/files/FileUtils.h"
#include "runtime/input/TouchDispatcher.h"
#include "runtime/render/TextureCache.h"
#include "runtime/schedule/Scheduler.h"

namespace cf {

class Node;
class Scene;
class Renderer;
class Touch;

enum class ResolutionPolicy { ExactFit = 0 };
enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Director {
  public:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    /// The director of the running program: the most recently created one that is still alive.
    static Director* current();

    // ---- services
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }
    TextureCache& getTextureCache() { return textureCache_; }
    FileUtils& getFileUtils() { return files_; }
    Random& getRandom() { return random_; }

    // ---- screen geometry
    /// The device frame in pixels (the window or surface size).
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    /// Fixes the design space; ExactFit stretches it independently in x and y over the whole frame.
    void setDesignResolution(Size design, ResolutionPolicy policy);
    bool hasDesignResolution() const { return hasDesign_; }
    /// The frame size until a design resolution is set, then the design size.
    Size getWinSize() const { return hasDesign_ ? designSize_ : frameSize_; }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    /// Window pixels (y down) -> design points (y up).
    Vec2 convertToGL(Vec2 windowPixels) const;
    /// Design points (y up) -> window pixels (y down).
    Vec2 convertToUI(Vec2 designPoint) const;
    /// Maps world (design) space onto frame pixels with y up (row 0 at the bottom).
    AffineTransform designToFrameTransform() const;

    // ---- scenes
    void runWithScene(Scene* scene);
    /// Records the next scene; it takes over after the scheduler part of the current step.
    void replaceScene(Scene* scene);
    void replaceScene(Scene* scene, float fadeSeconds);
    Scene* getRunningScene() const { return running_; }
    /// The scene that a fade is leaving, while the fade lasts.
    Scene* getOutgoingScene() const { return outgoing_; }
    bool isInTransition() const { return outgoing_ != nullptr; }
    /// Called when a new scene takes over: (scene, fade seconds or 0).
    void setSceneObserver(std::function<void(Scene*, float)> observer) {
        sceneObserver_ = std::move(observer);
    }

    /// Ends the running scene (and any pending or outgoing one) now, releasing its nodes. Call before the
    /// services the scenes use go away.
    void purgeScenes();

    // ---- frame loop
    /// Runs one step of dt seconds (see the header comment). Does nothing but drain while stopped.
    void step(float dt);
    /// Stops / restarts the frame loop (the application goes to the background and back). Stopping
    /// cancels every finger that is down (and drops queued input): a finger lifted while the application
    /// is away is never reported, so nothing may keep tracking it.
    void stopAnimation();
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    uint64_t getFrameCount() const { return frames_; }
    double getTime() const { return scheduler_.getTime(); }
    /// Runs at the start of every step, after input delivery (the message bridge dispatches here).
    void addStepHook(std::function<void()> hook) { stepHooks_.push_back(std::move(hook)); }

    /// Draws the running scene (and the fade overlay) through a renderer whose target shows the frame.
    void drawScene(Renderer& renderer);

    // ---- input (frontends call these; events are delivered at the start of the next step)
    /// Coordinates are window pixels. Points far outside the window are pulled to a band one window wide
    /// around it (outside stays outside); a non-finite point is dropped, and ends or cancels its finger
    /// at the last point it was seen.
    void queueTouch(TouchPhase phase, int id, Vec2 windowPixels);
    /// Cancels every finger that is down, now.
    void cancelAllTouches();
    /// Ids of the fingers that are down (delivered, not yet ended or cancelled).
    std::vector<int> liveTouchIds() const;
    void queueBackKey();
    /// Delivers the back key now to every layer of the running scene that has it enabled.
    void dispatchBackKey();

    // ---- notifications
    void addObserver(const std::string& name, std::function<void()> fn);
    void postNotification(const std::string& name);
    /// A file was written into the writable directory (a render texture saved a picture, ...).
    void notifyFileWritten(const std::string& name);
    void setFileWrittenObserver(std::function<void(const std::string&)> fn) { fileObserver_ = std::move(fn); }

  private:
    struct QueuedInput {
        enum Kind { TouchEvent, BackKey } kind;
        TouchPhase phase;
        int id;
        Vec2 pixels;
        bool keepPlace = false;  // a cancel that keeps the finger where it was last seen
    };
    void deliverInput();
    void deliverTouch(const QueuedInput& in);
    void applyPendingScene();
    void finishTransition();
    void setNextScene(Scene* scene, float fade);

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    FileUtils files_;
    TextureCache textureCache_;
    Random random_;

    Size frameSize_{1024, 768};
    Size designSize_{1024, 768};
    bool hasDesign_ = false;

    Scene* running_ = nullptr;   // retained
    Scene* outgoing_ = nullptr;  // retained while a fade runs
    Scene* next_ = nullptr;      // retained until applied
    float nextFade_ = 0;
    double fadeDuration_ = 0;
    double fadeElapsed_ = 0;  // summed in double: 1/60 steps add up exactly enough to end on time

    bool animating_ = true;
    uint64_t frames_ = 0;
    std::vector<QueuedInput> input_;
    std::map<int, Touch*> touches_;
    std::vector<std::function<void()>> stepHooks_;
    std::function<void(Scene*, float)> sceneObserver_;
    std::function<void(const std::string&)> fileObserver_;
    std::multimap<std::string, std::function<void()>> observers_;
    Director* previous_ = nullptr;
};

}  // namespace cf
