/*
 * Leads the child through the tent level as one chain of stages, with the current stage held in
 * `step`. Each touch is turned into level coordinates and passed to began, moved or ended, which
 * use `step` to pick the item it may act on. That item's method plays the actions, brings in the
 * next item and moves `step` on. For handles, nails and hammer, an even step waits for a grab and
 * an odd step is a drag. Timers run alongside for the voices and the girl's moods. A stage's
 * sprites must exist before `step` reaches it, because the touch code uses them at once.
 */
#include "game/levels/Phase1_makeTentView.h"

#include <cmath>
#include <functional>
#include <string>

#include "game/app/App.h"
#include "game/components/Common_Bg_campView.h"
#include "game/components/HintAnimation.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "game/levels/Phase1_makeTentParts.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/TextureCache.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;
using namespace tent_parts;

namespace {

constexpr int kParticleZ = 1000;
constexpr int kHintZ = 1000;
constexpr int kTentTargetZ = 100;
constexpr int kColourPopupZ = 100000;
constexpr int kClothPanelZ = 0;
constexpr int kTentDummyZ = 200;
constexpr int kClosedBeddingZ = 20;
constexpr int kTentFlagZ = 18;
constexpr int kCornerTargetZ = 100;
// A waiting or dragged handle is drawn above the folds. placeHandle drops it to 0, below kFoldZ,
// so that the fold growing at the corner covers it.
constexpr int kHandleZ = 10;
constexpr int kFoldZ = 2;
constexpr int kNailZ = 20;
constexpr int kHammerZ = 20;

/// The girl's animations all play on this track.
constexpr int kGirlTrack = 1;
constexpr float kGirlScale = 0.4f;
constexpr float kGirlTimeScale = 0.5f;
constexpr float kRandomAnimationSeconds = 3.0f;
constexpr float kIdleTickSeconds = 0.5f;
/// 15 ticks (7.5 s) without a touch moving or ending make the girl sad.
constexpr int32_t kSadTick = 15;

// The position in this list is the id given to voice(), so the order must not change. wellDone
// draws from 14 to 17 and paintingCheer from 13 to 17, so those lines must stay next to each
// other.
const char* const kVoices[] = {
    "",
    "hey kids are on summer camp let's help them to built the tent.mp3",
    "choose the tent color .mp3",
    "tap on the tent.mp3",
    "out the handles on both the sides .mp3",
    "put the nails on the ground .mp3",
    "fix the nails in the ground with the help of hammer .mp3",
    "fix it properly.mp3",
    "unfold the tent .mp3",
    "insert the bedding in the tent .mp3",
    "color the flag .mp3",
    "tap on the flag .mp3",
    "choose your favorite color.mp3",
    "good color.mp3",
    "weldone .mp3",
    "amazing .mp3",
    "that's great .mp3",
    "nice 1 .mp3",
    "drag the tent.mp3",
    "drag the tent properly .mp3",
};
constexpr int kVoiceCount = static_cast<int>(sizeof(kVoices) / sizeof(kVoices[0]));

constexpr const char* kTapButton = "tap button.mp3";

/// Colour popup: the four tents.
constexpr cf::Vec2 kColourTentPlaces[4] = {{212, 380}, {412, 380}, {612, 380}, {812, 380}};
/// The tent target's places: first tap, second tap, the standing tent.
constexpr cf::Vec2 kFirstTapAt{340, 320};
constexpr cf::Vec2 kSecondTapAt{500, 320};
// The last hammer strike moves the target here, where moved then tests the dragged bedding against
// it.
constexpr cf::Vec2 kStandingTentTargetAt{512, 300};
/// Where a handle or a nail waits to be grabbed, and the hammer.
constexpr cf::Vec2 kItemHome{112, 384};
constexpr cf::Vec2 kHammerHome{112, 284};
constexpr cf::Vec2 kBeddingHome{200, 157};
/// Corner targets of the handles, and the nail spots they move to after the fourth handle.
constexpr cf::Vec2 kCornerPlaces[4] = {{262, 192}, {262, 582}, {760, 582}, {760, 192}};
// These places serve the targets, the hint rings and the bursts. The nails themselves come to rest
// slightly elsewhere, at the places worked out in placeNail.
constexpr cf::Vec2 kNailSpots[4] = {{202, 152}, {202, 642}, {830, 612}, {820, 132}};
/// How far above the finger a dragged item hangs (design units of a 768-high screen).
constexpr float kHandleLift = 80;
constexpr float kNailLift = 50;
constexpr float kHammerLift = 10;
// Handles and nails both wait at this angle; placing them turns them to their final one.
constexpr float kHandleRotation = -50;

/// A fold of the cloth at a corner: it grows from 0 once the corner's handle is in place.
struct FoldSpec {
    // The %d takes colourIndex, so the fold matches the chosen cloth.
    const char* pattern;
    cf::Vec2 at;
    // The anchor is the fold's outer corner, so scaling up from 0 makes it spread inwards from the
    // cloth's corner. For example, the bottom left fold at (262, 184) has anchor (0, 0).
    cf::Vec2 anchor;
    // Two pictures serve four corners: 02 for the bottom and 01 for the top, each flipped
    // horizontally for one side.
    bool mirrored;
};
constexpr FoldSpec kFolds[4] = {
    {"p1_folds_color_%d_02.png", {262, 184}, {0, 0}, false},
    {"p1_folds_color_%d_01.png", {262, 584}, {0, 1}, true},
    {"p1_folds_color_%d_01.png", {762, 584}, {1, 1}, false},
    {"p1_folds_color_%d_02.png", {762, 184}, {1, 0}, true},
};

/// A placed handle's run: to `firstAt` while turning and mirroring, a pause, then to its loop at `finalAt`.
struct HandleRun {
    // Outside the cloth's corner, so that the handle is seen sliding in from there.
    cf::Vec2 firstAt;
    float rotation;
    bool flipX, flipY;
    cf::Vec2 finalAt;  // handle 4 computes its own
    // The particle burst marks the corner itself, which for handles 3 and 4 differs a little from
    // where the handle stops.
    cf::Vec2 burstAt;
};
constexpr HandleRun kHandleRuns[4] = {
    {{192, 132}, 185, false, false, {262, 192}, {262, 192}},
    {{202, 642}, -100, false, false, {262, 582}, {262, 582}},
    {{820, 622}, 185, true, true, {760, 570}, {760, 582}},
    {{820, 132}, 185, true, false, {760, 185}, {760, 192}},
};

/// Two blows of the hammer: down to `a` (the nail sounds), up to `b`, 0.5 s each.
cf::FiniteTimeAction* blows(float a, float b) {
    // A lambda, so that each blow gets its own new action objects instead of one object standing
    // twice in the sequence.
    auto blow = [a, b] {
        return cf::Sequence::create(cf::RotateTo::create(0.5f, a),
                                    cf::CallFunc::create([] { playEffect("nail tap.mp3"); }),
                                    cf::RotateTo::create(0.5f, b));
    };
    // Both blows last 2 s together, with the nail sound 0.5 s and 1.5 s after the start.
    return cf::Sequence::create(blow(), blow());
}

/// The hammer's strike on nail k (0-based): it swings in from beside the nail and goes home again (the last
/// one fades away).
cf::FiniteTimeAction* strikeSequence(int k, int i5Width) {
    const float fx = factorX(), fy = factorY();
    // The division is done in whole numbers: an I5_Width of 88 would give 88 / 7 = 12 and 88 / 5 =
    // 17. Left nails add the shift and right nails subtract it, in step with the nails' own places
    // in placeNail.
    const float shift7 = static_cast<float>(i5Width / 7), shift5 = static_cast<float>(i5Width / 5);
    const float s = uniformScale();
    auto home = [] { return cf::MoveTo::create(0.2f, designPoint(kHammerHome.x, kHammerHome.y)); };
    auto pulsing = [s] { return cf::Repeat::create(tent_parts::pulse(s), tent_parts::kLongPulse); };
    switch (k) {
        case 0:
            // The move and the turn take 0.3 s, so the two sounds come at 0.8 s and 1.8 s.
            // Afterwards the hammer is turned back to 0 and unflipped, because the next strike
            // starts from that pose.
            return cf::Sequence::create(cf::MoveTo::create(0.2f, {-12 * fx + shift7, 174 * fy}),
                                        cf::RotateTo::create(0.1f, 180), cf::FlipX::create(true),
                                        blows(120, 180), home(), cf::RotateTo::create(0.1f, 0),
                                        cf::FlipX::create(false), pulsing());
        case 1:
            // There is no turn before the blows here, so the sounds come at 0.7 s and 1.7 s. The
            // second blow ends at rotation 0, which leaves nothing to undo.
            return cf::Sequence::create(cf::MoveTo::create(0.2f, {-12 * fx + shift5, 662 * fy}), blows(70, 0),
                                        home(), pulsing());
        case 2:
            return cf::Sequence::create(cf::MoveTo::create(0.2f, {1016 * fx - shift5, 652 * fy}),
                                        cf::FlipX::create(true), blows(-70, 0), home(),
                                        cf::FlipX::create(false), pulsing());
        default:
            // No nail is left after this one, so the hammer neither goes home nor pulses again.
            return cf::Sequence::create(cf::MoveTo::create(0.2f, {1016 * fx - shift7, 174 * fy}),
                                        cf::FlipX::create(false), cf::RotateTo::create(0.1f, -180),
                                        blows(-120, -180), cf::FadeTo::create(0.2f, 0));
    }
}

/// The rolled tent unrolls one stage: stage 2 on the first tap, 3 on the second.
cf::Animate* unrollTo(int colour, int stage) {
    // An animation of one single picture, held for 0.3 s, turns the change of picture into an
    // action that can stand in a Sequence before the pulse.
    cf::Animation* frames = cf::Animation::create({cf::format("p1_cl%d_tent_%d.png", colour, stage)}, 0.3f);
    return cf::Animate::create(frames);
}

}  // namespace

namespace tent_parts {

// Both targets are absolute scales, so any number of repeats ends at exactly s and the size does
// not drift. It suits only items whose normal scale is uniformScale in both directions.
cf::ActionInterval* pulse(float s) {
    return cf::Sequence::create(cf::ScaleTo::create(0.5f, 0.9f * s), cf::ScaleTo::create(0.5f, s));
}

// It runs once, for 0.4 s in all, and ends at the normal scale s.
cf::ActionInterval* bounce(float s) {
    return cf::Sequence::create(cf::EaseBounceOut::create(cf::ScaleTo::create(0.2f, 0.9f * s)),
                                cf::EaseBounceOut::create(cf::ScaleTo::create(0.2f, s)));
}

}  // namespace tent_parts

// ---- creation

bool Phase1_makeTentView::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();

    campBackdrop = Common_Bg_campView::create();
    addChild(campBackdrop, 0);
    st.set_bg1 = campBackdrop;
    addParticleLayer(kParticleZ);
    attachSettingPanel(st.btn_setting_panel1);
    hints = HintAnimation::create();
    addChild(hints, kHintZ);

    // Only the box of this invisible picture matters: ended tests taps against it and moved tests
    // the bedding. It waits far away so that no tap can hit it before a colour has been chosen.
    tentTarget = menu_layout::addSpriteXY(this, "p1_Tent_Intersect.png", {0, 0}, 1, 1, kTentTargetZ);
    tentTarget->setPosition(kFarAway);
    tentTarget->setVisible(false);
    buildGirl();

    voice(1, 0.1f);
    scheduleOnce(&Phase1_makeTentView::openColourPopup, kColourPopupDelay);
    schedule(&Phase1_makeTentView::girlRandomAnimation, kRandomAnimationSeconds);
    schedule(&Phase1_makeTentView::idleTick, kIdleTickSeconds);
    // The opening wait: the colour popup's timer moves the level on, not a touch.
    step = kWaitingStep;
    // The popups' large pictures are decoded while the child watches the girl, not in the frame each popup
    // opens in.
    prefetch({"p1_i_pad.png", "p1_popup_panel.png",
              st.isIphone5 || st.isIphone ? "p1_make_tent_iphone_5.jpg" : "p1_make_tent_i_pad.png",
              "p1_panel.png", "p1_panel_for_ren1.png", "p1_on_panel_flag.png"});

    // The whole level layer is moved sideways on these screens. Touches therefore have to go
    // through convertToNodeSpace before they are compared with the box of a sprite.
    if (st.isIphone5 || st.isIphone6) setPositionX(static_cast<float>(st.I5_Width));
    return true;
}

// The names have to match those the sprites are created with later: init's list follows the choice
// of ground picture in buildClothPanel, and chooseColour asks for the cloth that buildClothPanel
// shows.
void Phase1_makeTentView::prefetch(const std::vector<std::string>& names) {
    if (cf::Director* d = cf::Director::current()) d->getTextureCache().prefetch(names);
}

void Phase1_makeTentView::buildGirl() {
    girl = cf::SkeletonNode::createWithFile("Girl_2.json", "Girl_2.atlas", 1.0f);
    girl->setPosition(designPoint(512, 284));
    girl->setScaleX(kGirlScale * factorX());
    girl->setScaleY(kGirlScale * factorY());
    girl->setTimeScale(kGirlTimeScale);
    girl->setAnimation(kGirlTrack, "Ideal", true);
    girl->setSlotsToSetupPose();
    addChild(girl, 0);
}

// The popup starts at scale 0 and is fully open after 1 s: a 0.5 s wait, then 0.5 s of growing
// while it makes one full turn. The caller can therefore fill it after this returns without the
// child seeing it being built. It ends at scale 1 and upright, so its children's boxes can be
// compared directly with level coordinates.
cf::Layer* Phase1_makeTentView::addPopupLayer(int z) {
    cf::Layer* popup = cf::Layer::create();
    popup->setScale(0);
    popup->runAction(
        cf::Sequence::create(cf::DelayTime::create(0.5f),
                             cf::Spawn::create(cf::EaseExponentialInOut::create(cf::ScaleTo::create(0.5f, 1)),
                                               cf::RotateBy::create(0.5f, 360))));
    addChild(popup, z);
    return popup;
}

// Each call starts an action of its own on the level, so several delayed calls can wait side by
// side. Whatever `fn` captures must still exist when the delay ends.
void Phase1_makeTentView::after(float delay, std::function<void()> fn) {
    runAction(cf::Sequence::create(cf::DelayTime::create(delay), cf::CallFunc::create(std::move(fn))));
}

void Phase1_makeTentView::showPanel() {
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
}

void Phase1_makeTentView::hidePanel() {
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalHide();
}

// ---- voices

void Phase1_makeTentView::voice(int id, float delay) {
    voiceId = id;
    // A prompt asked for while another waits takes the waiting one's time.
    scheduleOnce(&Phase1_makeTentView::playVoice, delay);
}

// The low two bits give 0 to 3, so the line is one of 14 to 17.
void Phase1_makeTentView::wellDone(float delay) {
    voice(14 + static_cast<int>(randomValue() & 3u), delay);
}

// The remainder is 0 to 4, so this picks from 13 to 17: the praise of wellDone plus the line about
// the colour.
void Phase1_makeTentView::paintingCheer(float delay) {
    voice(13 + static_cast<int>(randomValue() % 5u), delay);
}

void Phase1_makeTentView::playVoice() {
    App* app = App::current();
    if (!app) return;
    // The previous line is cut off first so that two spoken lines do not overlap. Other effects
    // are not touched.
    if (voiceSoundId != 0) app->audio().stopEffect(voiceSoundId);
    // Id 0 means that nothing is waiting, and ids past the end of the list are ignored.
    if (voiceId > 0 && voiceId < kVoiceCount) voiceSoundId = app->audio().playEffect(kVoices[voiceId]);
    // The request is used up, but the sound's handle is kept so that the next line can stop this
    // one.
    voiceId = 0;
}

// ---- the girl

void Phase1_makeTentView::girlLooksHappy() {
    girl->addAnimation(kGirlTrack, (randomValue() & 1u) ? "Ideal_Happy_EB" : "Ideal_Happy", false);
}

// Queues one of four short moods every few seconds while the girl is not sad. The low two bits
// plus 1 give 1 to 4, and 4 takes the default branch.
void Phase1_makeTentView::girlRandomAnimation() {
    switch ((randomValue() & 3u) + 1) {
        case 1:
            girl->addAnimation(kGirlTrack, "Ideal_EB", false);
            break;
        case 2:
            girl->addAnimation(kGirlTrack, (randomValue() & 1u) ? "Ideal_Leftside_EB" : "Ideal_Leftside",
                               false);
            break;
        case 3:
            girl->addAnimation(kGirlTrack, (randomValue() & 1u) ? "Ideal_Rightside_EB" : "Ideal_Rightside",
                               false);
            break;
        default:
            girlLooksHappy();
            break;
    }
    // The clips above do not loop, so the looping idle animation is queued behind them a second
    // later.
    scheduleOnce(&Phase1_makeTentView::girlBackToIdle, 1.0f);
}

void Phase1_makeTentView::girlBackToIdle() {
    girl->addAnimation(kGirlTrack, "Ideal", true);
}

// Counts half seconds without touch activity. The sad mood starts on exactly one tick, the 15th;
// later ticks return early, so the timers are not swapped again and the variant is not drawn
// again.
void Phase1_makeTentView::idleTick() {
    ++idleTicks;
    if (idleTicks != kSadTick) return;
    // The cheerful timer has to stop here, or it would keep queueing happy clips between the sad
    // ones. wakeUp starts it again.
    unschedule(&Phase1_makeTentView::girlRandomAnimation);
    schedule(&Phase1_makeTentView::girlSadAnimation, kRandomAnimationSeconds);
    sadVariant = (randomValue() & 1u) ? 2 : 1;
    if (sadVariant == 2)
        scheduleOnce(&Phase1_makeTentView::girlSad2Loop, 0.1f);
    else
        scheduleOnce(&Phase1_makeTentView::girlSadLoop, 0.1f);
}

void Phase1_makeTentView::girlSadLoop() {
    // A touch that moves or ends during the short delay sets the counter to 0, and the girl then
    // does not turn sad after all.
    if (idleTicks == kSadTick) girl->addAnimation(kGirlTrack, "Ideal_Sad", true);
}

void Phase1_makeTentView::girlSad2Loop() {
    if (idleTicks == kSadTick) girl->addAnimation(kGirlTrack, "Ideal_Sad2", true);
}

// Keeps to the variant idleTick picked, so that the short clip and the loop belong to the same sad
// mood.
void Phase1_makeTentView::girlSadAnimation() {
    if (sadVariant == 1) {
        girl->addAnimation(kGirlTrack, "Ideal_Sad_EB", false);
        scheduleOnce(&Phase1_makeTentView::girlSadLoop, 1.0f);
    } else {
        girl->addAnimation(kGirlTrack, "Ideal_Sad2_EB", false);
        scheduleOnce(&Phase1_makeTentView::girlSad2Loop, 1.0f);
    }
}

// Brings the girl back from the sad mood at the first touch. Clearing the track drops sad clips
// still in the queue, and the setup pose removes what they left on the skeleton before the idle
// loop starts.
void Phase1_makeTentView::wakeUp() {
    idleTicks = 0;
    girl->clearTracks();
    girl->setToSetupPose();
    girl->addAnimation(kGirlTrack, "Ideal", true);
    unschedule(&Phase1_makeTentView::girlSadAnimation);
    // Removing the timer before setting it again restarts its interval, so the next random mood
    // comes a full 3 s after the touch.
    unschedule(&Phase1_makeTentView::girlRandomAnimation);
    schedule(&Phase1_makeTentView::girlRandomAnimation, kRandomAnimationSeconds);
}

// Clearing the track lets the happy clip start at once instead of waiting behind queued ones. The
// random timer is restarted too, so that no other mood follows for 3 s.
void Phase1_makeTentView::girlCheers() {
    girl->clearTracks();
    girl->setToSetupPose();
    girlLooksHappy();
    scheduleOnce(&Phase1_makeTentView::girlBackToIdle, 1.0f);
    unschedule(&Phase1_makeTentView::girlRandomAnimation);
    schedule(&Phase1_makeTentView::girlRandomAnimation, kRandomAnimationSeconds);
}

// ---- colour popup and unrolling

void Phase1_makeTentView::openColourPopup() {
    step = kChooseColourStep;
    voice(2, 0.1f);
    // The backdrop must not react to touches meant for the popup; chooseColour turns it on again
    // and unlocks the panel menu.
    campBackdrop->setTouchEnabled(false);
    lockPanelMenu(true);
    colourPopup = addPopupLayer(kColourPopupZ);
    menu_layout::addSpriteXY(colourPopup, "p1_i_pad.png", {512, 384}, 3, 1, 0);
    menu_layout::addSpriteXY(colourPopup, "p1_popup_panel.png", {512, 384}, 1, 1, 0);
    for (int i = 0; i < 4; ++i)
        colourTents[i] = menu_layout::addSpriteXY(colourPopup, cf::format("p1_tent_%d.png", i + 1),
                                                  kColourTentPlaces[i], 1, 1, 0);
}

// `i` runs from 1 to 4 because it is also the number in the picture names; the arrays need i - 1.
void Phase1_makeTentView::chooseColour(int i) {
    const float s = uniformScale();
    lockPanelMenu(false);
    playEffect(kTapButton);
    colourIndex = i;
    prefetch({cf::format("p1_color_%d.png", i)});
    colourTents[i - 1]->runAction(
        cf::Sequence::create(cf::ScaleTo::create(0.2f, 0.9f * s), cf::ScaleTo::create(0.2f, s)));
    // The burst follows the tapped tent: the third one gives 205 + 200 * 2 = 605.
    particleLayer()->ResetParticle(false, designPoint(205.0f + 200.0f * static_cast<float>(i - 1), 330),
                                   0.2f);
    colourPopup->runAction(cf::Sequence::create(cf::DelayTime::create(0.5f), cf::ScaleTo::create(0.5f, 0)));
    campBackdrop->setTouchEnabled(true);
    step = 1;
    // The target needs 0.8 s to arrive from far away, while unrollStage runs after 0.5 s. The
    // rolled tent therefore exists by the time a tap can hit the target.
    tentTarget->runAction(cf::MoveTo::create(0.8f, designPoint(kFirstTapAt.x, kFirstTapAt.y)));
    scheduleOnce(&Phase1_makeTentView::unrollStage, 0.5f);
}

// Builds all the tent's later pieces at once, hidden or at scale 0, so that later stages only have
// to show or grow them. It runs as the colour popup begins to shrink.
void Phase1_makeTentView::unrollStage() {
    voice(8, 0.1f);
    // An invisible touch area: step 3 tests a tap against it, and the lifting stages test drags
    // and stretch it as the tent rises.
    tentDummy = menu_layout::addSpriteXY(this, "p1_tent_dummy_img.png", {512, 250}, 1, 1, kTentDummyZ);
    tentDummy->setVisible(false);
    rolledTent =
        menu_layout::addSpriteXY(this, cf::format("p1_cl%d_tent_1.png", colourIndex), {512, 300}, 1, 1, 0);
    standingTent = menu_layout::addSpriteXY(this, cf::format("p1_cl%d_make_tent_1.png", colourIndex),
                                            {512, 400}, 1, 1, 0);
    standingTent->setVisible(false);
    closedBedding = menu_layout::addSpriteXY(this, cf::format("p1_matteress_close_color_%d.png", colourIndex),
                                             kBeddingHome, 1, 1, kClosedBeddingZ);
    closedBedding->setVisible(false);
    openBedding = menu_layout::addSpriteXY(this, cf::format("p1_matteress_color_%d.png", colourIndex),
                                           {508, 275}, 1, 1, 0);
    openBedding->setScale(0);
    openBedding->setVisible(false);
    tentFlag = menu_layout::addSpriteXY(this, "p1_flag.png", {730, 150}, 1, 1, kTentFlagZ);
    // The anchor at the foot makes the flag grow upwards from where it stands.
    tentFlag->setAnchorPoint({0.5f, 0});
    tentFlag->setScale(0);
    hints->RoundHint(kFirstTapAt, 0.1f);
}

// ---- the tent cloth panel

void Phase1_makeTentView::buildClothPanel() {
    // Puts everything the handle, nail and hammer stages need on the panel in one go. Only the
    // first handle is within reach; the rest wait at kFarAway until the item before them is in
    // place, which fixes the order of work.
    const GameState& st = state();
    voice(4, 0.1f);
    clothPanel = addPopupLayer(kClothPanelZ);
    if (st.isIphone5 || st.isIphone) {
        cf::Sprite* ground = cf::Sprite::create("p1_make_tent_iphone_5.jpg");
        ground->setPosition(designPoint(512, 384));
        clothPanel->addChild(ground, 0);
    } else {
        menu_layout::addSpriteXY(clothPanel, "p1_make_tent_i_pad.png", {512, 384}, 1, 1, 0);
    }
    campBackdrop->setTouchEnabled(false);
    menu_layout::addSpriteXY(clothPanel, cf::format("p1_color_%d.png", colourIndex), {512, 384}, 1, 1, 0);

    const float s = uniformScale();
    for (int k = 0; k < kCorners; ++k) {
        cf::Sprite* handle = menu_layout::addSpriteXY(clothPanel, "p1_handle_1.png", {0, 0}, 1, 1, kHandleZ);
        handle->setPosition(k == 0 ? designPoint(kItemHome.x, kItemHome.y) : kFarAway);
        handle->setRotation(kHandleRotation);
        handle->runAction(cf::RepeatForever::create(pulse(s)));
        handles[k] = handle;

        const FoldSpec& fold = kFolds[k];
        folds[k] = menu_layout::addSpriteXY(clothPanel, cf::format(fold.pattern, colourIndex), fold.at, 1, 1,
                                            kFoldZ);
        // The anchor is set while the scale is still 0, so the shift it causes is not seen.
        folds[k]->setAnchorPoint(fold.anchor);
        folds[k]->setFlipX(fold.mirrored);
        folds[k]->setScale(0);

        cf::Sprite* nail = menu_layout::addSpriteXY(clothPanel, "p1_nail_1.png", {0, 0}, 1, 1, kNailZ);
        nail->setPosition(kFarAway);
        nail->setAnchorPoint({0, 0});
        nail->setRotation(kHandleRotation);
        nail->runAction(cf::RepeatForever::create(pulse(s)));
        nails[k] = nail;

        // The targets belong to the level and not to the panel. Their boxes can still be compared
        // with those of handles and nails because the open panel shares the level's coordinates.
        cornerTargets[k] =
            menu_layout::addSpriteXY(this, "p1_intersect_img.png", kCornerPlaces[k], 1, 1, kCornerTargetZ);
        cornerTargets[k]->setVisible(false);
    }
    hammer = menu_layout::addSpriteXY(clothPanel, "p1_hammer.png", {0, 0}, 1, 1, kHammerZ);
    hammer->setPosition(kFarAway);
    // The hammer turns about the end of its handle, which gives the blows their swing.
    hammer->setAnchorPoint({0.5f, 0});
    hammer->runAction(cf::RepeatForever::create(pulse(s)));
}

// Moves from the even waiting step to the odd dragging step, which lets moved carry the item and
// ended drop it. The endless pulse has to stop before the bounce, as both change the scale.
void Phase1_makeTentView::grabItem(cf::Sprite* item, cf::Vec2 ringAt) {
    playEffect(kTapButton);
    ++step;
    hints->RoundHint(ringAt, 0.1f);
    item->stopAllActions();
    item->runAction(bounce(uniformScale()));
}

// Undoes grabItem: the step goes back to even, so the same item can be grabbed again, and its
// pulse starts afresh once it is home.
void Phase1_makeTentView::dropItemBack(cf::Sprite* item, cf::Vec2 home) {
    item->runAction(cf::Sequence::create(cf::MoveTo::create(0.2f, designPoint(home.x, home.y)),
                                         cf::Repeat::create(pulse(uniformScale()), kLongPulse)));
    --step;
    hints->HideRoundHint();
}

void Phase1_makeTentView::placeHandle(int k) {
    const HandleRun& run = kHandleRuns[k];
    // The fourth handle also moves left by a tenth of I5_Width, so its `finalAt` in the table is
    // not used.
    const cf::Vec2 last =
        k == 3 ? cf::Vec2(760 * factorX() - static_cast<float>(state().I5_Width / 10), 185 * factorY())
               : designPoint(run.finalAt.x, run.finalAt.y);
    showPanel();
    after(1.0f, [] { playEffect("handle drag.mp3"); });
    cf::Sprite* handle = handles[k];
    handle->setZOrder(0);
    hints->HideRoundHint();
    // Stops the bounce from the grab before the placing run begins.
    handle->stopAllActions();
    // The handle reaches its outer place after 0.5 s, waits until 1.5 s and is in the loop at 1.7
    // s. The drag sound at 1.0 s, the fold at 1.5 s and the burst at 2.4 s are timed to this run.
    handle->runAction(cf::Sequence::create(
        cf::Spawn::create(cf::MoveTo::create(0.5f, designPoint(run.firstAt.x, run.firstAt.y)),
                          cf::RotateTo::create(0.5f, run.rotation), cf::FlipX::create(run.flipX),
                          cf::FlipY::create(run.flipY)),
        cf::DelayTime::create(1.0f), cf::MoveTo::create(0.2f, last)));
    folds[k]->runAction(
        cf::Sequence::create(cf::DelayTime::create(1.5f), cf::ScaleTo::create(0.3f, factorX(), factorY())));
    // The fourth handle hands over to the first nail. The new item arrives only after 2.6 s, so
    // although `step` already allows the next grab, there is nothing within reach until then.
    cf::Sprite* next = k < kCorners - 1 ? handles[k + 1] : nails[0];
    next->runAction(cf::Sequence::create(cf::DelayTime::create(2.5f),
                                         cf::MoveTo::create(0.1f, designPoint(kItemHome.x, kItemHome.y))));
    particleLayer()->ResetParticle(false, designPoint(run.burstAt.x, run.burstAt.y), 2.4f);
    // Even again, so the rest of this drag no longer moves the handle and lifting the finger does
    // not send it home. Handle 3 (k = 2) gives kFirstHandleStep + 6.
    step = kFirstHandleStep + 2 * (k + 1);
    if (k == 3) {
        voice(5, 2.7f);
        // All four handles are in, so the same targets can now be used for the nails.
        for (int i = 0; i < kCorners; ++i)
            cornerTargets[i]->setPosition(designPoint(kNailSpots[i].x, kNailSpots[i].y));
        return;
    }
    wellDone(2.6f);
    if (k == 0) {
        // The girl moves to her place beside the tent while the panel at 2 is still drawn in front
        // of her. At 1 she stands above the tent pictures, which are at 0.
        clothPanel->setZOrder(2);
        girl->setPosition(designPoint(312, 154));
        girl->setZOrder(1);
    }
}

void Phase1_makeTentView::placeNail(int k) {
    const GameState& st = state();
    const float fx = factorX(), fy = factorY();
    const bool small = st.isIphone != 0;
    const int i5 = st.I5_Width;
    // The shifts use whole-number division and point towards the middle: added on the left,
    // subtracted on the right. They must match those in strikeSequence, or the hammer would miss
    // the nails on wide screens.
    const cf::Vec2 finals[kCorners] = {
        {152 * fx + static_cast<float>(i5 / 7), (small ? 107.0f : 112.0f) * fy},
        {(small ? 158.0f : 152.0f) * fx + static_cast<float>(i5 / 5), 632 * fy},
        {(small ? 826.0f : 830.0f) * fx - static_cast<float>(i5 / 5), 612 * fy},
        {(small ? 806.0f : 810.0f) * fx - static_cast<float>(i5 / 7), 102 * fy},
    };
    // Mirroring per nail: both ways, horizontally, none, vertically only.
    const bool flipX[kCorners] = {true, true, false, false};
    const bool flipY[kCorners] = {true, false, false, true};

    showPanel();
    playEffect("nail put in handle hole.mp3");
    cf::Sprite* nail = nails[k];
    nail->stopAllActions();
    nail->setFlipX(flipX[k]);
    nail->setFlipY(flipY[k]);
    nail->runAction(cf::Spawn::create(cf::MoveTo::create(0.2f, finals[k]), cf::RotateTo::create(0.2f, 0)));
    hints->HideRoundHint();
    particleLayer()->ResetParticle(false, designPoint(kNailSpots[k].x, kNailSpots[k].y), 0.4f);
    // The last nail brings the hammer in, which has a home of its own.
    cf::Sprite* next = k < kCorners - 1 ? nails[k + 1] : hammer;
    const cf::Vec2 home = k < kCorners - 1 ? kItemHome : kHammerHome;
    next->runAction(cf::Sequence::create(cf::DelayTime::create(0.5f),
                                         cf::MoveTo::create(0.1f, designPoint(home.x, home.y))));
    step = kFirstNailStep + 2 * (k + 1);
    if (k == 3)
        voice(6, 0.7f);
    else
        wellDone(0.6f);
}

// Touches are off while the hammer swings, so the child cannot grab it in the middle of a strike.
void Phase1_makeTentView::strikeNail(int k) {
    showPanel();
    if (randomValue() & 1u) voice(7, 0.2f);
    setTouchEnabled(false);
    const bool last = k == kCorners - 1;
    // The last strike keeps the touches off until the standing tent is shown.
    scheduleOnce(&Phase1_makeTentView::touchesOnAgain, last ? 3.6f : kStrikeLock);
    hammer->stopAllActions();
    hammer->runAction(strikeSequence(k, state().I5_Width));
    hints->HideRoundHint();
    particleLayer()->ResetParticle(false, designPoint(kNailSpots[k].x, kNailSpots[k].y), 2.5f);
    ++step;
    cf::Sprite* nail = nails[k];
    // The bent-in picture appears at 1.7 s, together with the second blow on nails 2 and 3 and 0.1
    // s before it on nails 1 and 4. The pointer stays good because the panel is only shrunk, not
    // removed.
    after(1.7f, [nail] { nail->setTexture("p1_nail_2.png"); });
    if (!last) return;

    // The panel is gone at 3.5 s, just before touches return at 3.6 s. The tent pictures are
    // swapped at once because the panel still hides the change.
    clothPanel->runAction(
        cf::Sequence::create(cf::DelayTime::create(3.0f),
                             cf::Spawn::create(cf::EaseExponentialInOut::create(cf::ScaleTo::create(0.5f, 0)),
                                               cf::RotateBy::create(0.5f, 360))));
    campBackdrop->setTouchEnabled(true);
    tentTarget->stopAllActions();
    tentTarget->setPosition(designPoint(kStandingTentTargetAt.x, kStandingTentTargetAt.y));
    rolledTent->setVisible(false);
    standingTent->setVisible(true);
    voice((randomValue() & 1u) ? 19 : 18, 3.0f);
    hints->OneWayHintAnimation(3.5f, 512, 225, 512, 325, kHintRepeats, 3);
}

void Phase1_makeTentView::touchesOnAgain() {
    setTouchEnabled(true);
}

// ---- lifting the tent and the bedding

void Phase1_makeTentView::liftTent() {
    // Raises the tent by one picture per call: 2, 3 and then 4, worked out from `step`. For that
    // reason `step` may only be raised at the very end.
    const float s = uniformScale();
    showPanel();
    playEffect("tent Up.mp3");
    standingTent->setTexture(cf::format("p1_cl%d_make_tent_%d.png", colourIndex, step - kFirstLiftStep + 2));
    // The finger is usually still inside the touch area, so without this 0.4 s break the next move
    // event would lift the tent again and one drag would run through the stages.
    setTouchEnabled(false);
    scheduleOnce(&Phase1_makeTentView::touchesOnAgain, 0.4f);
    hints->HideHint();
    const float burstY = step == kFirstLiftStep + 2 ? 220.0f : 225.0f;
    particleLayer()->ResetParticle(false, designPoint(512, burstY), 0.1f);
    switch (step) {
        case kFirstLiftStep:
            hints->OneWayHintAnimation(4.0f, 512, 225, 512, 350, kHintRepeats, 3);
            wellDone(0.2f);
            // The touch area grows with the tent: its centre goes from 250 to 300 here and to 400
            // with the next lift.
            tentDummy->setPositionY(tentDummy->getPositionY() + 50 * factorY());
            tentDummy->setScaleY(3.5f * factorY());
            break;
        case kFirstLiftStep + 1:
            hints->OneWayHintAnimation(4.0f, 512, 225, 512, 450, kHintRepeats, 3);
            wellDone(0.2f);
            tentDummy->setPositionY(tentDummy->getPositionY() + 100 * factorY());
            tentDummy->setScaleY(5.5f * factorY());
            break;
        default:
            // After the third lift the tent stands at full height, and the bedding appears at its
            // home.
            closedBedding->setVisible(true);
            closedBedding->runAction(cf::RepeatForever::create(pulse(s)));
            voice(9, 0.2f);
            girlCheers();
            break;
    }
    ++step;
}

void Phase1_makeTentView::bringBedding() {
    const float s = uniformScale();
    showPanel();
    playEffect("bad put in tent.mp3");
    hints->HideRoundHint();
    closedBedding->stopAllActions();
    // The closed bedding fades out as it slides into the tent while the open one grows in the same
    // 0.2 s, so one seems to turn into the other.
    closedBedding->runAction(
        cf::Spawn::create(cf::MoveTo::create(0.2f, designPoint(512, 275)), cf::FadeTo::create(0.2f, 0)));
    openBedding->setVisible(true);
    openBedding->runAction(cf::ScaleTo::create(0.2f, factorX(), factorY()));
    tentFlag->runAction(
        cf::Sequence::create(cf::ScaleTo::create(0.5f, s), cf::Repeat::create(pulse(s), kEndlessPulse)));
    voice(11, 0.6f);
    // Set while the finger is still down, so that lifting it does not send the bedding home.
    step = kFlagStep;
    particleLayer()->ResetParticle(false, designPoint(512, 250), 0.1f);
}

// ---- touches

void Phase1_makeTentView::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // This has to be checked on the first contact, because the move and end events that follow set
    // the counter to 0.
    if (idleTicks > kSadTick - 1) wakeUp();
    began(touchPoint);
}

void Phase1_makeTentView::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    idleTicks = 0;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("posx== %3.0f and posy== %3.0f", touchPoint.x, touchPoint.y));
    moved(touchPoint, touches);
}

void Phase1_makeTentView::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    idleTicks = 0;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    showPanel();
    ended(touchPoint);
}

// Starts a grab, opens the flag panel or finishes the level. Halving the distance from a stage's
// first step gives the item's index: kFirstNailStep + 4 is nail index 2. Only that item is tested,
// so the others cannot be taken out of turn.
void Phase1_makeTentView::began(cf::Vec2 p) {
    if (step >= kFirstHandleStep && step < kFirstNailStep && step % 2 == 0) {
        const int k = (step - kFirstHandleStep) / 2;
        if (handles[k]->boundingBox().containsPoint(p)) grabItem(handles[k], kCornerPlaces[k]);
        return;
    }
    if (step >= kFirstNailStep && step < kFirstHammerStep && step % 2 == 0) {
        const int k = (step - kFirstNailStep) / 2;
        if (nails[k]->boundingBox().containsPoint(p)) grabItem(nails[k], kNailSpots[k]);
        return;
    }
    if (step >= kFirstHammerStep && step < kFirstLiftStep && step % 2 == 0) {
        const int k = (step - kFirstHammerStep) / 2;
        if (hammer->boundingBox().containsPoint(p)) grabItem(hammer, kNailSpots[k]);
        return;
    }
    if (step == kBeddingStep && closedBedding->boundingBox().containsPoint(p)) {
        playEffect(kTapButton);
        hints->RoundHint({512, 250}, 0.1f);
        step = kBeddingStep + 1;
        closedBedding->stopAllActions();
        closedBedding->runAction(bounce(uniformScale()));
        return;
    }
    if (step == kFlagStep && tentFlag->boundingBox().containsPoint(p)) {
        voice(10, 0.1f);
        playEffect("open flag popUp window.mp3");
        // The panel is built before the step changes, because kPaintingStep makes the next touch
        // test its done button.
        openPaintingPanel();
        step = kPaintingStep;
        return;
    }
    if (step == kPaintingStep && doneButton->boundingBox().containsPoint(p)) complete();
}

void Phase1_makeTentView::moved(cf::Vec2 p, const cf::TouchSet& touches) {
    const float fy = factorY();
    // An odd step means the item is in the hand. The halving drops the remainder, so
    // kFirstHandleStep + 5 is still handle index 2.
    if (step >= kFirstHandleStep + 1 && step < kFirstNailStep && step % 2 == 1) {
        const int k = (step - kFirstHandleStep) / 2;
        hidePanel();
        // The handle hangs above the finger so that it stays visible. It is the handle's box, not
        // the finger, that has to meet the target.
        handles[k]->setPosition(p.x, p.y + kHandleLift * fy);
        // Placing happens during the drag, as soon as the boxes touch, without waiting for the
        // finger to lift.
        if (handles[k]->boundingBox().intersectsRect(cornerTargets[k]->boundingBox())) placeHandle(k);
    } else if (step >= kFirstNailStep + 1 && step < kFirstHammerStep && step % 2 == 1) {
        const int k = (step - kFirstNailStep) / 2;
        hidePanel();
        nails[k]->setPosition(p.x, p.y + kNailLift * fy);
        if (nails[k]->boundingBox().intersectsRect(cornerTargets[k]->boundingBox())) placeNail(k);
    } else if (step >= kFirstHammerStep + 1 && step < kFirstLiftStep && step % 2 == 1) {
        const int k = (step - kFirstHammerStep) / 2;
        hidePanel();
        hammer->setPosition(p.x, p.y + kHammerLift * fy);
        if (hammer->boundingBox().intersectsRect(nails[k]->boundingBox())) strikeNail(k);
    } else if (step >= kFirstLiftStep && step < kBeddingStep) {
        hidePanel();
        if (tentDummy->boundingBox().containsPoint(p)) liftTent();
    } else if (step == kBeddingStep + 1) {
        hidePanel();
        closedBedding->setPosition(p);
        if (closedBedding->boundingBox().intersectsRect(tentTarget->boundingBox())) bringBedding();
    }
    // Outside the chain above, because painting depends on its own flag, which openPaintingPanel
    // sets. The raw touches go along because a stroke also needs the previous location.
    if (paintingOn) paintStroke(touches, p);
}

// Handles plain taps in the early stages and, later, items let go before they reached their
// target. An item already placed has left its odd step, so it is not sent back.
void Phase1_makeTentView::ended(cf::Vec2 p) {
    switch (step) {
        case kChooseColourStep:
            for (int i = 1; i <= 4; ++i)
                if (colourTents[i - 1]->boundingBox().containsPoint(p)) chooseColour(i);
            return;
        case 1:
            if (!tentTarget->boundingBox().containsPoint(p)) return;
            playEffect(kTapButton);
            rolledTent->runAction(unrollTo(colourIndex, 2));
            particleLayer()->ResetParticle(false, designPoint(kSecondTapAt.x, kSecondTapAt.y), 0.4f);
            // The slide to the first place may still be running and would pull the target away
            // from its new one.
            tentTarget->stopAllActions();
            tentTarget->setPosition(designPoint(kSecondTapAt.x, kSecondTapAt.y));
            hints->HideRoundHint();
            hints->RoundHint(kSecondTapAt, 0.5f);
            step = 2;
            return;
        case 2:
            if (!tentTarget->boundingBox().containsPoint(p)) return;
            playEffect(kTapButton);
            rolledTent->runAction(
                cf::Sequence::create(unrollTo(colourIndex, 3), cf::DelayTime::create(0.5f),
                                     cf::Repeat::create(pulse(uniformScale()), kRolledTentPulse)));
            particleLayer()->ResetParticle(false, designPoint(kSecondTapAt.x, kSecondTapAt.y), 0.4f);
            hints->HideRoundHint();
            girlCheers();
            step = 3;
            voice(3, 0.1f);
            return;
        case 3:
            if (!tentDummy->boundingBox().containsPoint(p)) return;
            playEffect(kTapButton);
            buildClothPanel();
            // Set only after buildClothPanel has made the handles, since began looks at the first
            // one from the next touch on.
            step = kFirstHandleStep;
            return;
        // The finger was lifted before the bedding reached the tent, so it goes home and can be
        // grabbed again.
        case kBeddingStep + 1:
            hints->HideRoundHint();
            closedBedding->stopAllActions();
            closedBedding->runAction(
                cf::Sequence::create(cf::MoveTo::create(0.2f, designPoint(kBeddingHome.x, kBeddingHome.y)),
                                     cf::Repeat::create(pulse(uniformScale()), kEndlessPulse)));
            step = kBeddingStep;
            return;
        default:
            break;
    }
    if (step > kFirstHandleStep && step < kFirstNailStep && step % 2 == 1)
        dropItemBack(handles[(step - kFirstHandleStep) / 2], kItemHome);
    else if (step > kFirstNailStep && step < kFirstHammerStep && step % 2 == 1)
        dropItemBack(nails[(step - kFirstNailStep) / 2], kItemHome);
    else if (step > kFirstHammerStep && step < kFirstLiftStep && step % 2 == 1)
        dropItemBack(hammer, kHammerHome);
    // Arms the cheer for the next stroke: paintStroke clears the flag when it cheers, so each
    // stroke over the flag is praised at most once.
    if (step == kPaintingStep) strokeCheerPending = true;
}
