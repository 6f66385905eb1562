// The frame every level scene stands in: scene factory, settings panel, completion with the unlock write,
// the level-failed popup, the back key and the vertical progress bar.
//
// A level derives from LevelFrame, passes its number to the constructor and builds its own children in
// init() after calling LevelFrame::init():
//
//     class Phase_2 : public LevelFrame {
//       public:
//         Phase_2() : LevelFrame(2) {}
//         static cf::Scene* scene() { return LevelFrame::createScene<Phase_2>(); }
//         bool init() override {
//             if (!LevelFrame::init()) return false;       // touches and back key on
//             attachSettingPanel(state().btn_Phase2setting_panel);
//             addCompletionParticle({512, 384}, 5000);      // or addParticleLayer(1000)
//             ...
//         }
//         // when the child is done:
//         void finished() { completeLevel(); }            // burst, hide panel, unlock, touches off, 5.0 s
//     };
//
// Levels that can be failed call setupFailPopup(style) in init() and showFailPopup() on failure; the popup's
// buttons go to level_Fail_Bg, which leaves or replays as the style says (onReplay() adjusts counters).
#pragma once

#include <string>
#include <vector>

#include "runtime/base/Types.h"
#include "runtime/scene/Layer.h"

namespace cf {
class Label;
class Menu;
class MenuItemImage;
class ParticleSystem;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace cf
class ParticleSetup;
class SettingPanel;
struct GameState;

class LevelFrame : public cf::Layer {
  public:
    /// z-order of the settings panel in most levels.
    static constexpr int kPanelZ = 10000;
    /// z-order of the level-failed popup: above everything, the settings panel included.
    static constexpr int kPopupZ = 100000;
    /// Tags of the popup's three items.
    static constexpr int kShadeTag = 1;
    static constexpr int kPopupMenuTag = 2;
    static constexpr int kReplayTag = 3;

    /// A new scene holding one new T as its only child (autoreleased); replays build the same way.
    template <class T>
    static cf::Scene* createScene() {
        return wrapInScene(create<T>());
    }
    /// A new, initialised T (autoreleased), remembering how to build a fresh instance for replays. Null when
    /// its init() fails (logged).
    template <class T>
    static T* create() {
        T* layer = new T();
        layer->replayFactory_ = &LevelFrame::createScene<T>;
        if (!layer->init()) {
            failedInit(layer);
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    /// `levelNumber` 1-11 (the unlock write); 0 for the scenes that level selection does not start.
    explicit LevelFrame(int levelNumber);
    ~LevelFrame() override;

    /// Common first step: a full-window layer with touches and the back key on. Levels call it first.
    bool init() override;

    int levelNumber() const { return levelNumber_; }
    /// The running App's game state.
    static GameState& state();

    // ---- settings panel
    /// Creates the level's one settings panel, stores it in `global` (the level's GameState pointer), adds
    /// it at `z` and places the panel layer at the design point `position` (the gear's corner). Returns it.
    SettingPanel* attachSettingPanel(SettingPanel*& global, int z = kPanelZ, cf::Vec2 position = {0, 0});
    SettingPanel* settingPanel() const { return panel_; }
    /// Switches touch handling of the panel's menu off (`locked`) or on again (opening prompts, popups).
    void lockPanelMenu(bool locked);

    // ---- completion
    /// Builds the stopped "Complete_Particle.plist" system that completion restarts, at `position` (design
    /// point) and `z`, scaled W/1024 by H/768.
    cf::ParticleSystem* addCompletionParticle(cf::Vec2 position, int z);
    /// Adds a ParticleSetup layer at `z`; completion asks it for the completion burst when no completion
    /// particle was built.
    ParticleSetup* addParticleLayer(int z);
    /// Uses a particle layer the level added itself.
    void setParticleLayer(ParticleSetup* layer) { particleLayer_ = layer; }
    ParticleSetup* particleLayer() const { return particleLayer_; }

    struct Completion {
        /// Seconds until navigate_levelScreen.
        float navigateDelay = 5.0f;
        /// Delay of the particle layer's completion request (ignored with a completion particle).
        float burstDelay = 0.0f;
    };
    /// The level is done, in this order: completion burst, panel hidden, unlock write for levelNumber(),
    /// touches off (and lockControlsOnCompletion()), then navigate_levelScreen after the delay.
    void completeLevel(const Completion& how);
    void completeLevel() { completeLevel(Completion{}); }
    /// Step 1 of completion: restarts the completion particle, or asks the particle layer for its
    /// completion burst. Levels with another burst override it.
    virtual void startCompletionBurst(float burstDelay);
    /// Step 4 of completion, after the layer's touches went off: levels lock their own menus here.
    virtual void lockControlsOnCompletion() {}
    /// Replaces the running scene with a new level selection, without transition (level 10 overrides it to
    /// stop the effects first).
    virtual void navigate_levelScreen();

    // ---- level-failed popup
    struct FailPopupStyle {
        /// Built (at scale 0) by setupFailPopup; false: built when shown.
        bool buildOnCreation = true;
        /// Shown with a 0.5 s scale-to 1; false: at full size at once.
        bool zoomIn = true;
        /// Added to every x (I5_Width in the levels that shift for wide phones).
        float xShift = 0;
        /// Shade scaled W/1024 by H/768 instead of s.
        bool shadeStretched = false;
        /// "level failed" through the string table.
        bool localizeLabel = false;
        std::string buttonSound = "Other button.mp3";
        /// Menu button: scale the popup down in 0.5 s, then level selection with this fade (0 = none).
        bool menuScalesDown = true;
        float menuFade = 1.0f;
        /// Replay button: scale the popup down in 0.5 s, onReplay(), then after replayDelay a fresh instance
        /// with this fade (0 = none).
        bool replayScalesDown = true;
        float replayDelay = 0.0f;
        float replayFade = 0.0f;
        /// Where the popup layer goes; null = this level layer (at kPopupZ).
        cf::Node* host = nullptr;
        int z = kPopupZ;
    };
    /// Keeps the style and, when it says so, builds the popup now, kept at scale 0.
    void setupFailPopup(const FailPopupStyle& style);
    /// Shows the popup (building it first when the style builds it late). The level locks its controls
    /// before calling this.
    void showFailPopup();
    /// Handler of the popup's items: 2 leaves to level selection, 3 replays, 1 (the shade) does nothing.
    virtual void level_Fail_Bg(cf::Node* item);
    /// The replay button's counter change, before the fresh instance is built.
    virtual void onReplay() {}
    /// Replaces the running scene with a new instance of this level (with the replay fade of the style).
    void Transition();
    /// A new scene of this level, as the scene factory builds it (null when the level was not made by it).
    cf::Scene* makeFreshScene() const;

    // ---- progress bar
    /// The frame "common_progress-bar.png" and on top of it a bar-type progress timer of
    /// "common_progress-bar-in.png" that fills upwards from 0 %, both at the design point `position`, z-order
    /// `z`, scale `scale` times s. Returns the timer.
    cf::ProgressTimer* addProgressBar(cf::Vec2 position, int z, float scale = 1.0f);
    /// The same bar with the frame at the screen point `position`, scaled W/1024 by H/768, and the timer as
    /// the frame's child at its centre (both at z-order `z`). Returns the timer.
    cf::ProgressTimer* addFramedProgressBar(cf::Vec2 position, int z);

    // ---- share capture (asked by the settings panel)
    /// Nodes the shared picture leaves out (visible ones are hidden while capturing). Default none.
    virtual std::vector<cf::Node*> nodesHiddenFromShare() { return {}; }
    /// True when sharing pauses the level until the host's share sheet closes. Default false.
    virtual bool pausesWhileSharing() const { return false; }

    // ---- back key: all timers off, touches off, effects stopped, level selection at once
    void onBackKey() override;

    // Popup parts and progress bar (owned by the scene graph; null until built).
    cf::Layer* failPopup = nullptr;
    cf::MenuItemImage* failShade = nullptr;
    cf::Sprite* failPanel = nullptr;
    cf::Label* failLabel = nullptr;
    cf::MenuItemImage* failMenuButton = nullptr;
    cf::MenuItemImage* failReplayButton = nullptr;
    cf::Sprite* progressFrame = nullptr;
    cf::ProgressTimer* progressTimer = nullptr;

  protected:
    /// The style given to setupFailPopup.
    const FailPopupStyle& failStyle() const { return failStyle_; }

  private:
    static cf::Scene* wrapInScene(LevelFrame* layer);
    static void failedInit(LevelFrame* layer);
    void buildFailPopup();

    int levelNumber_;
    cf::Scene* (*replayFactory_)() = nullptr;
    SettingPanel* panel_ = nullptr;
    cf::ParticleSystem* completionParticle_ = nullptr;
    ParticleSetup* particleLayer_ = nullptr;
    FailPopupStyle failStyle_;
    bool failStyleSet_ = false;
};
