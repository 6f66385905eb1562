// Level 5: darts at the bull's eye, in five stages. A dartboard hangs between two signboards that show the
// distance; five darts wait on the left and the hand at the bottom right holds the one in play. An upward
// swipe that began on the hand throws it: a straight swipe at the board, where it lands on one of the
// board's target points picked at random (or misses now and then), a swipe drifting sideways off the screen.
// Each hit fills the bar by 25 or 20 %. A stage is won with a full bar when it ends, after the fifth dart or
// when the 20 s clock runs out; otherwise the fail popup offers the same stage again or the menu. Every stage
// is a fresh scene with a smaller board farther up; the stage number lives in the global p6_levelNo.
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Label;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace cf

class phase6_hitview : public LevelFrame {
  public:
    /// Stages in the level.
    static constexpr int kStageCount = 5;
    /// Darts per stage.
    static constexpr int kDartCount = 5;
    /// Target points on the board.
    static constexpr int kTargetCount = 29;
    /// Seconds on a stage's clock.
    static constexpr int32_t kStageSeconds = 20;
    /// A swipe that ends this far (design units) or farther to the side of where it began is thrown off.
    static constexpr float kSidewaysDrift = 30;
    /// Where a dart waits in the hand (design point).
    static constexpr cf::Vec2 kHandPoint{636, 194};

    phase6_hitview() : LevelFrame(5) {}
    /// A new scene holding one new stage (autoreleased); the stage is the global p6_levelNo.
    static cf::Scene* scene() { return LevelFrame::createScene<phase6_hitview>(); }

    /// Builds the stage (board, signboards, darts, hands, bar, clock and the hidden fail popup), plays its
    /// opening sound and starts the clock; the first dart comes to the hand after the stage's delay.
    bool init() override;

    /// Sets throwAllowed: a throw may be judged.
    void touchOn();
    /// Brings dart `dartIndex` into the hand (or shows 0 darts left once all are thrown).
    void moveDarts();
    /// The hand closes around the dart.
    void displayCloseHand();
    /// The thrown dart goes; the next one is readied 0.1 s later.
    void makeHitDartFalse();
    /// The dart that flew over the board drops behind it.
    void decreaseOrder();
    /// The hit's share of the bar, a sparkle at the dart and its sound.
    void displayParticles();
    /// One of three cheers.
    void appreciation_Sound();
    /// One of four voices after a throw that missed.
    void incorrect_Sound();
    /// One second off the clock; at 0 the stage is judged 1 s later.
    void TimerMethod();
    /// Judges the stage: a full bar wins it (the next stage, or the level after stage 5), less fails it.
    void checkScore();
    /// A fresh scene of the stage p6_levelNo, inside a 1.5 s fade.
    void nextLevel();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    /// The throw.
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Sharing a picture pauses the stage until the share sheet closes.
    bool pausesWhileSharing() const override { return true; }
    /// The completion burst: "Complete_Particle.plist" made now, above the top right, with its sound.
    void startCompletionBurst(float burstDelay) override;

    /// The stage in play (p6_levelNo, kept within 1-5 for the tables).
    int stage() const { return stage_; }

    // Children owned by the scene graph; these pointers do not own.
    /// Hidden; the target points are its children.
    cf::Sprite* targetFrame = nullptr;
    cf::Sprite* dartboard = nullptr;
    cf::Sprite* leftSign = nullptr;
    cf::Sprite* rightSign = nullptr;
    cf::Label* leftDistanceLabel = nullptr;
    cf::Label* rightDistanceLabel = nullptr;
    cf::Label* stageLabel = nullptr;
    cf::Label* dartsLeftLabel = nullptr;
    /// The bar's fill (progressFrame is its frame).
    cf::ProgressTimer* scoreBar = nullptr;
    cf::Sprite* closedHand = nullptr;
    cf::Sprite* openHand = nullptr;
    cf::Sprite* swipeHint = nullptr;
    cf::Sprite* clock = nullptr;
    cf::Label* clockLabel = nullptr;
    /// Index 0 is dart 1.
    std::array<cf::Sprite*, kDartCount> darts{};
    /// Index 0 is target point 1; hidden, only their positions are used.
    std::array<cf::Sprite*, kTargetCount> targetPoints{};

    /// The dart in play (1-5); 0 after the fifth.
    int32_t dartIndex = 1;
    /// A throw may be judged: set 2 s after creation and 2.3 s after each throw.
    bool throwAllowed = false;
    /// Set once a touch began inside the closed hand; never cleared.
    bool startOnHand = false;
    /// 1 once a move passed over the open hand; cleared by a judged throw.
    int32_t throwArmed = 0;
    /// Where the last touch began, and the last touch point.
    cf::Vec2 swipeStart;
    cf::Vec2 touchPoint;
    /// The point drawn for the last straight throw: 1-29 a target point, 30-32 a miss.
    int32_t hitIndex = 0;
    /// The target points in level coordinates, refreshed on every touch move; index 0 is point 1.
    std::array<cf::Vec2, kTargetCount> targetWorldPoints{};
    /// The stage clock.
    int32_t secondsLeft = kStageSeconds;

  private:
    void buildScene();
    void buildFailPopup();
    void playOpeningSound();
    /// The throw of a judged release that went up: straight at the board or off to one side (-1, +1).
    void throwDart(int side);
    void flyStraight(cf::Sprite* dart);
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;

    int stage_ = 1;
};
