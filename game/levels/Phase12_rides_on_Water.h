// The jet-ski ride: the rider stays at the left middle while the river scrolls past; stones (which wreck
// the ride) and ramps (taken with a flip) come along in three lanes. A joystick knob at the bottom left
// picks the lane, a jump key at the bottom right jumps for 2.5 s over anything. The bar fills while the
// ride goes on; full, a burst and a cheer end it with the settings panel open. A stone shows the fail
// popup. Level selection never starts it (it is reached through its scene factory).
#pragma once

#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Layer;
class LayerColor;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace cf

class Phase12_rides_on_Water : public LevelFrame {
  public:
    /// Lane heights (design units), lanes 1-3 from the bottom.
    static constexpr float kLaneY[4] = {0, 150, 270, 390};
    /// x of an active obstacle in its strip, and the strips' width (design units).
    static constexpr float kObstacleX = 512;
    static constexpr float kStripWidth = 2048;
    /// Units the river moves each frame, and percent the bar fills each frame.
    static constexpr float kRideStep = 8;
    static constexpr float kFillStep = 0.02f;

    Phase12_rides_on_Water() : LevelFrame(0) {}
    /// A new scene holding one new ride (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase12_rides_on_Water>(); }

    /// Builds the ride and starts it.
    bool init() override;

    /// Builds the river, the rider and the controls and asks for the opening sounds.
    void set_background();
    /// The frame step: obstacle boxes, wrapping strips, the ride, the warning voice and the crash and ramp
    /// tests.
    void move_background(float dt);
    /// Starts the voice line `voiceKind` (stopping the one playing).
    void audioSound();
    /// Starts the jet-ski sound `boatEffectKind` (stopping the one playing).
    void sfxSound();
    /// The engine sound again, 0.1 s later.
    void boat_sound();
    /// Touch on, obstacle tests on, and the next move may change the lane.
    void check_touch_onoff();
    /// The rider back to riding.
    void set_animation_of_char();
    /// The crash's voice and the fail popup.
    void set_fail_level();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Lane (1-3) the knob's height selects.
    static int laneForKnobHeight(float k);

    // Children owned by the scene graph; these pointers do not own.
    cf::SkeletonNode* rider = nullptr;
    cf::Sprite* hitBox = nullptr;
    cf::LayerColor* stripA = nullptr;
    cf::LayerColor* stripB = nullptr;
    cf::Layer* controls = nullptr;
    cf::Sprite* joystick = nullptr;
    cf::Sprite* knob = nullptr;
    cf::Sprite* jumpKey = nullptr;
    cf::Sprite* rampA = nullptr;
    cf::Sprite* rampB = nullptr;
    cf::Sprite* stoneA = nullptr;
    cf::Sprite* stoneB = nullptr;

    int32_t knobHeld = 0;
    int32_t laneReady = 0;
    int32_t laneA = 0;
    int32_t laneB = 0;
    int32_t obstacleKindA = 0;
    int32_t obstacleKindB = 0;
    int32_t rideStopped = 0;
    int32_t crashChecksOff = 0;
    cf::Vec2 touchPoint;
    int32_t boatEffectKind = 0;
    unsigned boatEffectId = 0;
    int32_t voiceKind = 0;
    unsigned voiceId = 0;

    /// The obstacle boxes of the last frame (stone A, stone B, ramp A, ramp B), as the crash test saw them.
    cf::Rect stoneRectA, stoneRectB, rampRectA, rampRectB;

  private:
    void buildStrip(cf::LayerColor* strip);
    cf::Vec2 obstaclePoint(const cf::Node* strip, const cf::Node* obstacle) const;
    void wrapStrip(cf::LayerColor* strip, cf::Sprite* ramp, cf::Sprite* stone, int32_t& lane, int32_t& kind,
                   bool logKind);
    void placeObstacle(cf::Sprite* ramp, cf::Sprite* stone, int32_t lane, int32_t kind);
    void jump();
    void crash();
    void rampJump();
    void completeRide();
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
};
