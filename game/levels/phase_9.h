// Level 8: the groundhog memory game. Four groundhogs pop up one after another in the order a round fixes;
// then the child hammers them in that same order by tapping the area above each head. Five patterns of three
// rounds each (fifteen orders); every correct hit fills a quarter of the bar. Within a pattern the child has
// three lives (the small hammers at the top right); the third wrong hit opens the level's own popup, whose
// replay restarts the pattern at its first round. After round 15 the level is complete.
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
class SkeletonNode;
class Sprite;
}  // namespace cf

class phase_9 : public LevelFrame {
  public:
    static constexpr int kGroundhogCount = 4;
    static constexpr int kPatternCount = 5;
    static constexpr int kRoundsPerPattern = 3;
    static constexpr int kLives = 3;
    /// `popupState` values.
    static constexpr int32_t kPlaying = 1;
    static constexpr int32_t kPopupShown = 2;
    /// Seconds every counted tap keeps touches off.
    static constexpr float kTouchLockSeconds = 2.0f;

    /// One round of the round table: the pop order (groundhog numbers 1-4; the k-th pops at k seconds and
    /// is the k-th to hammer) and when the hit areas come on.
    struct Round {
        std::array<int, kGroundhogCount> order;
        float areasOn;
    };
    /// The fifteen rounds, by pattern (0-4) and round (0-2).
    static const Round kRounds[kPatternCount][kRoundsPerPattern];

    phase_9() : LevelFrame(8) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<phase_9>(); }

    /// Builds the meadow, the groundhogs, the hammer, the lives, the bar and the hidden popup, plays the
    /// opening prompt; the first round starts 4.0 s later.
    bool init() override;

    // ---- pattern starters: the pattern's round starter 3.0 s later (the last one also shows the lives)
    void scalecomplet();
    void scalecomplet1();
    void scalecomplet2();
    void scalecomplet3();
    void scalecomplet4();
    // ---- round starters of patterns 1-5: all timers off, the next round's demonstration scheduled
    void work_one();
    void work_one1();
    void work_one2();
    void work_one3();
    void work_one4();
    // ---- pops of groundhogs 1-4: setup pose, time scale 0.7, "Up_Down" once
    void car1_animation_up();
    void car1_animation_up1();
    void car1_animation_up2();
    void car1_animation_up3();
    /// Idle step: every groundhog to "Ideal_EB".
    void ideal_animation();
    // ---- squeaks of a demonstration (one of three sounds each)
    void carerter_partical1();
    void carerter_partical2();
    void carerter_partical3();
    void carerter_partical4();
    /// Hit areas on (1.7 s) and off (0: an empty box).
    void exter_img_scale1();
    void exter_img_scale();
    // ---- hammer swings at groundhogs 1-4
    void hammer_move_go();
    void hammer_move_go1();
    void hammer_move_go2();
    void hammer_move_go3();
    // ---- "Hammer_on_Head" on groundhogs 1-4, then the groundhog's pop 1.0 s later
    void car1_hammser_animation();
    void car2_hammser_animation();
    void car3_hammser_animation();
    void car4_hammser_animation();
    /// The bar: 25 / 50 / 75 / 100 %; after 100 % it empties 1.5 s later.
    void Progress_method();
    void progressbareset();
    /// Wrong-hit burst at the lives.
    void hammer_partical();
    void sound_Vocal_correct();
    void sound_Vocal_fail();
    /// Touches off; touchture brings them (and the panel) back 2.0 s later.
    void touchfalse();
    void touchture();
    // ---- celebrations after patterns 1-4 (polled every 0.5 s while burstArmed is 1)
    void pahse9_partical();
    void pahse9_partical1();
    void pahse9_partical2();
    void pahse9_partical3();
    // ---- switches from pattern 1-4 to the next pattern
    void touchflase1();
    void touchflase2();
    void touchflase3();
    void touchflase4();
    /// Opens the fail popup.
    void poupup();
    /// After round 15: burst, panel hidden, unlock, level selection 5.0 s later.
    void complitionpatical();
    /// Sends the last celebration burst far off screen.
    void careater3move();

    /// The game rule (and the popup's buttons while it is up).
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// The pattern (1-5) whose round runs: the lowest whose roundCount is 1-3; 0 when none.
    int currentPattern() const;
    /// The awaited step (1-4), 0 between rounds.
    int awaitedStepNumber() const;

    // Children owned by the scene graph; these pointers do not own. Index 0 is groundhog 1.
    std::array<cf::SkeletonNode*, kGroundhogCount> groundhogs{};
    std::array<cf::Sprite*, kGroundhogCount> hitAreas{};
    cf::Sprite* hammer = nullptr;
    /// Index 0 is life icon 1 (850, 702), hidden by the first wrong hit.
    std::array<cf::Sprite*, kLives> lifeIcons{};
    /// Index 0 shows "1".
    std::array<cf::Label*, kPatternCount> patternLabels{};
    cf::Sprite* popupPanel = nullptr;
    cf::Sprite* popupShade = nullptr;
    cf::Sprite* replayButton = nullptr;
    cf::Sprite* menuButton = nullptr;
    /// The celebration burst careater3move sends away.
    cf::ParticleSystem* lastCelebration = nullptr;

    // Scene state (index 0 is groundhog / pattern / step 1).
    /// Each groundhog's position (1-4) in the round's order; out of 1-4 while blocked by a wrong hit.
    std::array<int32_t, kGroundhogCount> orderRank{};
    /// Flag k is 1 while the k-th groundhog of the order is awaited.
    std::array<int32_t, kGroundhogCount> awaitedStep{};
    /// Rounds started per pattern: 0 not started, 1-3 the round, 4 finished.
    std::array<int32_t, kPatternCount> roundCount{};
    /// Wrong hits in this pattern attempt.
    uint32_t wrongHitCount = 0;
    /// Next bar value 1-4 (25-100 %); 5 = full.
    int32_t progressStep = 1;
    int32_t popupState = kPlaying;
    /// 1 between the end of a pattern and its celebration burst.
    int32_t burstArmed = 0;
    /// Last touch, in layer coordinates.
    cf::Vec2 touchPoint;

  protected:
    /// Completion adds its own burst at (850, 800).
    void startCompletionBurst(float burstDelay) override;

  private:
    void buildScene();
    /// Round start of pattern p (1-5).
    void startRound(int p);
    /// Pattern starter of pattern p: its round starter 3.0 s later.
    void startPattern(int p);
    void popGroundhog(int g);
    void squeak();
    void swingAt(int g);
    void hammerOnHead(int g);
    void celebrate(int p);
    void switchPattern(int p);
    void correctHit(int k, int g);
    void wrongHit(int g);
    /// The popup's buttons; true when the touch was the popup's (a button, the panel or the shade).
    bool onPopupTouch(cf::Vec2 p);
    void closePopup();
    void showAllLives();
    /// The order of the round now running (the one that set orderRank).
    std::array<int, kGroundhogCount> roundOrder_{1, 2, 3, 4};
};
