// Level 1: pitching the tent. A girl stands in the camp while a voice guides the child: choose the tent's
// colour, unroll the tent, drag four handles to the corners of the cloth and four nails into the loops,
// hammer each nail in, swipe the tent up three times, drag the bedding in and paint a flag with ten
// brushes. The done button of the painting panel finishes the level: the painted flag, cut out in the
// flag's shape, flies on the tent, level 2 is unlocked and level selection comes back after 5 s.
//
// Progress is one number, `step`, whose values the touch handlers test: 10000 until the colour popup opens,
// 0 for the colour choice, 1-3 for unrolling, 4-11 handles, 12-19 nails, 20-27 hammer, 28-30 lifting, 31-32
// bedding, 33 the flag and 34 painting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Layer;
class MenuItemImage;
class RenderTexture;
class Scene;
class ScrollView;
class SkeletonNode;
class Sprite;
}  // namespace cf
class Common_Bg_campView;
class HintAnimation;
class Mask_For_Nail;

class Phase1_makeTentView : public LevelFrame {
  public:
    /// `step` while waiting for the colour popup.
    static constexpr int32_t kWaitingStep = 10000;
    /// The steps of the level's milestones.
    static constexpr int32_t kChooseColourStep = 0;
    static constexpr int32_t kFirstHandleStep = 4;
    static constexpr int32_t kFirstNailStep = 12;
    static constexpr int32_t kFirstHammerStep = 20;
    static constexpr int32_t kFirstLiftStep = 28;
    static constexpr int32_t kBeddingStep = 31;
    static constexpr int32_t kFlagStep = 33;
    static constexpr int32_t kPaintingStep = 34;
    static constexpr int kCorners = 4;
    static constexpr int kBrushCount = 10;
    /// Brush n's menu item carries tag kBrushTagBase + n.
    static constexpr int kBrushTagBase = 1000;
    /// The files the completion writes into the writable directory.
    static constexpr const char* kCaptureFile = "Image_Save1.png";
    static constexpr const char* kFlagFilePattern = "Photo_click_%d.png";
    /// Seconds from the start until the colour popup opens.
    static constexpr float kColourPopupDelay = 5.0f;
    /// Seconds the touches stay off after a hammer strike.
    static constexpr float kStrikeLock = 2.5f;

    Phase1_makeTentView() : LevelFrame(1) {}
    /// A new scene holding one new level (autoreleased).
    static cf::Scene* scene() { return LevelFrame::createScene<Phase1_makeTentView>(); }

    /// Builds the camp, the girl, the hints and the hidden tent target, plays the welcome prompt and opens
    /// the colour popup 5 s later.
    bool init() override;

    // ---- timers
    /// Stops the prompt still playing and plays prompt `voiceId` (then 0).
    void playVoice();
    /// Every 3 s: one of the girl's idle looks, then "Ideal" again after 1 s.
    void girlRandomAnimation();
    /// Queues "Ideal" looping.
    void girlBackToIdle();
    /// Every 0.5 s without a touch moving or ending; at 7.5 s the girl turns sad.
    void idleTick();
    /// Every 3 s while the girl is sad.
    void girlSadAnimation();
    void girlSadLoop();
    void girlSad2Loop();
    /// Opens the colour popup (5 s after the start).
    void openColourPopup();
    /// Builds the rolled tent, the standing tent, the bedding and the tent flag (after the colour choice).
    void unrollStage();
    /// Switches the level's touches on again.
    void touchesOnAgain();

    // ---- touches: the step table
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Touch-down handler of the ten brushes (tag kBrushTagBase + n).
    void brushTapped(cf::Node* item);

    /// The completion burst falls over the tent flag.
    void startCompletionBurst(float burstDelay) override;

    /// Brush colours, by n - 1.
    static const std::array<cf::Color3B, kBrushCount>& brushColours();

    // ---- state
    int32_t step = kWaitingStep;
    int32_t voiceId = 0;
    uint32_t voiceSoundId = 0;
    int32_t colourIndex = 1;
    int32_t idleTicks = 0;
    int32_t sadVariant = 1;
    bool paintingOn = false;
    bool firstBrushTap = true;
    bool strokeCheerPending = true;
    /// Last touch, in the level layer's coordinates.
    cf::Vec2 touchPoint;

    // ---- children, owned by the scene graph; these pointers do not own
    Common_Bg_campView* campBackdrop = nullptr;
    HintAnimation* hints = nullptr;
    cf::SkeletonNode* girl = nullptr;
    /// Invisible hit area: the rolled tent's tap target, later the bedding's drop target.
    cf::Sprite* tentTarget = nullptr;
    cf::Layer* colourPopup = nullptr;
    std::array<cf::Sprite*, 4> colourTents{};
    cf::Sprite* tentDummy = nullptr;
    cf::Sprite* rolledTent = nullptr;
    cf::Sprite* standingTent = nullptr;
    cf::Sprite* closedBedding = nullptr;
    cf::Sprite* openBedding = nullptr;
    cf::Sprite* tentFlag = nullptr;
    cf::Layer* clothPanel = nullptr;
    std::array<cf::Sprite*, kCorners> handles{};
    std::array<cf::Sprite*, kCorners> folds{};
    std::array<cf::Sprite*, kCorners> nails{};
    std::array<cf::Sprite*, kCorners> cornerTargets{};
    cf::Sprite* hammer = nullptr;
    cf::Layer* paintPopup = nullptr;
    cf::Sprite* panelUnderFlag = nullptr;
    /// The flag outline cut out of the panel (the mask) and its twin used as the flag's hit area.
    cf::Sprite* flagMask = nullptr;
    cf::Sprite* flagOutline = nullptr;
    cf::RenderTexture* paintingTexture = nullptr;
    Mask_For_Nail* revealMask = nullptr;
    cf::ScrollView* brushList = nullptr;
    std::array<cf::MenuItemImage*, kBrushCount> brushItems{};
    cf::Sprite* doneButton = nullptr;
    /// The stamp drawn into the painting texture.
    cf::Sprite* brush = nullptr;
    /// The flag cut out of the level's picture, flying on the tent once the level is done.
    cf::Sprite* paintedFlag = nullptr;

  private:
    // Building (Phase1_makeTentView.cpp and Phase1_makeTentFlag.cpp).
    void buildGirl();
    cf::Layer* addPopupLayer(int z);
    /// Has the texture cache decode pictures the level will show soon.
    static void prefetch(const std::vector<std::string>& names);
    void buildClothPanel();
    void openPaintingPanel();

    // The step table, by phase.
    void began(cf::Vec2 p);
    void moved(cf::Vec2 p, const cf::TouchSet& touches);
    void ended(cf::Vec2 p);
    void chooseColour(int i);
    void grabItem(cf::Sprite* item, cf::Vec2 ringAt);
    void dropItemBack(cf::Sprite* item, cf::Vec2 home);
    void placeHandle(int k);
    void placeNail(int k);
    void strikeNail(int k);
    void liftTent();
    void bringBedding();
    void paintStroke(const cf::TouchSet& touches, cf::Vec2 p);
    void complete();
    cf::Sprite* cutOutFlag(cf::Sprite* picture, cf::Sprite* outline);

    // Girl and voice helpers.
    void girlLooksHappy();
    void girlCheers();
    void wakeUp();
    void voice(int id, float delay);
    void wellDone(float delay);
    void paintingCheer(float delay);
    /// Runs `fn` after `delay` seconds through an action on the level layer.
    void after(float delay, std::function<void()> fn);
    void showPanel();
    void hidePanel();
};
