// Level 3: first aid. An injured camp child lies on a stretcher, breathing and looking about; the child takes
// tools from the panel on the left and treats six things in any order: the two dark eyes (eye drops), two
// thorns (tweezers), a scratch (band-aid), two mosquito bites (ointment), three smudges of dust (duster, only
// after the ointment) and a runny nose (tissue). The injuries ride on the patient's bones, so they move with
// it. When all six are done a celebration falls, level 4 is unlocked and level selection returns 4 s later.
//
// Hit tests use bounding boxes of fixed, hidden markers (the tools' tips and the targets); a tip "reaches" a
// target when their boxes meet.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class ParticleSystem;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace cf
class HintAnimation;
class SkeletonSprite;

class Phase_4 : public LevelFrame {
  public:
    /// Values of activeTool.
    enum Tool : int32_t {
        kNoTool = 0,
        kEyeDrops = 1,
        kTweezers = 2,
        kBandAid = 3,
        kOintment = 4,
        kDuster = 5,
        kTissue = 6,
    };
    /// z-orders in the level layer.
    static constexpr int kPanelZ = 1000;
    static constexpr int kHintZ = 1000;
    static constexpr int kParticleZ = 1000;
    static constexpr int kInHandZ = 20;
    static constexpr int kCelebrationZ = 100;
    /// Number of dust smudges.
    static constexpr int kDustCount = 3;
    /// Seconds from the completion check to level selection.
    static constexpr float kNavigateDelay = 4.0f;
    /// Opacity the injuries and targets start at, and the rubbing step.
    static constexpr int kStartOpacity = 250;
    static constexpr int kRubStep = 10;
    /// At or below this opacity a rubbed spot counts as clean.
    static constexpr int kCleanOpacity = 20;

    Phase_4() : LevelFrame(3) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase_4>(); }

    /// Builds the room, the tools, the patient and its injuries, starts the two checks and the opening voice.
    bool init() override;

    // ---- the patient's reaction: a chain of one-shot timers on track 0
    /// Step 1 (happy), started again by every successful treatment step.
    void proessanimation();
    void reactionLookRight();      // step 2
    void reactionSadBlink();       // step 3
    void reactionLeftBlink();      // step 4
    void reactionSadBlinkAgain();  // step 5
    void reactionLookAbout();      // step 6, then step 3 again

    // ---- timers
    /// Every 1.0 s: both bites treated hands the ointment back and brings the duster.
    void ointmentCheck();
    /// 1.8 s after the ointment check fired.
    void ointmentHandOver();
    /// Every 3.0 s: all six done completes the level (once).
    void completionCheck();
    void rightDropFalls();
    void leftDropFalls();
    void rightEyeTreated();
    void leftEyeTreated();
    void plateHandComes();
    void thornOneDelivered();
    void thornTwoDelivered();
    void greatYouDidIt();

    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    // ---- treatment flags (1 = done); the completion check reads these six
    int32_t eyesDone = 0;
    int32_t thornsDone = 0;
    int32_t bandAidDone = 0;
    int32_t ointmentDone = 0;
    int32_t dustDone = 0;
    int32_t noseDone = 0;
    /// Tool in hand (Tool).
    int32_t activeTool = kNoTool;
    /// Which patient was drawn: 0 or 1.
    int32_t patient = 0;

    // ---- the tools' own counters
    int32_t eyeHints = 1;         // 1 until the second eye is treated
    int32_t eyeDrops = 0;         // drops delivered, 0..2
    int32_t eyeStage = 1;         // 1 none, 2 right eye treated, 3 left eye treated
    int32_t thornHints = 1;       // 1 until both thorns are on the plate
    int32_t thornStage = 1;       // 1 none, 2 thorn 2 plucked, 3 thorn 1 plucked
    int32_t heldThorn = 0;        // 0 none yet, 1 / 2 thorn in the tweezers, 3 put back empty, 22 delivered
    int32_t thornInTweezers = 0;  // 1 while a plucked thorn rides in the tweezers
    int32_t thornsDelivered = 0;  // thorns on the plate, 0..2
    int32_t bandAidReady = 1;     // 1 until the band-aid is applied
    int32_t spareDrag = 0;        // 12 while the spare band-aid is dragged, 50 after
    int32_t ointmentOn = 1;       // 1 until the ointment treatment is complete
    int32_t biteStage = 1;        // 1 none, 2 bite 2 treated, 3 bite 1 treated
    int32_t biteOneState = 0;     // 2 when bite 1 is treated, 22 once the ointment check fired
    int32_t biteTwoState = 0;     // 2 when bite 2 is treated, 33 once the ointment check fired
    int32_t dustCleaned = 0;      // spots cleaned, 0..3
    int32_t noseToWipe = 1;       // 1 until the nose is wiped
    /// Each tool's voice is said the first time it is picked up, by Tool.
    std::array<bool, 7> toolVoiceSaid{};

    // ---- scene elements (owned by the scene graph; these pointers do not own)
    HintAnimation* hints = nullptr;
    cf::Sprite* background = nullptr;
    cf::Sprite* toolPanel = nullptr;
    cf::Sprite* stretcher = nullptr;
    cf::Sprite* eyeDropsClosed = nullptr;
    cf::Sprite* eyeDropsOpen = nullptr;
    cf::Sprite* bandAid = nullptr;
    cf::Sprite* spareBandAid = nullptr;
    cf::Sprite* ointmentClosed = nullptr;
    cf::Sprite* ointmentOpen = nullptr;
    cf::Sprite* tissueBox = nullptr;
    cf::Sprite* tissue = nullptr;
    cf::Sprite* dropper = nullptr;
    cf::Sprite* tweezers = nullptr;
    cf::Sprite* plateHand = nullptr;
    cf::Sprite* rightEyeDrop = nullptr;
    cf::Sprite* leftEyeDrop = nullptr;
    cf::Sprite* duster = nullptr;
    cf::Sprite* pluckedThorn1 = nullptr;
    cf::Sprite* pluckedThorn2 = nullptr;
    cf::Sprite* noseTarget = nullptr;
    std::array<cf::Sprite*, kDustCount> dustTargets{};

    // Hidden hit markers.
    cf::Sprite* bandAidTip = nullptr;
    cf::Sprite* bandAidTarget = nullptr;
    cf::Sprite* biteTarget1 = nullptr;
    cf::Sprite* biteTarget2 = nullptr;
    cf::Sprite* ointmentTip = nullptr;
    cf::Sprite* dropperTip = nullptr;
    cf::Sprite* rightEyeTarget = nullptr;
    cf::Sprite* leftEyeTarget = nullptr;
    cf::Sprite* thornPlate = nullptr;
    cf::Sprite* tweezerTip = nullptr;
    cf::Sprite* thornTarget1 = nullptr;
    cf::Sprite* thornTarget2 = nullptr;

    /// The patient and the injuries on its bones.
    cf::SkeletonNode* patientNode = nullptr;
    SkeletonSprite* thorn1 = nullptr;
    SkeletonSprite* thorn2 = nullptr;
    SkeletonSprite* bite1 = nullptr;
    SkeletonSprite* bite2 = nullptr;
    SkeletonSprite* scratch = nullptr;
    SkeletonSprite* bandAidOnScratch = nullptr;
    SkeletonSprite* darkRightEye = nullptr;
    SkeletonSprite* darkLeftEye = nullptr;
    SkeletonSprite* runnyNose = nullptr;
    std::array<SkeletonSprite*, kDustCount> dust{};
    /// The celebration, added by the completion check.
    cf::ParticleSystem* celebration = nullptr;

  protected:
    /// The celebration of this level: the tweezers step back and the particles fall from the top right.
    void startCompletionBurst(float burstDelay) override;
    /// Parks the celebration and stops the level's timers before leaving.
    void navigate_levelScreen() override;

  private:
    void buildTools();
    void buildMarkers();
    void buildPatient();
    void buildInjuries();
    /// An injury on a bone: the picture at (x, y) from the bone, scale following off. A missing picture gives
    /// a plain sprite in its place so the level keeps working.
    SkeletonSprite* addInjury(const std::string& file, const std::string& boneName, float x, float y);
    cf::Sprite* addMarker(cf::Vec2 at, float scale, float rotation, int z);
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
    /// The tool's voice, the first time only (all effects stopped before it).
    void sayToolVoice(Tool tool, const std::string& file);
    void burst(cf::Vec2 at);
    void hideAllRings();
    /// x of a tool-panel place (moves left on wide phones).
    float panelX(float x) const;

    void pickEyeDrops();
    void moveEyeDrops(cf::Vec2 p);
    void endEyeDrops();
    void pickTweezers();
    void moveTweezers(cf::Vec2 p);
    void endTweezers();
    void pickBandAid();
    void moveBandAid(cf::Vec2 p);
    void endBandAid();
    void pickOintment();
    void moveOintment(cf::Vec2 p);
    void endOintment();
    void pickDuster();
    void moveDuster(cf::Vec2 p);
    void endDuster();
    void pickTissue();
    void moveTissue(cf::Vec2 p);
    void endTissue();
    /// One drop landed in an eye: shared by both eyes.
    void dropReachedEye(bool right);
    void eyeTreated(bool right);
    void thornPlucked(int which);
    void thornDelivered(int which);
    void spotCleaned(int k);
};
