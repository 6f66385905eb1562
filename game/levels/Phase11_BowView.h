// The archery scene: a bow in the middle, three targets spread over the scene. The child moves the bow
// sideways, turns the arrow to aim (a guide line shows the aim), pulls the string back and lets go; the
// arrow flies for 3 s and sticks when the aim and its tip meet a target's marker. Each hit removes the
// target and fills a third of the bar; the third ends the game with a burst and the settings panel folding
// open. No failure, no unlock; level selection never starts it (it is reached through its scene factory).
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Scene;
class Sprite;
}  // namespace cf

class Phase11_BowView : public LevelFrame {
  public:
    /// Target slots (slot numbers 1-6, index slot - 1); three of them are placed.
    static constexpr int kSlotCount = 6;
    /// What the current touch holds.
    enum TouchMode : int32_t { kNothing = 0, kString = 1, kAiming = 2, kBow = 3 };

    Phase11_BowView() : LevelFrame(0) {}
    /// A new scene holding one new archery layer (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase11_BowView>(); }

    /// Builds the range, places three targets picked at random and plays the opening voice.
    bool init() override;

    /// Launches the flying arrow towards the aim point.
    void move_arrow();
    /// Every 0.1 s during a flight: the hit test on the markers.
    void check_fail();
    /// 4.5 s after a release: the arrow back on the bow.
    void after_complete_arrow();
    void setTouchOn();
    /// Touch off; after the third hit also the burst and the open settings panel.
    void setTouchOff();
    /// Starts the voice line `voiceKind` (stopping the one playing).
    void audioSound();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The slots placed on creation for a random value mod 3.
    static std::array<int, 3> slotsFor(uint32_t pick);

    // Children owned by the scene graph; these pointers do not own.
    cf::Sprite* bow = nullptr;
    cf::Sprite* nockedArrow = nullptr;
    cf::Sprite* fingerMarker = nullptr;
    cf::Sprite* bowString = nullptr;
    cf::Sprite* aimGuide = nullptr;
    cf::Sprite* aimPoint = nullptr;
    std::array<cf::Sprite*, kSlotCount> targets{};
    std::array<cf::Sprite*, kSlotCount> markers{};
    cf::Sprite* flyingArrow = nullptr;
    cf::Sprite* arrowTip = nullptr;
    cf::Sprite* grabZone = nullptr;
    /// The three slots on the range.
    std::array<int, 3> placedSlots{};

    int32_t touchMode = kNothing;
    /// 1 from grabbing the string until the touch ends or the arrow hits.
    int32_t stringGrabbed = 0;
    /// 2 while the string is pulled back.
    int32_t stringDrawn = 0;
    /// 0 until the bow is first moved; 1 bow on the left half, 2 on the right half.
    int32_t facing = 0;
    /// 1 once a hint voice was offered since the last hit.
    int32_t voiceOffered = 0;
    float grabX = 0;
    cf::Vec2 arrowHome;
    cf::Vec2 landingPoint;
    int32_t voiceKind = 0;
    unsigned voiceId = 0;

  private:
    void buildScene();
    void placeTargets();
    void moveBow(float t);
    /// Offers hint voice `kind` once since the last hit, on a random chance of one in three.
    void offerVoice(int32_t kind);
    /// Shortens the aim guide when the aim point's probe square meets one of `slots`' targets.
    void fitAimGuide(cf::Rect probe, std::array<int, 3> slots);
    cf::Rect grabRect(float width) const;
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
};
