/*
 * Runs a level in which the player drags tools from a side panel onto the injuries of an animated
 * patient. init builds the tools, the invisible hit markers, the patient and the injuries on its
 * bones, then starts two polling timers. A touch selects a tool into activeTool, moves go to that
 * tool's move method, which tests boxes in the layer, and the release puts the tool back. A
 * successful treatment sets a done flag, often after timed steps with touches off, and plays the
 * patient's reaction. Once the six flags are set, completionCheck ends the level.
 */
#include "game/levels/Phase_4.h"

#include <algorithm>

#include "game/app/App.h"
#include "game/components/HintAnimation.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/components/SkeletonSprite.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;

namespace {

// z-orders of the scene's own elements (the panel, hints and bursts are in the header).
constexpr int kGroundZ = 0;
constexpr int kTissueZ = 2;
constexpr int kBandAidZ = 3;
constexpr int kToolZ4 = 4;
constexpr int kTweezersRestZ = 2;
// This z-order counts among the children of patientNode, unlike the ones above, which count in the
// level layer.
constexpr int kBandAidOnScratchZ = 30;

constexpr const char* kTap = "tap button.mp3";
constexpr const char* kParticle = "particle.mp3";
constexpr const char* kGreat = "great you did it.mp3";
constexpr const char* kRub = "tissue paper.mp3";
constexpr const char* kCream = "cream.mp3";
// The picture's size matters, not its look: addMarker hides the sprite and its scaled box serves
// as a hit area.
constexpr const char* kMarker = "phase9_menu.png";

/// Where targets go once used: far off screen, so no tip meets them again.
constexpr cf::Vec2 kFarAway{100000, 100000};
/// Where the plate hand and a delivered thorn leave to.
constexpr cf::Vec2 kPlateGone{11011, 580};

/// The animations in which the patient's eyes close: the dark eyes hide meanwhile.
constexpr const char* kBlinkAnimations[] = {"Ideal_EB", "Ideal_Happy_EB", "Ideal_Leftside_EB",
                                            "Ideal_Rightside_EB", "Ideal_Sad_EB"};
/// Step 6 of the reaction picks one of these by random & 3.
constexpr const char* kLookAbout[] = {"Ideal_Rightside_EB", "Ideal_Rightside", "Ideal_Leftside",
                                      "Ideal_Leftside_EB"};

// Ring hint places.
constexpr cf::Vec2 kRightEyeHint{617, 500};
constexpr cf::Vec2 kLeftEyeHint{480, 500};
constexpr cf::Vec2 kThornOneHint{431, 220};
constexpr cf::Vec2 kThornTwoHint{666, 208};
constexpr cf::Vec2 kScratchHint{415, 176};
constexpr cf::Vec2 kBiteOneHint{476.980377f, 413.345154f};
constexpr cf::Vec2 kBiteTwoHint{669.264099f, 173.801147f};
// Index k means the same dust spot here, in kDustBursts, in dustTargets and in dust, so the four
// must keep one order.
constexpr cf::Vec2 kDustHints[Phase_4::kDustCount] = {{703, 169}, {628, 421}, {545, 557}};
constexpr cf::Vec2 kNoseHint{535, 417};
constexpr float kHintDelay = 0.1f;

// Burst places.
constexpr cf::Vec2 kDustBursts[Phase_4::kDustCount] = {{726, 166}, {623, 432}, {544, 547}};

// Takes the place in design units and converts it, but uses the scales as given, so callers pass
// them already multiplied by uniformScale or factorX and factorY.
cf::Sprite* placeSprite(cf::Node* parent, const std::string& file, cf::Vec2 at, float scaleX, float scaleY,
                        int z) {
    cf::Sprite* sprite = cf::Sprite::create(file);
    sprite->setPosition(designPoint(at.x, at.y));
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    parent->addChild(sprite, z);
    return sprite;
}

// Callers pass two children of the level layer, so the boxes share one coordinate system. The
// injuries hang on the patient's skeleton instead, which is why they have separate invisible
// targets in the layer.
bool meets(const cf::Node* a, const cf::Node* b) {
    return a->boundingBox().intersectsRect(b->boundingBox());
}

// Subtracts as int and stops at 0 because callers cast the result back to uint8_t: an opacity one
// below kRubStep would give -1, which the cast would turn into 255, fully opaque again.
int lowered(uint8_t opacity) {
    return std::max(0, static_cast<int>(opacity) - Phase_4::kRubStep);
}

}  // namespace

// Design x for things that belong to the tool panel. It takes off I5_Width, the amount by which
// init moves the whole layer to the right on wide phones.
float Phase_4::panelX(float x) const {
    return x - static_cast<float>(state().I5_Width);
}

// ---- creation

bool Phase_4::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();

    SettingPanel* panel = attachSettingPanel(st.btn_satting_panel10, kPanelZ);
    panel->setPosition(830 * factorX() + 2.0f * static_cast<float>(st.I5_Width), 0);
    panel->SettingPenalShow();
    hints = HintAnimation::create();
    addChild(hints, kHintZ);
    addParticleLayer(kParticleZ);
    setTouchEnabled(true);

    background = placeSprite(this, "Phase_4i_pad.png", {512, 384}, factorX(), factorY(), kGroundZ);
    // Both checks are polled instead of being called by the treatments, so they may react up to 1
    // s and 3 s after the last state they wait for is set.
    schedule(&Phase_4::ointmentCheck, 1.0f);
    schedule(&Phase_4::completionCheck, 3.0f);

    buildTools();
    buildMarkers();
    // The patient has to exist before the injuries, since addInjury attaches them to patientNode.
    buildPatient();
    buildInjuries();
    bandAidTarget = addMarker({376, 167}, 0.2f, 0, kBandAidZ);
    playEffect("the boy is injured let's help him .mp3");

    // Touches arrive 44 to the right of the layer's own coordinates on wide phones: the layer stands there.
    if (st.isIphone5) setPositionX(getPositionX() + static_cast<float>(st.I5_Width));
    return true;
}

void Phase_4::buildTools() {
    const float s = uniformScale();
    toolPanel = placeSprite(this, "phse4_panel.png", {panelX(80), 384}, s, s, kGroundZ);
    stretcher = placeSprite(this, "phase4_stratures.png", {535, 318}, s, s, kGroundZ);
    eyeDropsClosed = placeSprite(this, "phase4_i-drops_close.png", {panelX(70), 610}, s, s, kGroundZ);
    eyeDropsClosed->setRotation(-30);
    // The open bottle is a second sprite for the same tool: moveEyeDrops swaps the two by
    // visibility, while picking tests the closed one's box.
    eyeDropsOpen = placeSprite(this, "phase4_i-drops_open.png", {panelX(67), 597}, s, s, kGroundZ);
    eyeDropsOpen->setRotation(-30);
    eyeDropsOpen->setVisible(false);
    bandAid = placeSprite(this, "phase4_band_aid.png", {panelX(80), 308}, s, s, kBandAidZ);
    // The spare lies almost on top of the first band-aid. touchesBegan tests bandAid first, so the
    // spare can be taken once the first one has left the panel for the scratch.
    spareBandAid = placeSprite(this, "phase4_band_aid.png", {panelX(75), 318}, s, s, kBandAidZ);
    spareBandAid->setVisible(false);
    ointmentClosed = placeSprite(this, "phase4_paste_close.png", {panelX(80), 170}, s, s, kGroundZ);
    ointmentOpen = placeSprite(this, "phase4_paste_open.png", {panelX(65), 216}, s, s, kToolZ4);
    ointmentOpen->setVisible(false);
    tissueBox = placeSprite(this, "phase4_tissu_box.png", {903, 393}, s, s, kTissueZ);
    tissue = placeSprite(this, "phase4_tissu_1.png", {907, 440}, s, s, kTissueZ);
    dropper = placeSprite(this, "phase4_cap_1.png", {panelX(65), 216}, 1.3f * s, 1.3f * s, kBandAidZ);
    dropper->setRotation(10);
    dropper->setVisible(false);
    tweezers = placeSprite(this, "phase4_tweezer_1.png", {panelX(75), 461}, factorX(), factorY(), kToolZ4);
    // The plate hand waits far to the right until plateHandComes brings it in after a thorn is
    // plucked.
    plateHand = placeSprite(this, "try-hand.png", {10010, 1024}, s, s, kTissueZ);
    plateHand->setFlipX(true);
    rightEyeDrop = placeSprite(this, "phaser4_dd.png", {601, 536}, 0.5f * s, 0.5f * s, kTissueZ);
    rightEyeDrop->setRotation(10);
    rightEyeDrop->setVisible(false);
    leftEyeDrop = placeSprite(this, "phaser4_dd.png", {498, 536}, 0.5f * s, 0.5f * s, kTissueZ);
    leftEyeDrop->setRotation(10);
    leftEyeDrop->setVisible(false);
    // The duster waits hidden, left of the panel, until ointmentHandOver gives it the ointment's
    // place; dusting therefore comes after both bites are treated.
    duster = placeSprite(this, "phase4_duster_1.png", {panelX(-75), 180}, s, s, kToolZ4);
    duster->setVisible(false);
    pluckedThorn1 = placeSprite(this, "phase4_thorn.png", {434, 211}, s, s, kBandAidZ);
    pluckedThorn1->setVisible(false);
    pluckedThorn2 = placeSprite(this, "phase4_thorn.png", {670, 205}, s, s, kBandAidZ);
    pluckedThorn2->setVisible(false);
    // This invisible target carries its own opacity, which moveTissue lowers together with that of
    // runnyNose, the visible drop on the patient.
    noseTarget = placeSprite(this, "phaser4_dd.png", {530, 468}, 0.5f * s, 0.5f * s, kToolZ4);
    noseTarget->setColor({0, 255, 0});
    noseTarget->setVisible(false);
    noseTarget->setOpacity(kStartOpacity);
    const char* dustFiles[kDustCount] = {"phase4_dust_1.png", "phase4_dust_2.png", "phase4_dust.png"};
    const cf::Vec2 dustPlaces[kDustCount] = {{675, 195}, {619, 428}, {540, 553}};
    for (int k = 0; k < kDustCount; ++k) {
        // An invisible target in the layer for a dust spot on the skeleton. Both start at
        // kStartOpacity and moveDuster lowers them in step.
        dustTargets[k] = placeSprite(this, dustFiles[k], dustPlaces[k], s, s, kTissueZ);
        dustTargets[k]->setVisible(false);
        dustTargets[k]->setOpacity(kStartOpacity);
    }
}

// Makes an invisible hit box. Hiding the sprite leaves its bounding box in use, so meets still
// works on it; the scale sets how generous the hit is.
cf::Sprite* Phase_4::addMarker(cf::Vec2 at, float scale, float rotation, int z) {
    const float k = uniformScale(scale);
    cf::Sprite* marker = placeSprite(this, kMarker, at, k, k, z);
    marker->setRotation(rotation);
    marker->setVisible(false);
    return marker;
}

void Phase_4::buildMarkers() {
    // The tips travel with the tool in hand at a fixed offset from the finger, while the targets
    // stay on the injuries until they are used.
    bandAidTip = addMarker({panelX(61), 338}, 0.2f, 0, kBandAidZ);
    biteTarget1 = addMarker({487, 408}, 0.2f, 10, kToolZ4);
    biteTarget2 = addMarker({680, 175}, 0.2f, 10, kToolZ4);
    ointmentTip = addMarker({721, 95}, 0.2f, 10, kToolZ4);
    // The tip starts exactly on rightEyeTarget. That does not count as a hit, because moveEyeDrops
    // moves the tip to the finger before it tests the boxes.
    dropperTip = addMarker({618, 541}, 0.2f, 10, kTissueZ);
    rightEyeTarget = addMarker({618, 541}, 0.2f, 10, kTissueZ);
    leftEyeTarget = addMarker({518, 541}, 0.2f, 10, kTissueZ);
    // The plate's box starts above the scene, out of the tweezers' way, and plateHandComes moves
    // it to (900, 590) once a thorn has been plucked.
    thornPlate = addMarker({1000, 1200}, 1.0f, 0, kTissueZ);
    tweezerTip = addMarker({387, 131}, 0.4f, 0, kBandAidZ);
    thornTarget1 = addMarker({420, 210}, 0.2f, 10, kBandAidZ);
    thornTarget2 = addMarker({663, 210}, 0.2f, 10, kToolZ4);
}

void Phase_4::buildPatient() {
    // The lowest random bit picks one of two skeletons: 0 loads Char_1, which starts in a looping
    // "Ideal", and 1 loads boy_2, which starts in a looping "Ideal_Sad". The code after this uses
    // the same bone and animation names for both, so a change to one skeleton's names must be made
    // in the other too.
    patient = static_cast<int32_t>(randomValue() & 1u);
    cf::Log::debug(cf::format("Random No %d", patient));
    if (patient == 0)
        patientNode = cf::SkeletonNode::createWithFile("Char_1.json", "Char_1.atlas", 1.0f);
    else
        patientNode = cf::SkeletonNode::createWithFile("boy_2.json", "boy_2.atlas", 1.0f);
    patientNode->setPosition(designPoint(545, -220));
    patientNode->setScaleX(factorX());
    patientNode->setScaleY(factorY());
    addChild(patientNode, kGroundZ);
    patientNode->setSlotsToSetupPose();
    patientNode->setDebugBonesEnabled(false);
    if (patient == 0) {
        patientNode->setAnimation(0, "Ideal", true);
        return;
    }
    patientNode->setBonesToSetupPose();
    patientNode->setAnimation(0, "Ideal_Sad", true);
    if (const cf::SkeletonData* data = patientNode->getSkeletonData())
        for (const cf::SkeletonAnimation& a : data->animations)
            cf::Log::debug(cf::format("Animation Detail : %s     = %1f ", a.name.c_str(), a.duration));
}

// Creates a sprite that follows a bone of the patient at the offset x, y. If creation from the
// file fails, an empty sprite takes its place, so the callers go on without a null test. Scaling
// with the bone is switched off here; a caller that wants it switches it on again, as for dust[2].
SkeletonSprite* Phase_4::addInjury(const std::string& file, const std::string& boneName, float x, float y) {
    SkeletonSprite* injury = SkeletonSprite::create(file, patientNode);
    if (!injury) {
        injury = SkeletonSprite::create();
        patientNode->addChild(injury);
    }
    injury->AttachBone(boneName, x, y);
    injury->CanUpdateScaling(false);
    return injury;
}

void Phase_4::buildInjuries() {
    thorn1 = addInjury("phase4_thorn.png", "bone22", -10, -10);
    thorn1->SetForcedVisibility(true);
    thorn1->CanUpdateRotation(false);
    thorn1->setRotation(-30);
    thorn1->setOpacity(kStartOpacity);

    thorn2 = addInjury("phase4_thorn.png", "bone25", 20, -20);
    thorn2->SetForcedVisibility(true);
    thorn2->CanUpdateRotation(false);
    thorn2->setRotation(-10);
    thorn2->setOpacity(kStartOpacity);

    bite1 = addInjury("phase4_mosquito_bite.png", "Face", -60, 55);
    bite1->setOpacity(kStartOpacity);
    bite2 = addInjury("phase4_mosquito_bite.png", "bone25", 25, -45);

    scratch = addInjury("phase4_scratche.png", "bone22", -25, -45);
    scratch->setScale(0.7f);
    scratch->setOpacity(kStartOpacity);

    // It has the same bone and offset as the scratch and a higher z, so it covers the scratch. It
    // stays hidden until the dragged band-aid has finished its animation in moveBandAid.
    bandAidOnScratch = addInjury("phase4_band_aid.png", "bone22", -25, -45);
    bandAidOnScratch->setScale(0.4f);
    bandAidOnScratch->setVisible(false);
    bandAidOnScratch->SetForcedVisibility(true);
    bandAidOnScratch->setOpacity(kStartOpacity);
    patientNode->reorderChild(bandAidOnScratch, kBandAidOnScratchZ);

    darkRightEye = addInjury("phase4_dark_eyes.png", "Eye_Ball_R", 1, 10);
    darkRightEye->setOpacity(kStartOpacity);
    darkLeftEye = addInjury("phase4_dark_eyes.png", "Eye_Ball_L", 1, 10);
    darkLeftEye->setOpacity(kStartOpacity);
    for (const char* name : kBlinkAnimations) {
        darkRightEye->ExcludedAnimationInList(name);
        darkLeftEye->ExcludedAnimationInList(name);
    }

    runnyNose = addInjury("phaser4_dd.png", "bone13", -10, -20);
    runnyNose->setScale(0.5f);
    runnyNose->setColor({0, 255, 0});
    runnyNose->SetForcedVisibility(true);
    runnyNose->setOpacity(kStartOpacity);

    dust[0] = addInjury("phase4_dust_1.png", "bone25", 1, -15);
    dust[0]->SetForcedVisibility(true);
    dust[1] = addInjury("phase4_dust_2.png", "Lips/Normal", 70, 5);
    dust[1]->SetForcedVisibility(true);
    dust[2] = addInjury("phase4_dust.png", "FAce_Main", 5, 55);
    dust[2]->CanUpdateScaling(true);
    for (SkeletonSprite* d : dust) d->setOpacity(kStartOpacity);
}

// ---- the patient's reaction

void Phase_4::proessanimation() {
    // First step of a chain in which each step schedules the next. The steps follow after 5 s and
    // 3 s, and from reactionSadBlink on the chain loops through four steps of 4, 10, 10 and 10 s,
    // one round in 34 s. The treatments call this when a group of injuries is done, which starts
    // the chain from the top.
    patientNode->clearTracks();
    patientNode->setAnimation(0, "Ideal_Happy", false);
    scheduleOnce(&Phase_4::reactionLookRight, 5.0f);
}

void Phase_4::reactionLookRight() {
    patientNode->clearTracks();
    patientNode->setAnimation(0, "Ideal_Rightside", false);
    scheduleOnce(&Phase_4::reactionSadBlink, 3.0f);
}

void Phase_4::reactionSadBlink() {
    patientNode->clearTracks();
    patientNode->setAnimation(0, "Ideal_Sad_EB", false);
    patientNode->addAnimation(0, "Ideal", false, 0);
    scheduleOnce(&Phase_4::reactionLeftBlink, 4.0f);
}

void Phase_4::reactionLeftBlink() {
    // The faster pace also covers reactionSadBlinkAgain; reactionLookAbout sets it back to 1.0.
    patientNode->setTimeScale(1.1f);
    patientNode->clearTracks();
    patientNode->setAnimation(0, "Ideal_Leftside_EB", false);
    patientNode->addAnimation(0, "Ideal", false, 0);
    scheduleOnce(&Phase_4::reactionSadBlinkAgain, 10.0f);
}

void Phase_4::reactionSadBlinkAgain() {
    patientNode->clearTracks();
    patientNode->setAnimation(0, "Ideal_Sad_EB", false);
    patientNode->addAnimation(0, "Ideal", false, 0);
    scheduleOnce(&Phase_4::reactionLookAbout, 10.0f);
}

void Phase_4::reactionLookAbout() {
    // The mask 3 yields 0 to 3 and so fits the four entries of kLookAbout; a longer or shorter
    // table needs another way to pick.
    const uint32_t r = randomValue() & 3u;
    patientNode->clearTracks();
    patientNode->setSlotsToSetupPose();
    patientNode->setTimeScale(1.0f);
    patientNode->setAnimation(0, kLookAbout[r], false);
    patientNode->addAnimation(0, "Ideal", false, 0);
    // Goes back to the second blink step, not to the start, so the happy animation plays once per
    // call of proessanimation.
    scheduleOnce(&Phase_4::reactionSadBlink, 10.0f);
}

// ---- checks and completion

void Phase_4::completionCheck() {
    // The six flags can be set in different orders, and the level ends at the first poll that
    // finds them all at 1.
    if (!(eyesDone == 1 && thornsDone == 1 && bandAidDone == 1 && ointmentDone == 1 && dustDone == 1 &&
          noseDone == 1))
        return;
    eyesDone = 0;  // the check fires once
    Completion how;
    how.navigateDelay = kNavigateDelay;
    completeLevel(how);  // celebration, panel hidden, unlock write (4), touches off, level list in 4.0 s
}

void Phase_4::startCompletionBurst(float burstDelay) {
    (void)burstDelay;
    // The tweezers may still have the in-hand z-order from pickTweezers, so they go back to their
    // resting one before the burst is added.
    reorderChild(tweezers, kTweezersRestZ);
    celebration = cf::ParticleSystem::create("Complete_Particle.plist");
    celebration->setPosition(designPoint(850, 800));
    celebration->setScaleX(factorX());
    celebration->setScaleY(factorY());
    addChild(celebration, kCelebrationZ);
}

void Phase_4::navigate_levelScreen() {
    if (celebration) celebration->setPosition(kFarAway);
    // Stops the two polls, the reaction chain and pending one-shot callbacks before the base class
    // changes the scene, so none of them runs on a level that is being left.
    unscheduleAllSelectors();
    LevelFrame::navigate_levelScreen();
}

void Phase_4::ointmentCheck() {
    // State 2 means that a bite has been treated. The values 22 and 33 set below differ from 2, so
    // later polls return here and the hand-over happens once.
    if (biteOneState != 2 || biteTwoState != 2) return;
    settingPanel()->SettingPenalShow();
    ointmentDone = 1;
    // The poll can fire in the middle of a drag. So it shows the panel that moveOintment hid,
    // turns touches off and sets ointmentOn to 0; ointmentHandOver then clears the tool and turns
    // touches on 1.8 s later, without waiting for a release.
    setTouchEnabled(false);
    ointmentClosed->setPosition(designPoint(panelX(80), 170));
    ointmentOpen->setPosition(designPoint(panelX(80), 211));
    ointmentOn = 0;
    proessanimation();
    biteTwoState = 33;
    biteOneState = 22;
    ointmentOpen->setVisible(false);
    scheduleOnce(&Phase_4::ointmentHandOver, 1.8f);
}

void Phase_4::ointmentHandOver() {
    playEffect("boy is feeling good .mp3");
    activeTool = kNoTool;
    setTouchEnabled(true);
    // Hiding the tube is not enough: touchesBegan tests boxes without asking about visibility, and
    // it tests the closed tube before the duster. Left at (80, 170), the tube would catch the
    // touches meant for the duster, which now lies at (75, 180).
    ointmentClosed->setPosition(designPoint(-100000, 170));
    ointmentClosed->setVisible(false);
    ointmentOpen->setPosition(designPoint(-100000, 211));
    duster->setPosition(designPoint(panelX(75), 180));
    duster->setVisible(true);
}

void Phase_4::greatYouDidIt() {
    playEffect(kGreat);
}

// ---- shared bits

cf::Vec2 Phase_4::touchLocation(const cf::TouchSet& touches) const {
    // The set must not be empty, since front() on an empty one is undefined; the callers return
    // early in that case.
    cf::Vec2 p = touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;
    return p;
}

void Phase_4::sayToolVoice(Tool tool, const std::string& file) {
    // Plays a tool's instruction at the first pick only. That first time it stops the running
    // effects, so a sound meant to be heard with the voice has to start after this call, as the
    // tap does in pickBandAid.
    if (toolVoiceSaid[tool]) return;
    toolVoiceSaid[tool] = true;
    stopAllEffects();
    playEffect(file);
}

void Phase_4::burst(cf::Vec2 at) {
    // Does nothing when there is no particle layer. The place is passed on as it is, without
    // designPoint.
    if (particleLayer()) particleLayer()->ResetParticle(false, at, 0.1f);
}

void Phase_4::hideAllRings() {
    hints->HideRoundHint();
    hints->HideRoundHint1();
    hints->HideRoundHint2();
}

// ---- touches

void Phase_4::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touchLocation(touches);
    // After both thorns are delivered, the next touch hides the plate hand for good, and
    // thornHints at 0 makes pickTweezers return before it shows rings.
    if (thornsDelivered == 2) {
        thornHints = 0;
        plateHand->setScale(0);
    }
    // A tool still in hand blocks a new pick. After a release with a thorn in the tweezers,
    // activeTool stays kTweezers, so the next touch simply carries them on. Otherwise the first
    // box that holds the point wins, which makes the order of these tests matter where boxes
    // overlap.
    if (activeTool == kNoTool) {
        if (eyeDropsClosed->boundingBox().containsPoint(p)) {
            activeTool = kEyeDrops;
            pickEyeDrops();
        } else if (tweezers->boundingBox().containsPoint(p)) {
            activeTool = kTweezers;
            pickTweezers();
        } else if (bandAid->boundingBox().containsPoint(p)) {
            // A band-aid already on the scratch still has its box: it ends the search.
            if (bandAidReady == 1) {
                activeTool = kBandAid;
                pickBandAid();
            }
        } else if (ointmentClosed->boundingBox().containsPoint(p)) {
            activeTool = kOintment;
            pickOintment();
        } else if (duster->boundingBox().containsPoint(p)) {
            activeTool = kDuster;
            pickDuster();
        } else if (tissue->boundingBox().containsPoint(p)) {
            activeTool = kTissue;
            pickTissue();
        } else if (spareBandAid->boundingBox().containsPoint(p)) {
            reorderChild(spareBandAid, kInHandZ);
            playEffect(kTap);
            // 12 marks the spare band-aid as being dragged and 50 as released. It has no value in
            // activeTool, so the move and end handlers look at spareDrag separately.
            spareDrag = 12;
        }
    }
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", p.x, p.y));
}

void Phase_4::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touchLocation(touches);
    // The spare follows the finger only after the real band-aid was used, when bandAidReady is 0.
    // It treats nothing, and touchesEnded puts it back in the panel.
    if (spareDrag == 12 && bandAidReady == 0) {
        settingPanel()->SettingPenalHide();
        spareBandAid->setPosition(p);
    }
    switch (activeTool) {
        case kEyeDrops:
            moveEyeDrops(p);
            break;
        case kTweezers:
            moveTweezers(p);
            break;
        case kBandAid:
            if (bandAidReady == 1) moveBandAid(p);
            break;
        case kOintment:
            if (ointmentOn == 1) moveOintment(p);
            break;
        case kDuster:
            moveDuster(p);
            break;
        case kTissue:
            moveTissue(p);
            break;
        default:
            break;
    }
}

void Phase_4::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    // A tool's end method returns at once; the breaks lead on to the spare band-aid, which is
    // handled below the switch.
    switch (activeTool) {
        case kEyeDrops:
            endEyeDrops();
            return;
        case kTweezers:
            endTweezers();
            return;
        case kBandAid:
            if (bandAidReady == 1) {
                endBandAid();
                return;
            }
            break;
        case kOintment:
            if (ointmentOn == 1) {
                endOintment();
                return;
            }
            break;
        case kDuster:
            endDuster();
            return;
        case kTissue:
            endTissue();
            return;
        default:
            break;
    }
    if (spareDrag == 12 && bandAidReady == 0) {
        settingPanel()->SettingPenalShow();
        spareBandAid->setPosition(designPoint(panelX(80), 308));
        activeTool = kNoTool;
        spareDrag = 50;
    }
}

// ---- eye drops

void Phase_4::pickEyeDrops() {
    playEffect(kTap);
    sayToolVoice(kEyeDrops, "let's put some eye drops .mp3");
    reorderChild(dropper, kInHandZ);
    if (eyeHints != 1) return;
    // eyeStage is 2 after the right eye and 3 after the left one, so a ring appears for each eye
    // still untreated. At the first pick neither value is set and both rings show.
    if (eyeStage != 2) hints->RoundHint1(kRightEyeHint, kHintDelay);  // ring B
    if (eyeStage != 3) hints->RoundHint(kLeftEyeHint, kHintDelay);    // ring A
}

void Phase_4::moveEyeDrops(cf::Vec2 p) {
    eyeDropsClosed->setVisible(false);
    eyeDropsOpen->setVisible(true);
    dropper->setVisible(true);
    dropper->setPosition(p.x, p.y - 100);
    // The tip is set 150 below the finger and 50 below the dropper's own position, so the player
    // can see where the drop will land.
    dropperTip->setPosition(p.x, p.y - 150);
    settingPanel()->SettingPenalHide();
    if (meets(dropperTip, rightEyeTarget))
        dropReachedEye(true);
    else if (meets(dropperTip, leftEyeTarget))
        dropReachedEye(false);
}

void Phase_4::dropReachedEye(bool right) {
    hints->HideRoundHint();
    dropper->runAction(cf::MoveTo::create(1.0f, designPoint(right ? 620 : 512, 600)));
    cf::Sprite* target = right ? rightEyeTarget : leftEyeTarget;
    // Parking the target keeps the same eye from being hit twice, which would bring eyeDrops to 2
    // with the other eye untreated.
    target->setPosition(kFarAway);
    target->setScale(0);
    eyeDrops += 1;
    if (eyeDrops == 2) {
        dropperTip->setScale(0);
        eyeHints = 0;
        scheduleOnce(&Phase_4::greatYouDidIt, 3.0f);
        proessanimation();
    }
    hideAllRings();
    eyeStage = right ? 2 : 3;
    // Touches stay off until eyeTreated. Counted from the hit, the dropper glides for 1.0 s, the
    // drop appears at 3.0 s, lands at 3.6 s and eyeTreated runs at 4.0 s.
    setTouchEnabled(false);
    if (right)
        scheduleOnce(&Phase_4::rightDropFalls, 3.0f);
    else
        scheduleOnce(&Phase_4::leftDropFalls, 3.0f);
}

void Phase_4::rightDropFalls() {
    playEffect("eye drop.mp3");
    rightEyeDrop->setVisible(true);
    rightEyeDrop->runAction(cf::Sequence::create(cf::MoveTo::create(0.6f, designPoint(601, 500)),
                                                 cf::DelayTime::create(0.4f),
                                                 cf::CallFunc::create(this, &Phase_4::rightEyeTreated)));
}

void Phase_4::leftDropFalls() {
    playEffect("eye drop.mp3");
    leftEyeDrop->setVisible(true);
    leftEyeDrop->runAction(cf::Sequence::create(cf::MoveTo::create(0.6f, designPoint(498, 500)),
                                                cf::DelayTime::create(0.4f),
                                                cf::CallFunc::create(this, &Phase_4::leftEyeTreated)));
}

void Phase_4::rightEyeTreated() {
    eyeTreated(true);
}

void Phase_4::leftEyeTreated() {
    eyeTreated(false);
}

void Phase_4::eyeTreated(bool right) {
    // eyeDrops was already raised at the hit, but the flag waits for the end of the drop's fall,
    // so the level cannot complete while the second drop is still on its way.
    if (eyeDrops == 2) eyesDone = 1;
    SkeletonSprite* eye = right ? darkRightEye : darkLeftEye;
    eye->SetForcedVisibility(true);
    eye->setVisible(false);
    settingPanel()->SettingPenalShow();
    burst(right ? cf::Vec2{617, 534} : cf::Vec2{518, 545});
    stopAllEffects();
    playEffect(kParticle);
    // True for the first eye only: for the second, dropReachedEye has set eyeHints to 0 and
    // scheduled the praise itself.
    if (eyeHints == 1) playEffect(kGreat);
    activeTool = kNoTool;
    setTouchEnabled(true);
    (right ? rightEyeDrop : leftEyeDrop)->setVisible(false);
    dropper->setVisible(false);
    if (right) dropper->setPosition(designPoint(panelX(65), 216));
    eyeDropsClosed->setVisible(true);
    eyeDropsOpen->setVisible(false);
}

void Phase_4::endEyeDrops() {
    hints->HideRoundHint();
    hints->HideRoundHint2();
    settingPanel()->SettingPenalShow();
    eyeDropsClosed->setVisible(true);
    eyeDropsOpen->setVisible(false);
    dropper->setVisible(false);
    activeTool = kNoTool;
}

// ---- tweezers

void Phase_4::pickTweezers() {
    playEffect(kTap);
    sayToolVoice(kTweezers, "remove the thorns .mp3");
    if (thornHints != 1) return;
    // thornStage is 3 once thorn one is out and 2 once thorn two is, so the ring goes to the thorn
    // that is left.
    if (thornStage != 2) hints->RoundHint1(kThornTwoHint, kHintDelay);  // ring B
    if (thornStage != 3) hints->RoundHint(kThornOneHint, kHintDelay);   // ring A
    reorderChild(tweezers, kInHandZ);
}

void Phase_4::moveTweezers(cf::Vec2 p) {
    settingPanel()->SettingPenalHide();
    tweezers->setPosition(p.x, p.y - 80);
    tweezerTip->setPosition(p.x - 40, p.y - 60);
    // thornInTweezers keeps a second thorn from being plucked while one is held; thornDelivered
    // sets it back to 0.
    if (thornInTweezers == 0 && meets(tweezerTip, thornTarget1))
        thornPlucked(1);
    else if (thornInTweezers == 0 && meets(tweezerTip, thornTarget2))
        thornPlucked(2);
    // heldThorn is 1 or 2 while that thorn is carried. Other values, such as 0, 3 and 22, mean
    // empty tweezers, and the rest of the method is skipped.
    if (heldThorn != 1 && heldThorn != 2) return;
    cf::Sprite* thorn = heldThorn == 1 ? pluckedThorn1 : pluckedThorn2;
    tweezers->setPosition(p.x, p.y - 80);
    thorn->setPosition(p.x - 35, p.y - 45);
    if (!meets(thornPlate, tweezerTip)) return;
    if (heldThorn == 2) tweezerTip->setScale(0);
    playEffect("thorns put in plate.mp3");
    thorn->runAction(cf::Sequence::create(
        cf::JumpBy::create(0.2f, {0, 0}, 10, 1),
        cf::Spawn::create(cf::RotateBy::create(1.0f, 180), cf::MoveTo::create(0.2f, designPoint(868, 595)))));
    // Off, so that further moves cannot pull the thorn away from the plate or start the delivery
    // again. thornDelivered turns touches on after the thorn has landed.
    setTouchEnabled(false);
    if (heldThorn == 1)
        scheduleOnce(&Phase_4::thornOneDelivered, 3.2f);
    else
        scheduleOnce(&Phase_4::thornTwoDelivered, 4.2f);
}

// Swaps the thorn on the skeleton for its copy in the layer, which moveTweezers can then place at
// the finger.
void Phase_4::thornPlucked(int which) {
    cf::Sprite* target = which == 1 ? thornTarget1 : thornTarget2;
    (which == 1 ? pluckedThorn1 : pluckedThorn2)->setVisible(true);
    thornInTweezers = 1;
    (which == 1 ? thorn1 : thorn2)->setVisible(false);
    target->setScale(0);
    // A target at scale 0 still has a box (a point); parked far away it cannot be plucked a second time.
    target->setPosition(kFarAway);
    scheduleOnce(&Phase_4::plateHandComes, 0.5f);
    tweezers->setTexture("phase4_tweezer_2.png");
    heldThorn = which;
    playEffect("plucker.mp3");
    hints->HideRoundHint();
    hints->HideRoundHint2();
    thornStage = which == 1 ? 3 : 2;
}

void Phase_4::plateHandComes() {
    setTouchEnabled(true);
    plateHand->runAction(cf::MoveTo::create(0.1f, designPoint(980, 580)));
    thornPlate->setPosition(designPoint(900, 590));
}

void Phase_4::thornOneDelivered() {
    thornDelivered(1);
}

void Phase_4::thornTwoDelivered() {
    thornDelivered(2);
}

void Phase_4::thornDelivered(int which) {
    setTouchEnabled(true);
    settingPanel()->SettingPenalShow();
    tweezers->setTexture("phase4_tweezer_1.png");
    tweezers->setPosition(designPoint(panelX(75), 470));
    plateHand->runAction(cf::MoveTo::create(1.0f, kPlateGone));
    (which == 1 ? pluckedThorn1 : pluckedThorn2)->runAction(cf::MoveTo::create(1.0f, kPlateGone));
    thornInTweezers = 0;
    heldThorn = 22;
    thornsDelivered += 1;
    // The tool is released here because endTweezers keeps it in hand as long as a thorn is held,
    // and it is given back while heldThorn already has a value other than 1 or 2.
    activeTool = kNoTool;
    burst({932, 639});
    stopAllEffects();
    playEffect(kParticle);
    if (which == 1)
        playEffect(kGreat);
    else
        scheduleOnce(&Phase_4::greatYouDidIt, 1.0f);
    if (thornsDelivered == 2) {
        thornsDone = 1;
        proessanimation();
    }
    if (which == 1) heldThorn = 0;
}

void Phase_4::endTweezers() {
    // Returns before activeTool is cleared and the panel shown, so lifting the finger on the way
    // to the plate does not lose the thorn.
    if (heldThorn == 1 || heldThorn == 2) {
        // The thorn stays in the tweezers and the tweezers in hand.
        if (ointmentOn == 0) tweezers->setPosition(designPoint(panelX(75), 470));
        return;
    }
    hints->HideRoundHint();
    hints->HideRoundHint2();
    tweezers->setPosition(designPoint(panelX(75), 470));
    activeTool = kNoTool;
    settingPanel()->SettingPenalShow();
    heldThorn = 3;
}

// ---- band-aid

void Phase_4::pickBandAid() {
    stopAllEffects();
    sayToolVoice(kBandAid, "apply the bandage .mp3");
    playEffect(kTap);
    hints->RoundHint(kScratchHint, kHintDelay);
    reorderChild(bandAid, kInHandZ);
}

void Phase_4::moveBandAid(cf::Vec2 p) {
    settingPanel()->SettingPenalHide();
    bandAid->setPosition(p.x, p.y - 70);
    bandAidTip->setPosition(p.x, p.y - 90);
    if (!meets(bandAidTip, bandAidTarget)) return;
    const float s = uniformScale();
    bandAidTarget->setScale(0);
    bandAidTip->setScale(0);
    bandAid->setPosition(designPoint(412, 180));
    // The steps add up to 1.0 + 1.0 + 0.5 + 1.0 + 0.5 + 0.2 = 4.2 s. Then the dragged sprite gives
    // way to the one on the bone, which moves along with the patient's animations.
    bandAid->runAction(cf::Sequence::create(
        cf::RotateTo::create(1.0f, 60), cf::DelayTime::create(1.0f), cf::ScaleTo::create(0.5f, 0.6f * s),
        cf::JumpBy::create(1.0f, {0, 0}, 5, 4), cf::ScaleTo::create(0.5f, 0.4f * s),
        cf::ScaleTo::create(0.2f, 0.6f * s), cf::CallFunc::create([this] {
            bandAid->setVisible(false);
            bandAidOnScratch->setVisible(true);
        })));
    bandAidDone = 1;
    // Clearing the tool and bandAidReady at once ends the drag, so moves that follow cannot pull
    // the band-aid off the scratch during its animation. The release then skips endBandAid, which
    // would send it back to the panel.
    activeTool = kNoTool;
    bandAidReady = 0;
    hints->HideRoundHint();
    settingPanel()->SettingPenalShow();
    spareBandAid->setVisible(true);
    burst({379, 189});
    stopAllEffects();
    playEffect(kParticle);
    playEffect("bandage.mp3");
    playEffect(kGreat);
    proessanimation();
}

void Phase_4::endBandAid() {
    // Reached when the band-aid is let go without having met the scratch; it returns to its place
    // and can be picked again.
    bandAid->setPosition(designPoint(panelX(80), 308));
    activeTool = kNoTool;
    settingPanel()->SettingPenalShow();
    hints->HideRoundHint();
}

// ---- ointment

void Phase_4::pickOintment() {
    // The open tube is turned upside down so that it points at the skin, matching the tip 70 below
    // the finger; endOintment turns it back.
    ointmentOpen->setRotation(180);
    stopAllEffects();
    playEffect(kTap);
    if (ointmentOn != 1) return;
    sayToolVoice(kOintment, "use ointments .mp3");
    // biteStage is 2 after bite two and 3 after bite one, so a ring marks a bite that still needs
    // ointment.
    if (biteStage != 2) hints->RoundHint1(kBiteTwoHint, kHintDelay);  // ring B
    if (biteStage != 3) hints->RoundHint(kBiteOneHint, kHintDelay);   // ring A
    reorderChild(ointmentOpen, kInHandZ);
    ointmentClosed->setVisible(false);
    ointmentOpen->setVisible(true);
}

void Phase_4::moveOintment(cf::Vec2 p) {
    settingPanel()->SettingPenalHide();
    ointmentTip->setPosition(p.x, p.y - 70);
    ointmentOpen->setPosition(p.x - 40, p.y);
    // The drag goes on after a hit, so one drag can treat both bites. Parking the target stops the
    // burst and sounds from repeating with each further move over the same bite. The method just
    // records state 2; ointmentCheck does the rest once both are there.
    if (meets(ointmentTip, biteTarget1)) {
        biteTarget1->setScale(0);
        biteTarget1->setPosition(kFarAway);
        hints->HideRoundHint();
        bite1->setScale(0);
        burst({476, 421});
        stopAllEffects();
        playEffect(kParticle);
        playEffect(kCream);
        biteOneState = 2;
        biteStage = 3;
    } else if (meets(ointmentTip, biteTarget2)) {
        biteTarget2->setScale(0);
        biteTarget2->setPosition(kFarAway);
        hints->HideRoundHint2();
        biteTwoState = 2;
        bite2->setScale(0);
        burst({722, 93});
        stopAllEffects();
        playEffect(kParticle);
        playEffect(kCream);
        biteStage = 2;
    }
}

void Phase_4::endOintment() {
    ointmentOpen->setVisible(false);
    ointmentOpen->setPosition(designPoint(panelX(80), 211));
    ointmentOpen->setRotation(0);
    ointmentClosed->setVisible(true);
    ointmentClosed->setPosition(designPoint(panelX(80), 170));
    activeTool = kNoTool;
    settingPanel()->SettingPenalShow();
    hints->HideRoundHint();
    hints->HideRoundHint2();
}

// ---- duster

void Phase_4::pickDuster() {
    stopAllEffects();
    playEffect(kTap);
    reorderChild(duster, kInHandZ);
    sayToolVoice(kDuster, "remove the inwanted things .mp3");
    // A scale of 0 marks a spot as cleaned, set by spotCleaned, so rings appear for the spots
    // still dirty.
    if (dustTargets[0]->getScaleX() != 0) hints->RoundHint(kDustHints[0], kHintDelay);
    if (dustTargets[1]->getScaleX() != 0) hints->RoundHint1(kDustHints[1], kHintDelay);
    if (dustTargets[2]->getScaleX() != 0) hints->RoundHint2(kDustHints[2], kHintDelay);
}

void Phase_4::moveDuster(cf::Vec2 p) {
    settingPanel()->SettingPenalHide();
    duster->setTexture("phase4_duster_2.png");
    duster->setPosition(p.x, p.y + 90);
    for (int k = 0; k < kDustCount; ++k) {
        if (!meets(dustTargets[k], duster)) continue;
        cf::Sprite* target = dustTargets[k];
        SkeletonSprite* spot = dust[k];
        // Each move event over a spot takes kRubStep off both opacities, so progress depends on
        // the number of moves, not on their length. When both have come down to kCleanOpacity or
        // less, the next move over the spot goes to spotCleaned, which removes what is left.
        if (target->getOpacity() > kCleanOpacity || spot->getOpacity() > kCleanOpacity) {
            target->setOpacity(static_cast<uint8_t>(lowered(target->getOpacity())));
            spot->setOpacity(static_cast<uint8_t>(lowered(spot->getOpacity())));
            hideAllRings();
            // The sound needs exactly 150 or 50, so kStartOpacity and kRubStep decide together
            // whether it plays. For example, 250 in steps of 50 would meet both values, while 255
            // in steps of 10 would pass from 155 to 145 and from 55 to 45 and meet neither.
            if (target->getOpacity() == 150 || target->getOpacity() == 50) playEffect(kRub);
        } else if (target->getOpacity() != 0 || spot->getOpacity() != 0) {
            spotCleaned(k);
        }
        return;  // the first spot under the duster is the one worked on
    }
}

void Phase_4::spotCleaned(int k) {
    // Both opacities go to 0, which keeps moveDuster from counting this spot again in dustCleaned.
    dust[k]->setOpacity(0);
    dustTargets[k]->setOpacity(0);
    dustTargets[k]->setScale(0);
    dustCleaned += 1;
    settingPanel()->SettingPenalShow();
    if (k != 0) cf::Log::debug(cf::format("safaga =%d", dustCleaned));
    if (k != 2) {
        stopAllEffects();
        playEffect(kCream);
    }
    burst(kDustBursts[k]);
    playEffect(kParticle);
    if (k != 0) playEffect(kCream);
    // The third spot ends the work in the middle of a drag. With activeTool cleared, the release
    // no longer reaches endDuster, so the picture and the place are put back here.
    if (dustCleaned == kDustCount) {
        dustDone = 1;
        activeTool = kNoTool;
        duster->setTexture("phase4_duster_1.png");
        duster->setPosition(designPoint(panelX(75), 171));
        proessanimation();
    }
}

void Phase_4::endDuster() {
    settingPanel()->SettingPenalShow();
    duster->setTexture("phase4_duster_1.png");
    hideAllRings();
    duster->setPosition(designPoint(panelX(75), 171));
    activeTool = kNoTool;
}

// ---- tissue

void Phase_4::pickTissue() {
    stopAllEffects();
    sayToolVoice(kTissue, "wipe the mucas .mp3");
    // noseToWipe turns 0 after the wipe. The tissue can still be picked up then, but without the
    // tap sound and the ring.
    if (noseToWipe == 1) {
        playEffect(kTap);
        hints->RoundHint1(kNoseHint, kHintDelay);  // ring B
    }
    reorderChild(tissue, kInHandZ);
}

void Phase_4::moveTissue(cf::Vec2 p) {
    tissue->setTexture("phase4_tissu_2.png");
    tissue->setPosition(p.x, p.y + 40);
    settingPanel()->SettingPenalHide();
    if (!meets(tissue, noseTarget)) return;
    // Works like the duster: each move event in contact lowers both opacities by one step until
    // the visible drop is at kCleanOpacity or below, and the next contact finishes the wipe.
    if (runnyNose->getOpacity() > kCleanOpacity) {
        noseTarget->setOpacity(static_cast<uint8_t>(lowered(noseTarget->getOpacity())));
        runnyNose->setOpacity(static_cast<uint8_t>(lowered(runnyNose->getOpacity())));
        hints->HideRoundHint2();
        playEffect(kRub);
        return;
    }
    // An opacity of 0 means that the nose was wiped before, so the burst, the praise and the flag
    // below come once, even if the tissue is dragged over the nose again.
    if (runnyNose->getOpacity() == 0 || noseTarget->getOpacity() == 0) return;
    runnyNose->setOpacity(0);
    noseTarget->setOpacity(0);
    // The drag ends here, not at the release, so the tissue's picture and place are reset below
    // instead of in endTissue.
    activeTool = kNoTool;
    burst({535, 464});
    stopAllEffects();
    playEffect(kParticle);
    settingPanel()->SettingPenalShow();
    noseDone = 1;
    scheduleOnce(&Phase_4::greatYouDidIt, 1.0f);
    tissue->setTexture("phase4_tissu_1.png");
    tissue->setPosition(designPoint(907, 440));
    noseToWipe = 0;
    hints->HideRoundHint2();
}

void Phase_4::endTissue() {
    tissue->setTexture("phase4_tissu_1.png");
    activeTool = kNoTool;
    settingPanel()->SettingPenalShow();
    hints->HideRoundHint2();
    tissue->setPosition(designPoint(907, 440));
}
