#include "game/levels/Phase13_Boat_rides.h"

#include <string>
#include <vector>

#include "game/app/App.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;

namespace {

// z-orders in the scene layer.
constexpr int kRiverZ = 0;
constexpr int kBoatZ = 5;
constexpr int kControlsZ = 6;
constexpr int kParticleLayerZ = 1000;
// z-orders inside the boat, a strip and the controls layer.
constexpr int kWakeZ = -1;
constexpr int kStoneZ = 1;
constexpr int kArrowZ = 2;
constexpr int kBarFrameZ = 2;
constexpr int kBarFillZ = 5;

constexpr float kBoatTapSeconds = 0.2f;
/// The hit box's height above the boat's new height after a step up and after a step down.
constexpr float kHitBoxAboveAfterUp = 140;
constexpr float kHitBoxAboveAfterDown = 150;
/// The hit box's place before the first tap (it starts 30 further right than it goes with the boat).
constexpr cf::Vec2 kHitBoxStart{512, 270};
constexpr float kArrowX = 950;
constexpr float kUpArrowY = 280;
constexpr float kDownArrowY = 180;
constexpr cf::Vec2 kBarAt{80, 500};
constexpr cf::Vec2 kFinishBurstAt{750, 430};
/// Where a wrapped strip's stone waits for its lane (it gets one in the same frame).
constexpr cf::Vec2 kWrappedStone{100000, 100000};
constexpr float kFinishBurstDelay = 0.5f;
constexpr float kLeaveDelay = 5.0f;
constexpr float kFailPopupDelay = 0.5f;
constexpr float kReplayDelay = 0.5f;
constexpr float kCrashJumpSeconds = 0.5f;
constexpr float kCrashJumpHeight = 160;  // not scaled to the design space
constexpr float kSoundDelay = 0.1f;
constexpr uint8_t kFullOpacity = 255;
constexpr uint8_t kOverlayLowOpacity = 50;
constexpr float kOverlayFadeSeconds = 0.2f;
constexpr float kWakeFrameSeconds = 0.3f;
constexpr int kWakeFrames = 8;

/// The voice lines by `voiceKind` (0, 3 and 4 name none).
const char* voiceFile(int32_t kind) {
    switch (kind) {
        case 1:
            return "it's timje for kaya king let's enjoy.mp3";
        case 2:
            return "let's enjoy it's timje for kaya king.mp3";
        case 5:
            return "going great .mp3";
        case 6:
            return "doing good .mp3";
        case 7:
            return "keep going .mp3";
        case 8:
            return "nice 1 .mp3";
        default:
            return nullptr;
    }
}

cf::AudioEngine* audio() {
    App* app = App::current();
    return app ? &app->audio() : nullptr;
}

}  // namespace

bool Phase13_Boat_rides::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    set_background();
    finishBurstArmed = 1;

    // The gear stands in the top-right corner, further right on wide phones.
    GameState& st = state();
    SettingPanel* panel = attachSettingPanel(st.btn_boatSettingPannel, kPanelZ);
    panel->setPosition(880 * factorX() + 3.0f * static_cast<float>(st.I5_Width), 0);

    addParticleLayer(kParticleLayerZ);

    scheduleUpdate();
    // One interval for the whole ride, drawn once: between 5 and 8 s.
    const float cheerEvery = 5.0f + 3.0f * static_cast<float>(randomValue()) / 4294967295.0f;
    schedule(&Phase13_Boat_rides::rand_appri_sound, cheerEvery);
    return true;
}

void Phase13_Boat_rides::set_background() {
    const GameState& st = state();
    const float s = uniformScale();
    const float shiftX = static_cast<float>(st.I5_Width);

    boatEffectKind = 1;
    scheduleOnce(&Phase13_Boat_rides::sfxSound, kSoundDelay);
    voiceKind = (randomValue() & 1u) ? 2 : 1;
    scheduleOnce(&Phase13_Boat_rides::audioSound, kSoundDelay);

    boat = cf::SkeletonNode::createWithFile("phase_13.json", "phase_13.atlas", 1.0f);
    boat->setPosition(kBoatStart.x * factorX() + shiftX, kBoatStart.y * factorY());
    boat->setScale(s);
    boat->setAnimation(1, "run", true);
    boat->setSlotsToSetupPose();
    boat->setTimeScale(1);
    boat->setDebugBonesEnabled(false);
    addChild(boat, kBoatZ);

    // The wake behind the boat, in boat units.
    boatWake = cf::Sprite::create("p13_water_anim1.png");
    boatWake->setPosition(10, 100);
    boatWake->setScale(s);
    std::vector<std::string> frames;
    for (int i = 1; i <= kWakeFrames; ++i) frames.push_back(cf::format("p13_water_anim%d.png", i));
    if (cf::Animate* wake = cf::Animate::create(cf::Animation::create(frames, kWakeFrameSeconds)))
        boatWake->runAction(cf::RepeatForever::create(wake));
    boat->addChild(boatWake, kWakeZ);

    boatHitBox = cf::Sprite::create("p12_character_intersect.png");
    boatHitBox->setPosition(kHitBoxStart.x * factorX() + shiftX, kHitBoxStart.y * factorY());
    boatHitBox->setScale(s);
    boatHitBox->setVisible(false);
    addChild(boatHitBox, kBoatZ);

    stripA = buildStrip(-shiftX, stoneA);
    stripB = buildStrip(kStripWidth * factorX() - shiftX, stoneB);
    // The first obstacle: the stone of one strip, chosen by a random bit.
    cf::Sprite* first = (randomValue() & 1u) ? stoneB : stoneA;
    first->setPosition(kFirstObstacle);

    buildControls();
}

cf::LayerColor* Phase13_Boat_rides::buildStrip(float x, cf::Sprite*& stone) {
    cf::LayerColor* strip = cf::LayerColor::create({0, 0, 0, 0}, kStripWidth * factorX(), 768 * factorY());
    strip->setPosition(x, 0);
    addChild(strip, kRiverZ);

    for (float halfX : {512.0f, 1536.0f})
        menu_layout::addSpriteXY(strip, "p12_water_ipad.png", {halfX, 384}, 1, 1, 0);
    for (float halfX : {512.0f, 1536.0f}) {
        cf::Sprite* overlay =
            menu_layout::addSpriteXY(strip, "p12_water-ani_ipad.png", {halfX, 384}, 1, 1, 0);
        overlay->runAction(cf::RepeatForever::create(
            cf::Sequence::create(cf::FadeTo::create(kOverlayFadeSeconds, kOverlayLowOpacity),
                                 cf::FadeTo::create(kOverlayFadeSeconds, kFullOpacity))));
    }
    menu_layout::addSpriteXY(strip, "p13_i-pad.png", {512, 384}, 1, 1, 0);
    cf::Sprite* mirrored = menu_layout::addSpriteXY(strip, "p13_i-pad.png", {1536, 384}, 1, 1, 0);
    mirrored->setFlipX(true);

    stone = cf::Sprite::create("p12_stone.png");
    stone->setPosition(kStoneParking);
    stone->setScale(uniformScale());
    strip->addChild(stone, kStoneZ);
    return strip;
}

void Phase13_Boat_rides::buildControls() {
    const GameState& st = state();
    const float s = uniformScale();
    const bool smallPhone = st.isIphone || st.isIphone5;
    const float arrowScale = smallPhone ? s : 0.8f * s;
    const float arrowX = kArrowX * factorX() + 2.0f * static_cast<float>(st.I5_Width);

    controls = cf::Layer::create();
    controls->setPosition(0, 0);
    addChild(controls, kControlsZ);

    upArrow = cf::Sprite::create("common_up.png");
    upArrow->setPosition(arrowX, kUpArrowY * factorY());
    upArrow->setScale(arrowScale);
    controls->addChild(upArrow, kArrowZ);

    downArrow = cf::Sprite::create("common_up.png");
    downArrow->setFlipY(true);
    downArrow->setPosition(arrowX, kDownArrowY * factorY());
    downArrow->setScale(arrowScale);
    controls->addChild(downArrow, kArrowZ);

    progressFrame = cf::Sprite::create("common_progress-bar.png");
    progressFrame->setPosition(kBarAt);
    progressFrame->setScale(s);
    controls->addChild(progressFrame, kBarFrameZ);

    progressTimer = cf::ProgressTimer::create(cf::Sprite::create("common_progress-bar-in.png"));
    progressTimer->setType(cf::ProgressTimer::Type::Bar);
    progressTimer->setBarChangeRate({0, 1});  // fills upwards
    progressTimer->setMidpoint({1, 0});
    progressTimer->setPercentage(0);
    progressTimer->setPosition(kBarAt);
    progressTimer->setScale(s);
    progressTimer->setOpacity(kFullOpacity);
    controls->addChild(progressTimer, kBarFillZ);
}

// ---- sounds

void Phase13_Boat_rides::audioSound() {
    const char* file = voiceFile(voiceKind);
    if (!file) return;
    cf::AudioEngine* a = audio();
    if (!a) return;
    a->stopEffect(voiceId);
    voiceId = a->playEffect(file, false);
    voiceKind = 0;
}

void Phase13_Boat_rides::sfxSound() {
    if (boatEffectKind != 1) return;
    cf::AudioEngine* a = audio();
    if (!a) return;
    a->stopEffect(boatEffectId);
    boatEffectId = a->playEffect("boat sound1.mp3", true);
    boatEffectKind = 0;
}

void Phase13_Boat_rides::rand_appri_sound() {
    voiceKind = 5 + static_cast<int32_t>(randomValue() % 4);
    scheduleOnce(&Phase13_Boat_rides::audioSound, kSoundDelay);
}

// ---- the ride

void Phase13_Boat_rides::update(float dt) {
    (void)dt;
    move_background();
}

cf::Rect Phase13_Boat_rides::stoneRectOf(const cf::LayerColor* strip, const cf::Sprite* stone) const {
    // Through the strip and the scene layer: the rectangle's lower-left corner is the stone's centre.
    cf::Vec2 origin = strip->convertToWorldSpace(stone->getPosition());
    if (state().isIphone5) origin.x -= static_cast<float>(state().I5_Width);
    return cf::Rect(origin, cf::Size(kStoneRect.width * factorX(), kStoneRect.height * factorY()));
}

void Phase13_Boat_rides::wrapStrip(cf::LayerColor* strip, cf::Sprite* stone, int32_t& lane) {
    if (strip->getPositionX() >= kWrapX * factorX()) return;
    stone->setPosition(kWrappedStone);
    strip->setPositionX(kStripWidth * factorX());
    lane = 1 + static_cast<int32_t>(randomValue() % 3);
}

void Phase13_Boat_rides::move_background() {
    // 1. Where the stones stand now (before this frame's scrolling): the crash test below uses these.
    stoneRect_[0] = stoneRectOf(stripA, stoneA);
    stoneRect_[1] = stoneRectOf(stripB, stoneB);

    // 2. A strip that has left the screen goes behind the other one, with a stone in a new lane.
    wrapStrip(stripA, stoneA, laneA);
    wrapStrip(stripB, stoneB, laneB);

    // 3. The river runs and the bar fills while the ride goes on.
    if (rideStopped == 0) {
        const float dx = kScrollPerFrame * factorX();
        stripA->setPositionX(stripA->getPositionX() - dx);
        stripB->setPositionX(stripB->getPositionX() - dx);
        progressTimer->setPercentage(progressTimer->getPercentage() + kProgressPerFrame);
    }

    // 4. A full bar ends the ride once.
    if (progressTimer->getPercentage() >= 100 && finishBurstArmed == 1) finishRide();

    // 5. Stones stand in their lanes.
    if (laneA != 0) stoneA->setPosition(kStoneX, kLaneHeight[laneA]);
    if (laneB != 0) stoneB->setPosition(kStoneX, kLaneHeight[laneB]);

    // 6. A stone touching the boat's hit box ends the ride.
    if (crashChecksOff == 0) {
        const cf::Rect hit = boatHitBox->boundingBox();
        if (stoneRect_[0].intersectsRect(hit) || stoneRect_[1].intersectsRect(hit)) crash();
    }
}

void Phase13_Boat_rides::startCompletionBurst(float burstDelay) {
    if (ParticleSetup* particles = particleLayer())
        particles->ResetParticle(true, kFinishBurstAt, burstDelay);
}

void Phase13_Boat_rides::finishRide() {
    finishBurstArmed = 0;
    rideStopped = 1;
    crashChecksOff = 1;
    // Burst at (750, 430) 0.5 s from now, panel hidden, unlock write (11), touches off, level list in 5.0 s.
    Completion how;
    how.navigateDelay = kLeaveDelay;
    how.burstDelay = kFinishBurstDelay;
    completeLevel(how);
}

void Phase13_Boat_rides::crash() {
    stopAllEffects();
    playEffect("blast boat.mp3");
    boat->runAction(cf::JumpBy::create(kCrashJumpSeconds, {0, 0}, kCrashJumpHeight, 1));
    rideStopped = 1;
    unschedule(&Phase13_Boat_rides::rand_appri_sound);
    crashChecksOff = 1;
    scheduleOnce(&Phase13_Boat_rides::set_fail_level, kFailPopupDelay);
}

void Phase13_Boat_rides::set_fail_level() {
    // Built now, at full size at once; every x shifted for wide phones. The settings panel stays usable.
    FailPopupStyle popup;
    popup.buildOnCreation = false;
    popup.zoomIn = false;
    popup.xShift = static_cast<float>(state().I5_Width);
    popup.localizeLabel = false;
    popup.buttonSound = "object tap.mp3";
    popup.menuScalesDown = true;
    popup.menuFade = 1.0f;
    popup.replayScalesDown = true;
    popup.replayDelay = kReplayDelay;
    popup.replayFade = 0;
    setupFailPopup(popup);
    showFailPopup();
}

void Phase13_Boat_rides::navigate_levelScreen() {
    stopAllEffects();
    LevelFrame::navigate_levelScreen();
}

// ---- touches

void Phase13_Boat_rides::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = convertToNodeSpace(touches.front()->getLocation());
    const float fx = factorX();
    const float fy = factorY();
    const float boatX = kBoatStart.x * fx + static_cast<float>(state().I5_Width);
    cf::Log::debug(cf::format("boat y=%f", boat->getPositionY()));

    float y = boat->getPositionY();
    if (y <= kUpLimit * fy && upArrow->boundingBox().containsPoint(p)) {
        boat->runAction(cf::MoveTo::create(kBoatTapSeconds, {boatX, y + kStep * fy}));
        boatHitBox->runAction(
            cf::MoveTo::create(kBoatTapSeconds, {boatX, y + (kStep + kHitBoxAboveAfterUp) * fy}));
        if (upArrow->getOpacity() == kFullOpacity) playEffect("tap button.mp3");
    }
    y = boat->getPositionY();
    if (y >= kDownLimit * fy && downArrow->boundingBox().containsPoint(p)) {
        boat->runAction(cf::MoveTo::create(kBoatTapSeconds, {boatX, y - kStep * fy}));
        boatHitBox->runAction(
            cf::MoveTo::create(kBoatTapSeconds, {boatX, y + (kHitBoxAboveAfterDown - kStep) * fy}));
        if (downArrow->getOpacity() == kFullOpacity) playEffect("tap button.mp3");
    }
}
