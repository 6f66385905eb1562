// Level 10: the boat ride. The paddling boat stays at the left while two river strips scroll past from right
// to left and wrap; each strip carries one stone, put into one of three lanes whenever the strip wraps. The
// child taps the up and down arrows to steer clear of the stones. The bar fills a little every frame (2000
// frames of riding fill it); a full bar completes the level. Touching a stone makes the boat jump with a
// bang, and the fail popup offers replay or the menu.
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Layer;
class LayerColor;
class ProgressTimer;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace cf

class Phase13_Boat_rides : public LevelFrame {
  public:
    /// Lane heights in strip units, by lane 1-3; a lane's stone stands at x kStoneX of its strip.
    static constexpr float kLaneHeight[4] = {0, 150, 270, 390};
    static constexpr float kStoneX = 512;
    /// Where the first obstacle stands in its strip before the first wrap.
    static constexpr cf::Vec2 kFirstObstacle{912, 300};
    /// Where a stone waits while its strip has no lane (the first obstacle's partner and wrapped strips).
    static constexpr cf::Vec2 kStoneParking{10000, 100000};
    /// Width of a river strip (design units) and the strip x below which it wraps.
    static constexpr float kStripWidth = 2048;
    static constexpr float kWrapX = -2040;
    /// Design units the river moves and percent the bar fills in one frame.
    static constexpr float kScrollPerFrame = 8;
    static constexpr float kProgressPerFrame = 0.05f;
    /// The stone's crash rectangle (design units), from the stone's centre to the right and up.
    static constexpr cf::Size kStoneRect{100, 30};
    /// The boat's movement: one tap moves it this far; taps count only up to / down to these heights.
    static constexpr float kStep = 20;
    static constexpr float kUpLimit = 290;
    static constexpr float kDownLimit = 8;
    /// Where the boat stands (design units) when the ride starts.
    static constexpr cf::Vec2 kBoatStart{482, 150};

    Phase13_Boat_rides() : LevelFrame(10) {}
    /// A new scene holding one new ride (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase13_Boat_rides>(); }

    /// Builds the river, the boat and the controls, starts the boat sound and the opening voice, then the
    /// per-frame ride and the cheering voices every 5-8 s.
    bool init() override;

    /// Builds the scene elements and asks for the opening sounds.
    void set_background();
    /// One frame of the ride: stone rectangles, wraps, scrolling and the bar, the finish, lanes, crash test.
    void move_background();
    /// Picks one of the four cheers and plays it 0.1 s later.
    void rand_appri_sound();
    /// Plays the voice line `voiceKind` (stopping the one playing before).
    void audioSound();
    /// Starts the boat's looping sound when `boatEffectKind` asks for it.
    void sfxSound();
    /// Builds and shows the fail popup at once.
    void set_fail_level();
    /// Level selection without transition, all effects stopped first.
    void navigate_levelScreen() override;

    void update(float dt) override;
    /// The arrows: up first, then down.
    void touchesBegan(const cf::TouchSet& touches) override;

    /// The completion burst starts at (750, 430) after the delay.
    void startCompletionBurst(float burstDelay) override;

    /// The two stones' crash rectangles in world (design) coordinates, as the last frame computed them.
    cf::Rect stoneRectA() const { return stoneRect_[0]; }
    cf::Rect stoneRectB() const { return stoneRect_[1]; }

    // Children owned by the scene graph; these pointers do not own.
    cf::SkeletonNode* boat = nullptr;
    cf::Sprite* boatWake = nullptr;
    /// Invisible: only its box meets the stones.
    cf::Sprite* boatHitBox = nullptr;
    cf::LayerColor* stripA = nullptr;
    cf::LayerColor* stripB = nullptr;
    cf::Sprite* stoneA = nullptr;
    cf::Sprite* stoneB = nullptr;
    cf::Layer* controls = nullptr;
    cf::Sprite* upArrow = nullptr;
    cf::Sprite* downArrow = nullptr;
    // The bar (LevelFrame's progressFrame and progressTimer) stands in the controls layer.

    /// Lane 1-3 of each strip's stone; 0 until the strip first wraps.
    int32_t laneA = 0;
    int32_t laneB = 0;
    /// 1 once the ride has ended (won or crashed): the river and the bar stand still.
    int32_t rideStopped = 0;
    /// 1 once the ride has ended: no more stone tests.
    int32_t crashChecksOff = 0;
    /// 1 until the completion burst is started.
    int32_t finishBurstArmed = 1;
    /// Boat sound to start next (1: the loop) and the handle of the one playing.
    int32_t boatEffectKind = 0;
    uint32_t boatEffectId = 0;
    /// Voice line to start next and the handle of the one playing.
    int32_t voiceKind = 0;
    uint32_t voiceId = 0;

  private:
    cf::LayerColor* buildStrip(float x, cf::Sprite*& stone);
    void buildControls();
    /// The crash rectangle of a strip's stone in world coordinates.
    cf::Rect stoneRectOf(const cf::LayerColor* strip, const cf::Sprite* stone) const;
    /// Moves a strip that left the screen behind the other one and gives its stone a new lane.
    void wrapStrip(cf::LayerColor* strip, cf::Sprite* stone, int32_t& lane);
    void finishRide();
    void crash();

    std::array<cf::Rect, 2> stoneRect_{};
};
