// The catch-fish scene: a board shows the five fish to find, then twenty-five half-transparent fish swim
// back and forth in a pond. The child drags the rod along the bank; the hook catches the first fish it
// touches, which flies to its place in the found column on the left. With all five kinds found, lifting the
// finger opens the settings panel with a celebration. No timer, no failure, no progress write; level
// selection never starts it (it is reached through its scene factory).
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Scene;
class Sprite;
}  // namespace cf

class phase3_catchFish : public LevelFrame {
  public:
    /// Kinds of fish (kind numbers 1-5, index kind - 1).
    static constexpr int kKindCount = 5;
    /// Swimming fish of each kind.
    static constexpr int kFishPerKind = 5;
    /// Swim patterns to choose from.
    static constexpr int kPatternCount = 3;

    phase3_catchFish() : LevelFrame(0) {}
    /// A new scene holding one new catch-fish layer (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<phase3_catchFish>(); }

    /// Builds the pond, the board, the fish and the rod; starts the ambience and the opening voice; the
    /// board shows after 1.0 s.
    bool init() override;

    /// The board with the five kinds, rotated at random over its slots; it leaves after 3.0 s.
    void showBoard();
    void hideBoard();
    /// The found column, rotated at random over its slots.
    void showFoundColumn();
    /// The rod comes in and every fish swims on a pattern picked at random.
    void startSwimming();
    /// The hooked fish flies to its found icon.
    void landCatch();
    /// The landed fish lights its found icon; the hook may catch again.
    void afterLanding();

    /// A touch on the rod takes hold of it.
    void touchesBegan(const cf::TouchSet& touches) override;
    /// The held rod follows the finger along the bank; its hook catches.
    void touchesMoved(const cf::TouchSet& touches) override;
    /// Lets go of the rod; with all five kinds found, the celebration.
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Index `kind - 1`, then the fish of that kind.
    using FishRow = std::array<cf::Sprite*, kFishPerKind>;

    // Children owned by the scene graph; these pointers do not own.
    cf::Sprite* board = nullptr;
    std::array<cf::Sprite*, kKindCount> boardFish{};
    std::array<cf::Sprite*, kKindCount> foundIcons{};
    std::array<FishRow, kKindCount> swimmingFish{};
    cf::Sprite* rod = nullptr;
    cf::Sprite* line = nullptr;
    cf::Sprite* hook = nullptr;
    std::array<cf::Sprite*, kKindCount> hookedFish{};
    std::array<cf::Sprite*, kKindCount> flyingFish{};

    /// The hook may catch.
    bool fishingOn = true;
    /// The current touch began on the rod.
    bool rodHeld = false;
    /// Kind on the hook (1-5), 0 for none.
    int32_t caughtKind = 0;
    /// Guards the rod-in-water sound for 0.5 s.
    bool rodSoundPlaying = false;
    /// Set by the water cue that follows each rod move.
    bool waterCueArmed = false;
    /// The swim pattern in use (0-2), -1 before the fish swim.
    int32_t swimPattern = -1;
    /// The hook's world position at the last rod move.
    cf::Vec2 hookPoint;
    /// The last touch, in scene coordinates (wide phones: x less 44).
    cf::Vec2 touchPoint;

    /// Start point index (0-24) and swim seconds of fish `index` (kind-major: (kind - 1) * 5 + n) in
    /// pattern `pattern`.
    static int startPointOf(int pattern, int index);
    static float swimSecondsOf(int pattern, int index);
    /// The twenty-five start points (design units).
    static cf::Vec2 startPoint(int i);
    /// True when every found icon is lit.
    bool allKindsFound() const;

  private:
    void buildScene();
    void playAmbience();
    void rodSoundDone();
    void armWaterCue();
    void playWaterCue();
    void swingRod(float x);
    void tryCatch();
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;

    unsigned ambienceId_ = 0;
};
