/*
 * Runs the ride from one frame step, move_background, which scrolls two strips that take turns as
 * the river, carries an obstacle along on them and tests its box against an invisible hit box
 * beside the rider. Touch handlers only move the knob, rider and hit box or start a jump; timed
 * callbacks later undo what they switched off. The frame step and the callbacks share rideStopped,
 * crashChecksOff and laneReady. Sounds go through one pending number per channel: set voiceKind or
 * boatEffectKind first, then schedule audioSound or sfxSound, which reads the number when it
 * fires. set_background must run before the frame step is scheduled, since that step uses its
 * nodes unchecked.
 */
#include "game/levels/Phase12_rides_on_Water.h"

#include <string>

#include "game/app/App.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Label.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;

namespace {

// z-orders count only among children of the same parent: the rider and hit box stand in this
// layer, the control and fill values apply inside `controls`, the ramp and stone values inside a
// strip.
constexpr int kRiderZ = 5;
constexpr int kControlZ = 2;
constexpr int kFillZ = 5;
constexpr int kRampZ = 2;
constexpr int kStoneZ = 1;
constexpr int kParticleZ = 1000;
/// The rider's lane x, and the hit box's x in lanes 1 and 2 (in lane 3 it stands at the rider's x).
constexpr float kRiderX = 482;
constexpr float kHitBoxX = 512;
/// A jump's fixed height (not scaled to the design space).
constexpr float kJumpHeight = 160;
/// Obstacle boxes: fixed sizes, their origin 50 units left of the obstacle's point.
constexpr float kStoneBox = 30;
// With the 50-unit offset, a ramp whose point is at x 512 gets a box from 462 to 482, and a
// stone's box runs from 462 to 492.
constexpr float kRampBox = 20;
constexpr float kBoxLeft = 50;
/// Where obstacles wait between their turns.
constexpr cf::Vec2 kParkedRampA{100000, 100000};
constexpr cf::Vec2 kParkedRampB{10000000, 1000000};
constexpr cf::Vec2 kParkedStone{10000, 100000};
constexpr cf::Vec2 kParkedOnWrap{100000, 100000};

// Indexed by voiceKind; 0 means nothing is pending. The callers draw from ranges: 1-4 opening, 5-6
// warning, 8-11 praise, 12-14 after a crash. Reordering the table means changing those draws too.
constexpr const char* kVoices[15] = {nullptr,
                                     "here we go let's do the jet ski.mp3",
                                     "here we go let's enjoy with jet ski.mp3",
                                     "it's a jet ski time .mp3",
                                     "let's have fun with jet ski.mp3",
                                     "be careful from obstacles .mp3",
                                     "aw be careful .mp3",
                                     "tap on the key to jump .mp3",
                                     "nice job .mp3",
                                     "great 1 .mp3",
                                     "doing good .mp3",
                                     "good  job .mp3",
                                     "a aw try again .mp3",
                                     "aw no .mp3",
                                     "better luck next time .mp3"};
// Indexed by boatEffectKind, again with 0 for nothing pending: 1 is the engine, 2 the landing
// after a jump, 3 a lane change.
constexpr const char* kBoatSounds[4] = {nullptr, "boat sound.mp3", "boat jump splash.mp3",
                                        "boat drag left-right.mp3"};

// Null while there is no current App, so callers must check the result before playing or stopping
// anything.
cf::AudioEngine* audio() {
    return App::current() ? &App::current()->audio() : nullptr;
}

/// A picture at a design point, scaled to the screen (W/1024 by H/768).
cf::Sprite* addFullScreen(cf::Node* parent, const std::string& file, cf::Vec2 pos, int z) {
    return menu_layout::addSpriteXY(parent, file, pos, 1, 1, z);
}

/// A picture at `pos` in its parent's units, at the uniform scale s.
cf::Sprite* addAt(cf::Node* parent, const std::string& file, cf::Vec2 pos, int z) {
    // The helper gets {0, 0} and the real position is set afterwards, so `pos` is used unscaled.
    // Callers who mean a design point convert it with designPoint first.
    cf::Sprite* sprite = menu_layout::addSprite(parent, file, {0, 0}, 1, z);
    sprite->setPosition(pos);
    return sprite;
}

float i5() {
    return static_cast<float>(menu_layout::state().I5_Width);
}

}  // namespace

// The two limits leave a narrow middle band. With a vertical factor of 1, a height of 190 gives
// lane 1, 195 gives lane 2 and 200 gives lane 3.
int Phase12_rides_on_Water::laneForKnobHeight(float k) {
    if (k >= 200 * factorY()) return 3;
    if (k <= 190 * factorY()) return 1;
    return 2;
}

bool Phase12_rides_on_Water::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    set_background();
    // On this phone the whole layer moves right by the extra width; the strips start at minus that
    // width, so the river still begins at the screen's left edge.
    if (state().isIphone5) setPositionX(getPositionX() + i5());
    attachSettingPanel(state().btn_rideSettingPannel, kPanelZ, {880 * factorX(), 0});
    addParticleLayer(kParticleZ);
    // Scheduled last, when the nodes the step uses exist. Interval 0 means once per frame.
    schedule(&Phase12_rides_on_Water::move_background, 0);
    return true;
}

// Also places the first obstacle by hand. laneA and laneB are still 0 here, so placeObstacle
// leaves that ramp alone until strip B wraps for the first time.
void Phase12_rides_on_Water::set_background() {
    boatEffectKind = 1;
    scheduleOnce(&Phase12_rides_on_Water::sfxSound, 0.1f);
    voiceKind = 1 + static_cast<int32_t>(randomValue() & 3);
    scheduleOnce(&Phase12_rides_on_Water::audioSound, 0.1f);

    rider = cf::SkeletonNode::createWithFile("rafter_boy2.json", "rafter_boy2.atlas", 1.0f);
    rider->setPosition(designPoint(kRiderX, kLaneY[1]));
    rider->setScaleX(1.2f * factorX());
    rider->setScaleY(1.1f * factorY());
    rider->setAnimation(1, "rafting_iblink", true);
    rider->setSlotsToSetupPose();
    rider->setTimeScale(1);
    rider->setDebugBonesEnabled(false);
    addChild(rider, kRiderZ);

    // Never shown; only its bounding box matters. It is a separate sprite, so lane changes and
    // jumps have to move it along with the rider.
    hitBox = addAt(this, "p12_character_intersect.png", designPoint(kHitBoxX, kLaneY[1]), kRiderZ);
    hitBox->setVisible(false);

    const cf::Size stripSize{kStripWidth * factorX(), 768 * factorY()};
    // Fully transparent layers that serve as containers: moving one carries its water, banks and
    // obstacles together.
    stripA = cf::LayerColor::create({0, 0, 0, 0}, stripSize.width, stripSize.height);
    stripA->setPosition(-i5(), 0);
    addChild(stripA, 0);
    stripB = cf::LayerColor::create({0, 0, 0, 0}, stripSize.width, stripSize.height);
    // One strip width to the right of strip A, so the two join without a gap.
    stripB->setPosition(kStripWidth * factorX() - i5(), 0);
    addChild(stripB, 0);
    buildStrip(stripA);
    buildStrip(stripB);
    rampA = addAt(stripA, "p12_jump-stand.png", kParkedRampA, kRampZ);
    rampB = addAt(stripB, "p12_jump-stand.png", kParkedRampB, kRampZ);
    stoneA = addAt(stripA, "p12_stone.png", kParkedStone, kStoneZ);
    stoneB = addAt(stripB, "p12_stone.png", kParkedStone, kStoneZ);
    // The first obstacle: a ramp in the bottom lane, arriving as strip B scrolls in.
    rampB->setPosition(kObstacleX, kLaneY[1]);

    // This layer stays at (0, 0) without scaling, so bounding boxes of the controls can be
    // compared directly with touch points in the scene layer's space.
    controls = cf::Layer::create();
    controls->setPosition(0, 0);
    addChild(controls, 0);
    joystick = addAt(controls, "common_joy-stick.png", designPoint(80, 200), kControlZ);
    knob = addAt(controls, "common_joy-stick_1.png", designPoint(80, 200), kControlZ);
    // The x is written as a half value: 475 doubled is 950 of the 1024 design units when there is
    // no extra width.
    jumpKey = addAt(controls, "common_up.png", {(475 + i5()) * 2 * factorX(), 200 * factorY()}, kControlZ);
    progressFrame = addAt(controls, "common_progress-bar.png", designPoint(80, 500), kControlZ);
    progressTimer = cf::ProgressTimer::create(cf::Sprite::create("common_progress-bar-in.png"));
    progressTimer->setType(cf::ProgressTimer::Type::Bar);
    progressTimer->setBarChangeRate({0, 1});
    progressTimer->setMidpoint({1, 0});  // fills upwards
    progressTimer->setPercentage(0);
    progressTimer->setOpacity(255);
    progressTimer->setPosition(designPoint(80, 500));
    progressTimer->setScale(uniformScale());
    controls->addChild(progressTimer, kFillZ);
}

// Fills the 2048-unit strip with two 1024-unit halves, centred at 512 and 1536. The overlay on
// each half fades to 50 and back to 255 in a 0.4 s loop, which makes the water shimmer.
void Phase12_rides_on_Water::buildStrip(cf::LayerColor* strip) {
    addFullScreen(strip, "p12_water_ipad.png", {512, 384}, 0);
    addFullScreen(strip, "p12_water_ipad.png", {1536, 384}, 0);
    for (float x : {512.0f, 1536.0f}) {
        cf::Sprite* overlay = addFullScreen(strip, "p12_water-ani_ipad.png", {x, 384}, 0);
        overlay->runAction(cf::RepeatForever::create(
            cf::Sequence::create(cf::FadeTo::create(0.2f, 50), cf::FadeTo::create(0.2f, 255))));
    }
    addFullScreen(strip, "p12_i_pad.png", {512, 384}, 0);
    addFullScreen(strip, "p12_i_pad.png", {1536, 384}, 0);
}

// Uses the first touch only and converts it into this layer's space, which matters when init has
// shifted the layer. An empty set gives (0, 0).
cf::Vec2 Phase12_rides_on_Water::touchLocation(const cf::TouchSet& touches) const {
    return touches.empty() ? cf::Vec2() : convertToNodeSpace(touches.front()->getLocation());
}

void Phase12_rides_on_Water::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    if (knob->boundingBox().containsPoint(touchPoint) && knobHeld == 0) {
        // Grabbing the knob also arms the next move to change the lane, without waiting for
        // check_touch_onoff.
        knobHeld = 1;
        laneReady = 1;
    }
    if (jumpKey->boundingBox().containsPoint(touchPoint)) jump();
}

// Passing over obstacles rests on crashChecksOff, not on height: from lane 1 at 150 the peak is
// 310, close to lane 2 at 270. Touch goes off as well, so no second jump or lane change starts
// while the actions run; check_touch_onoff restores both at 2.5 s, when the jump ends.
void Phase12_rides_on_Water::jump() {
    playEffect("tap button.mp3");
    boatEffectKind = 2;
    scheduleOnce(&Phase12_rides_on_Water::sfxSound, 2.0f);
    voiceKind = 8 + static_cast<int32_t>(randomValue() & 3);
    scheduleOnce(&Phase12_rides_on_Water::audioSound, 1.0f);
    // The engine returns well after the landing sound at 2.0 s: boat_sound adds its own 0.1 s, so
    // it starts at about 4.29 s. Coming earlier than 2.0 s, it would overwrite the pending
    // boatEffectKind.
    scheduleOnce(&Phase12_rides_on_Water::boat_sound, 4.19f);
    crashChecksOff = 1;
    rider->runAction(cf::JumpBy::create(2.5f, {0, 0}, kJumpHeight, 1));
    hitBox->runAction(cf::JumpBy::create(2.5f, {0, 0}, kJumpHeight, 1));
    cf::Log::debug("clicked..........");
    setTouchEnabled(false);
    scheduleOnce(&Phase12_rides_on_Water::check_touch_onoff, 2.5f);
    rider->setToSetupPose();
    rider->addAnimation(1, "go_on_any_blocker_for_jump", false, 0);
    scheduleOnce(&Phase12_rides_on_Water::set_animation_of_char, 2.5f);
}

void Phase12_rides_on_Water::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    const cf::Vec2 p = touchPoint;
    cf::Log::debug(cf::format("%3.0f==posx ___________ %3.0f==posy", p.x, p.y));
    // The knob's slot; its lower x bound is written with the vertical factor.
    if (knobHeld == 1 && p.x >= 50 * factorY() && p.x <= 105 * factorX() && p.y >= 180 * factorY() &&
        p.y <= 225 * factorY())
        knob->setPosition(p);
    // Limits how often a drag changes the lane: laneReady drops to 0 below and check_touch_onoff
    // raises it again 0.2 s later. Moves in between still drag the knob.
    if (laneReady != 1) return;
    boatEffectKind = 3;
    scheduleOnce(&Phase12_rides_on_Water::sfxSound, 0.1f);
    scheduleOnce(&Phase12_rides_on_Water::boat_sound, 1.0f);
    laneReady = 0;
    scheduleOnce(&Phase12_rides_on_Water::check_touch_onoff, 0.2f);
    // Read after the knob has moved, so the lane follows the present finger position. The slot's
    // heights of 180 to 225 design units reach all three lanes.
    const int lane = laneForKnobHeight(knob->getPositionY());
    rider->setPosition(kRiderX, kLaneY[lane]);
    hitBox->setPosition(lane == 3 ? kRiderX : kHitBoxX, kLaneY[lane]);
}

void Phase12_rides_on_Water::touchesEnded(const cf::TouchSet& touches) {
    (void)touches;
    // The touch set is not examined, so lifting any finger lets go of the knob. The knob stays
    // where it was left.
    knobHeld = 0;
}

cf::Vec2 Phase12_rides_on_Water::obstaclePoint(const cf::Node* strip, const cf::Node* obstacle) const {
    // Through the strip to the world, then once more through this layer's own transform.
    return nodeToParentTransform().apply(strip->convertToWorldSpace(obstacle->getPosition()));
}

// The order matters: boxes are taken before wrapping and scrolling, so the tests at the end use
// the positions from the start of the frame. Wrapping comes before placeObstacle, so a newly drawn
// obstacle leaves its parking place in the same frame.
void Phase12_rides_on_Water::move_background(float dt) {
    (void)dt;
    const cf::Vec2 sa = obstaclePoint(stripA, stoneA);
    const cf::Vec2 sb = obstaclePoint(stripB, stoneB);
    const cf::Vec2 ra = obstaclePoint(stripA, rampA);
    const cf::Vec2 rb = obstaclePoint(stripB, rampB);
    stoneRectA = {sa.x - kBoxLeft, sa.y, kStoneBox, kStoneBox};
    stoneRectB = {sb.x - kBoxLeft, sb.y, kStoneBox, kStoneBox};
    rampRectA = {ra.x - kBoxLeft, ra.y, kRampBox, kRampBox};
    rampRectB = {rb.x - kBoxLeft, rb.y, kRampBox, kRampBox};

    wrapStrip(stripA, rampA, stoneA, laneA, obstacleKindA, true);
    wrapStrip(stripB, rampB, stoneB, laneB, obstacleKindB, false);

    // Stops only the scrolling and the bar; the rest of the step keeps running after a crash or
    // the finish. At 0.02 percent a frame, the bar takes about 5000 frames to fill, some 83 s at
    // 60 frames per second.
    if (rideStopped == 0) {
        const float step = kRideStep * factorX();
        stripA->setPositionX(stripA->getPositionX() - step);
        stripB->setPositionX(stripB->getPositionX() - step);
        progressTimer->setPercentage(progressTimer->getPercentage() + kFillStep);
        // completeRide sets rideStopped, so this branch is not entered again, and crashChecksOff,
        // so the finishing frame cannot also end in a crash.
        if (progressTimer->getPercentage() == 100) completeRide();
    }

    placeObstacle(rampA, stoneA, laneA, obstacleKindA);
    placeObstacle(rampB, stoneB, laneB, obstacleKindB);

    const float hitX = hitBox->getPositionX();
    if (sa.x == hitX || sb.x == hitX) {
        voiceKind = 5 + static_cast<int32_t>(randomValue() & 1);
        scheduleOnce(&Phase12_rides_on_Water::audioSound, 0.1f);
    }

    if (crashChecksOff == 1) return;
    const cf::Rect box = hitBox->boundingBox();
    // Stones go first: if the hit box meets a stone and a ramp in the same frame, the ride ends.
    if (box.intersectsRect(stoneRectA) || box.intersectsRect(stoneRectB)) {
        crash();
    } else if (box.intersectsRect(rampRectA) || box.intersectsRect(rampRectB)) {
        rampJump();
    }
}

void Phase12_rides_on_Water::wrapStrip(cf::LayerColor* strip, cf::Sprite* ramp, cf::Sprite* stone,
                                       int32_t& lane, int32_t& kind, bool logKind) {
    // With a horizontal factor of 1 and no extra width, a strip moves 8 units a frame, so -2048 is
    // the first position below the limit. By then the other strip stands at 0, and 2048 is the
    // place right behind it.
    if (strip->getPositionX() >= -2040 * factorX()) return;
    ramp->setPosition(kParkedOnWrap);
    stone->setPosition(kParkedOnWrap);
    strip->setPositionX(kStripWidth * factorX() - i5());
    // Lane 1-3 and kind 1 (ramp) or 2 (stone) go back through the references; placeObstacle reads
    // them in every later frame until the next wrap.
    lane = 1 + static_cast<int32_t>(randomValue() % 3);
    kind = 1 + static_cast<int32_t>(randomValue() & 1);
    if (logKind) cf::Log::debug(cf::format("%d____1st", kind));
}

void Phase12_rides_on_Water::placeObstacle(cf::Sprite* ramp, cf::Sprite* stone, int32_t lane, int32_t kind) {
    // Lane 0 means the strip has not wrapped yet, so its obstacles stay where set_background put
    // them.
    if (lane < 1 || lane > 3) return;
    (kind == 1 ? ramp : stone)->setPosition(kObstacleX, kLaneY[lane]);
}

void Phase12_rides_on_Water::crash() {
    // Must come before the blast, which it would otherwise cut off too.
    stopAllEffects();
    playEffect("blast boat.mp3");
    rider->runAction(cf::JumpBy::create(0.5f, {0, 0}, kJumpHeight, 1));
    rideStopped = 1;
    setTouchEnabled(false);
    // The river now stands still with the stone still touching the hit box; without this flag the
    // next frame would crash again.
    crashChecksOff = 1;
    scheduleOnce(&Phase12_rides_on_Water::set_fail_level, 0.5f);
}

// Only the rider flies; the hit box stays in its lane, so crashChecksOff has to cover the whole
// flip. Touch and tests come back together at 5.0 s, after the riding animation has been queued at
// 4.0 s.
void Phase12_rides_on_Water::rampJump() {
    crashChecksOff = 1;
    rider->setToSetupPose();
    rider->addAnimation(1, "jump_form_the_top_of_any_blocker", false, 0);
    scheduleOnce(&Phase12_rides_on_Water::set_animation_of_char, 4.0f);
    const float y = rider->getPositionY() + 20 * factorY();
    rider->setPosition(kRiderX, y);
    // A spawn lasts as long as its longest action, so the flight takes 1.5 s up, 1.0 s down and
    // 0.2 s to level out, 2.7 s in all. The praise at 3.0 s follows the landing.
    rider->runAction(cf::Sequence::create(
        cf::Spawn::create(cf::MoveTo::create(1.5f, {kRiderX, y + 270 * factorY()}),
                          cf::RotateTo::create(1.0f, -30)),
        cf::Spawn::create(cf::RotateTo::create(0.8f, 15), cf::MoveTo::create(1.0f, {kRiderX, y})),
        cf::RotateTo::create(0.2f, 0)));
    voiceKind = 8 + static_cast<int32_t>(randomValue() & 3);
    scheduleOnce(&Phase12_rides_on_Water::audioSound, 3.0f);
    setTouchEnabled(false);
    scheduleOnce(&Phase12_rides_on_Water::check_touch_onoff, 5.0f);
}

void Phase12_rides_on_Water::completeRide() {
    if (ParticleSetup* particles = particleLayer()) particles->ResetParticle(true, {750, 430}, 0.5f);
    rideStopped = 1;
    setTouchEnabled(false);
    crashChecksOff = 1;
    if (SettingPanel* panel = settingPanel()) panel->OpenSettingPanel();
    voiceKind = 8;
    scheduleOnce(&Phase12_rides_on_Water::audioSound, 0.1f);
}

// Common end of a lane change (0.2 s), a jump (2.5 s) and a ramp flip (5.0 s). It sets all three
// flags whichever of them scheduled it.
void Phase12_rides_on_Water::check_touch_onoff() {
    setTouchEnabled(true);
    crashChecksOff = 0;
    laneReady = 1;
}

void Phase12_rides_on_Water::set_animation_of_char() {
    rider->setSlotsToSetupPose();
    rider->addAnimation(1, "rafting_iblink", true, 0);
}

// Clearing voiceKind makes a request play once. A call with nothing pending still stops the
// current voice, and without an audio engine the request stays pending.
void Phase12_rides_on_Water::audioSound() {
    cf::AudioEngine* a = audio();
    if (!a) return;
    if (voiceId != 0) a->stopEffect(voiceId);
    if (voiceKind >= 1 && voiceKind <= 14) {
        voiceId = a->playEffect(kVoices[voiceKind]);
        voiceKind = 0;
    }
}

void Phase12_rides_on_Water::sfxSound() {
    cf::AudioEngine* a = audio();
    if (!a) return;
    if (boatEffectId != 0) a->stopEffect(boatEffectId);
    if (boatEffectKind >= 1 && boatEffectKind <= 3) {
        boatEffectId = a->playEffect(kBoatSounds[boatEffectKind]);
        boatEffectKind = 0;
    }
}

// Used after a jump or lane change to bring the engine back, because sfxSound stops the previous
// boat sound whenever it starts another.
void Phase12_rides_on_Water::boat_sound() {
    boatEffectKind = 1;
    scheduleOnce(&Phase12_rides_on_Water::sfxSound, 0.1f);
}

void Phase12_rides_on_Water::set_fail_level() {
    voiceKind = 12 + static_cast<int32_t>(randomValue() % 3);
    scheduleOnce(&Phase12_rides_on_Water::audioSound, 0.1f);

    FailPopupStyle popup;
    popup.buildOnCreation = false;
    popup.zoomIn = false;
    popup.localizeLabel = true;
    popup.buttonSound = "object tap.mp3";
    popup.menuScalesDown = true;
    popup.menuFade = 1.0f;
    popup.replayScalesDown = true;
    popup.replayDelay = 0.5f;
    popup.replayFade = 0;
    setupFailPopup(popup);
    showFailPopup();
    // This popup shows its label, sized for the language, and keeps its buttons at the plain scale.
    const int32_t language = state().LanguageID;
    // Set after the popup has been built and shown, so these values replace what the shared setup
    // left. Languages 6 and 9 get the smaller size, 40 instead of 50.
    failLabel->setFontSize(language == 6 || language == 9 ? 40 : 50);
    failLabel->setVisible(true);
    failLabel->setOpacity(255);
    failMenuButton->setScale(uniformScale());
    failReplayButton->setScale(uniformScale());
}
