// Level 9: the shooting gallery. Clay dishes fly in arcs from beyond both edges; the child drags in the
// middle of the screen to aim the gun (it turns and stretches, the crosshair follows) and taps to shoot.
// Twenty broken dishes fill a round's bar within 40 s; each of the five rounds is a fresh scene, numbered by
// the global Phase10_Level_Count. A round whose time runs out shows the fail popup (replay the same round or
// leave); after round 5 the level is complete.
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Label;
class ParticleSystem;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace cf

class Phase10_ShootView : public LevelFrame {
  public:
    /// Dishes on each side.
    static constexpr int kDishCount = 10;
    /// Rounds in the level.
    static constexpr int kRoundCount = 5;
    /// Seconds a round gives.
    static constexpr unsigned kRoundSeconds = 40;
    /// Seconds after the round start before the clock starts ticking.
    static constexpr float kClockDelay = 3.0f;
    /// Percent one broken dish adds to the bar.
    static constexpr float kHitPercent = 5.0f;

    Phase10_ShootView() : LevelFrame(9) {}
    /// A new scene holding one new round (autoreleased); the round number is one more than the last.
    static cf::Scene* scene() { return LevelFrame::createScene<Phase10_ShootView>(); }

    /// Counts the round up, builds the gallery and the (hidden) fail popup and starts the round.
    bool init() override;

    /// Round start: empty bar, 40 s on the clock (ticking from 3.0 s on), dishes parked, launches scheduled
    /// at the round's interval.
    void level_Count();
    /// Launches the next right dish and the next left dish on their arcs.
    void move_Dish();
    /// One second off the clock; at 0 with the bar not full the round is lost.
    void time_Count();
    /// One of six cheers.
    void appreciation_Vocal();
    /// One of three voices for a shot that missed left dish 1 (cheering words too).
    void wrong_Vocal();
    /// Opens the voice gate again.
    void SFX_Vocal_Enable_Method();
    /// The next round: a fresh scene after a 1.0 s fade.
    void Navigate_To_Level();
    void setTouchOff();

    /// Shoot (the crosshair where it stood), then aim at the touch.
    void touchesBegan(const cf::TouchSet& touches) override;
    /// Aim.
    void touchesMoved(const cf::TouchSet& touches) override;
    /// Shows the settings panel again (a left hit hides it).
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Sharing a picture pauses the round until the share sheet closes.
    bool pausesWhileSharing() const override { return true; }

    // Children owned by the scene graph; these pointers do not own.
    cf::Sprite* gun = nullptr;
    cf::ParticleSystem* muzzleBurst = nullptr;
    cf::Sprite* crosshair = nullptr;
    /// Index 0 is dish 1.
    std::array<cf::Sprite*, kDishCount> leftDishes{};
    std::array<cf::Sprite*, kDishCount> rightDishes{};
    cf::Label* roundLabel = nullptr;
    cf::Sprite* timerImage = nullptr;
    cf::Label* timerLabel = nullptr;
    cf::ParticleSystem* completionBurst = nullptr;

    /// A shot may start a voice line.
    uint8_t voiceReady = 1;
    /// Seconds left in the round.
    uint32_t timeLeft = 0;
    /// 1-based index of the next dish to launch on each side; after 10 comes 1.
    int32_t leftDishNext = 1;
    int32_t rightDishNext = 1;
    /// Seconds between launches in this round.
    float launchInterval = 2.5f;
    /// Integer parts of the touch y and the crosshair y at the last touch began.
    int32_t touchStartY = 0;
    int32_t crosshairStartY = 0;

  protected:
    /// Replay counts the round back down; the fresh instance counts it up again.
    void onReplay() override;

  private:
    void buildScene();
    /// Dish `index` (0-based) of a side broken by the shot.
    void hitLeftDish(int index);
    void hitRightDish(int index);
    /// Adds the hit's fill; returns true when the bar was already at 95 % or more (the winning hit).
    bool addHitProgress();
    void roundWon();
    void roundLost();
    void parkAllDishes();
    void parkLeft(cf::Sprite* dish);
    void parkRight(cf::Sprite* dish);
    void aimAt(cf::Vec2 p);
    /// Closes the voice gate for 1.5 s.
    void closeVoiceGate();
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
};
