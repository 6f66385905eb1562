/*
 * Plays one archery game with three targets: placeTargets moves three of six ready sprites onto
 * the screen, and the rest stay parked far away. A touch picks one of three modes, kept in
 * touchMode until release: sliding the bow, tilting the arrow or pulling the string. Letting go of
 * a drawn string starts a fixed timetable: move_arrow flies the arrow to the point the guide
 * shows, check_fail polls for a hit, and after_complete_arrow puts the arrow back. Each hit adds a
 * third to the bar, and the third one leads to the celebration in setTouchOff.
 */
#include "game/levels/Phase11_BowView.h"

#include <cmath>
#include <string>

#include "game/app/App.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/components/SoundAction.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

constexpr int kParticleZ = 1000;
constexpr int kBowZ = 20;
constexpr int kArrowZ = 21;
constexpr int kStringZ = 19;
constexpr int kMarkerZ = 250;
constexpr int kFrameZ = 2;
constexpr int kFillZ = 5;
constexpr float kRadiansToDegrees = 57.29578f;
/// Targets wait far off screen until placed; hit markers go here.
constexpr cf::Vec2 kTargetParking{1000000, 10000000};
constexpr cf::Vec2 kHitParking{100000, 100000};
/// Percent of the bar one hit fills.
constexpr float kHitPercent = 33.34f;

constexpr const char* kVoices[7] = {
    nullptr,         "amazing .mp3",           "doing great .mp3",    "great shot .mp3",
    "nice job .mp3", "hit on the target .mp3", "choose a target .mp3"};

/// A slot's target and marker places (design units before the wide-phone terms) and scales (times s).
struct Slot {
    cf::Vec2 target;
    float targetShift;  // times I5_Width
    float markerShift;  // times I5_Width
    float targetScale;
    float markerScale;
};
// Entry 0 is slot 1, since slotsFor and its users count from 1. Slots 1 to 3 lie right of the
// middle and 4 to 6 left of it, which moveBow relies on when it picks the targets to test.
constexpr Slot kSlots[Phase11_BowView::kSlotCount] = {
    {{919, 344}, 1.0f, 1.0f, 1.0f, 2.0f},   {{753, 383}, 1.0f, 1.0f, 0.7f, 0.9f},
    {{680, 417}, 1.0f, 1.0f, 0.5f, 0.8f},   {{184, 329}, -0.5f, -1.0f, 0.8f, 1.0f},
    {{108, 375}, -0.5f, -1.0f, 0.6f, 1.0f}, {{334, 375}, -0.25f, -1.0f, 0.4f, 1.0f}};

/// A picture at a design point, scaled to the screen (W/1024 by H/768).
cf::Sprite* addFullScreen(cf::Node* parent, const std::string& file, cf::Vec2 pos, int z) {
    return menu_layout::addSpriteXY(parent, file, pos, 1, 1, z);
}

// These sprites are never drawn. Their positions, in the parent's coordinates, serve as measuring
// points that turn, scale and move with the parent.
cf::Sprite* addInvisible(cf::Node* parent, const std::string& file, cf::Vec2 pos, float scale, int z) {
    cf::Sprite* sprite = cf::Sprite::create(file);
    sprite->setPosition(pos);
    sprite->setScale(scale);
    sprite->setVisible(false);
    parent->addChild(sprite, z);
    return sprite;
}

cf::Action* stringFrames(std::initializer_list<const char*> files, float secondsPerFrame) {
    std::vector<std::string> names(files.begin(), files.end());
    return cf::Animate::create(cf::Animation::create(names, secondsPerFrame));
}

float i5() {
    return static_cast<float>(menu_layout::state().I5_Width);
}

}  // namespace

// The numbers returned are slot numbers from 1. Each choice has targets on both sides, so the bow
// has to be turned during the game: a pick of 7 leaves 1 and gives slots 2, 5 and 6, one on the
// right and two on the left.
std::array<int, 3> Phase11_BowView::slotsFor(uint32_t pick) {
    switch (pick % 3) {
        case 0:
            return {1, 3, 6};
        case 1:
            return {2, 5, 6};
        default:
            return {1, 3, 5};
    }
}

bool Phase11_BowView::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    touchMode = kNothing;
    stringGrabbed = stringDrawn = facing = voiceOffered = 0;
    voiceKind = 0;
    voiceId = 0;

    addParticleLayer(kParticleZ);
    runAction(SoundAction::create("let's play the archery game .mp3", 2.0f));
    attachSettingPanel(state().btn_setting_panel11, kPanelZ, {880 * factorX(), 0});
    buildScene();
    placeTargets();

    if (state().isIphone5) setPositionX(getPositionX() + i5());
    return true;
}

void Phase11_BowView::buildScene() {
    const GameState& st = state();
    const float s = uniformScale();
    if (st.isIphone5) {
        cf::Sprite* bg = cf::Sprite::create("Phase11_i-phone5_BG.png");
        bg->setPosition(designPoint(512, 384));
        addChild(bg, 0);
    } else {
        addFullScreen(this, "Phase11_i-pad_BG.png", {512, 384}, 0);
    }
    bow = addFullScreen(this, "Phase11_bow.png", {512, 385}, kBowZ);
    nockedArrow = addFullScreen(this, "Phase11_arrow-4.png", {485, 420}, kArrowZ);

    fingerMarker = cf::Sprite::create("fire.png");
    fingerMarker->setPosition(designPoint(100, 35));
    fingerMarker->setScaleX(2 * factorX());
    fingerMarker->setScaleY(2 * factorY());
    fingerMarker->setVisible(false);
    addChild(fingerMarker, kMarkerZ);

    bowString = cf::Sprite::create("p11_w1.png");
    bowString->setPosition(designPoint(580, 385));
    bowString->setScaleX(0.6f * factorX());
    bowString->setScaleY(factorY());
    bowString->setFlipX(true);
    bowString->setRotation(-2);
    addChild(bowString, kStringZ);

    aimGuide = cf::Sprite::create("Phase11_hint.png");
    aimGuide->setAnchorPoint({1, 0.5f});
    aimGuide->setPosition({10 * factorX(), 15 * factorY() + i5() / 4});
    aimGuide->setRotation(-10);
    // As a child of the arrow the guide tilts with it, and aimPoint, a child of the guide, tilts
    // along. The shot's landing point is read from that chain and not worked out from an angle.
    nockedArrow->addChild(aimGuide, -1);
    aimPoint = addInvisible(aimGuide, "fire.png", {10 * factorX(), 10 * factorY() + i5() / 7}, 2, kMarkerZ);

    for (int i = 0; i < kSlotCount; ++i) {
        cf::Sprite* target = cf::Sprite::create("Phase11_target.png");
        target->setPosition(kTargetParking);
        target->setScale(s);
        addChild(target, 0);
        targets[i] = target;
        cf::Sprite* marker = cf::Sprite::create("fire.png");
        marker->setPosition(kTargetParking);
        marker->setScale(2 * s);
        marker->runAction(cf::RepeatForever::create(
            cf::Sequence::create(cf::FadeTo::create(0.2f, 0), cf::FadeTo::create(0.2f, 255))));
        addChild(marker, 0);
        markers[i] = marker;
    }

    flyingArrow = cf::Sprite::create("Phase11_arrow-4.png");
    flyingArrow->setPosition(designPoint(485, 420));
    flyingArrow->setScale(s);
    // It lies over nockedArrow with the same picture. The nocked arrow carries the guide and takes
    // the aiming touch; this one flies, and carries the tip and the grab area.
    addChild(flyingArrow, kArrowZ);
    arrowTip =
        addInvisible(flyingArrow, "fire.png", {10 * factorX(), 20 * factorY() + i5() / 4}, 1, kMarkerZ);
    grabZone = addInvisible(flyingArrow, "fire.png",
                            {100 * factorX() + i5() + i5() / 4, 35 * factorY() + i5() / 4}, 3, kMarkerZ);

    progressFrame = cf::Sprite::create("common_progress-bar.png");
    progressFrame->setPosition(50 * factorX() - i5(), 400 * factorY());
    progressFrame->setScale(s);
    addChild(progressFrame, kFrameZ);
    progressTimer = cf::ProgressTimer::create(cf::Sprite::create("common_progress-bar-in.png"));
    progressTimer->setType(cf::ProgressTimer::Type::Bar);
    progressTimer->setBarChangeRate({0, 1});
    progressTimer->setMidpoint({1, 0});  // fills upwards
    progressTimer->setPercentage(0);
    progressTimer->setOpacity(255);
    progressTimer->setPosition(progressFrame->getPosition());
    progressTimer->setScale(s);
    addChild(progressTimer, kFillZ);
}

void Phase11_BowView::placeTargets() {
    const float s = uniformScale();
    placedSlots = slotsFor(randomValue());
    for (int slot : placedSlots) {
        const Slot& at = kSlots[slot - 1];
        targets[slot - 1]->setPosition(at.target.x * factorX() + at.targetShift * i5(),
                                       at.target.y * factorY());
        targets[slot - 1]->setScale(at.targetScale * s);
        markers[slot - 1]->setPosition(at.target.x * factorX() + at.markerShift * i5(),
                                       at.target.y * factorY());
        markers[slot - 1]->setScale(at.markerScale * s);
    }
}

cf::Vec2 Phase11_BowView::touchLocation(const cf::TouchSet& touches) const {
    cf::Vec2 p = touches.empty() ? cf::Vec2() : touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;
    return p;
}

cf::Rect Phase11_BowView::grabRect(float width) const {
    const cf::Vec2 corner = flyingArrow->convertToWorldSpace(grabZone->getPosition());
    return {corner.x, corner.y, width, 100};
}

void Phase11_BowView::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touchLocation(touches);
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", p.x, p.y));
    if (touchMode != kNothing) return;
    // Where the boxes overlap, the order decides: string before arrow before bow.
    if (stringGrabbed == 0 && grabRect(50).containsPoint(p)) {
        touchMode = kString;
        stringGrabbed = 1;
        grabX = p.x;
        arrowHome = nockedArrow->getPosition();
    } else if (nockedArrow->boundingBox().containsPoint(p)) {
        touchMode = kAiming;
    } else if (bow->boundingBox().containsPoint(p)) {
        touchMode = kBow;
    }
}

void Phase11_BowView::offerVoice(int32_t kind) {
    // Each move event has a one in three chance until one succeeds; then voiceOffered blocks
    // further offers until a hit clears it in check_fail.
    if (voiceOffered != 0 || randomValue() % 3 != 1) return;
    voiceOffered = 1;
    voiceKind = kind;
    scheduleOnce(&Phase11_BowView::audioSound, 0.2f);
}

void Phase11_BowView::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touchLocation(touches);
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f", p.x, p.y));
    fingerMarker->setPosition(p);
    SettingPanel* panel = settingPanel();

    if (touchMode == kString && stringGrabbed == 1) {
        offerVoice(5);
        // The string counts as drawn while the finger stays near where it took hold: on the design
        // screen a grab at x = 600 allows 580 to 620. touchesEnded asks for stringDrawn to be 2,
        // so a release without this step shoots nothing.
        if (grabRect(500).intersectsRect(fingerMarker->boundingBox()) &&
            std::fabs(p.x - grabX) <= 20 * factorX()) {
            if (panel) panel->SettingPenalHide();
            flyingArrow->setPosition(p.x, 430 * factorY());
            runAction(SoundAction::create("bow wire.mp3", 0.1f));
            stringDrawn = 2;
            bowString->setVisible(true);
            bowString->runAction(stringFrames({"p11_w1.png", "p11_w2.png", "p11_w3.png"}, 0.1f));
            nockedArrow->setVisible(false);
        }
    } else if (touchMode == kAiming) {
        if (!nockedArrow->boundingBox().containsPoint(p)) return;
        offerVoice(6);
        if (panel) panel->SettingPenalHide();
        const cf::Vec2 a = nockedArrow->getPosition();
        const float dy = p.y - 20 * factorY() - a.y;
        const float dx = p.x - a.x;
        float angle = 0;
        // Both branches measure the tilt from the way the arrow points, right for facing 2 and
        // left for facing 1. Facing right on the design screen, with the arrow at (600, 420) and
        // the finger at (700, 450), dy is 10 and dx is 100, which gives -5.7 degrees.
        if (facing == 2 && p.x >= 10 * factorX() && p.x <= 1085 * factorX()) {
            angle = std::atan2(-dy, dx) * kRadiansToDegrees;
        } else if (facing == 1 && p.x >= 10 * factorX() && p.x <= 10585 * factorX()) {
            angle = std::atan2(dy, -dx) * kRadiansToDegrees;
        } else {
            return;  // the bow was never moved: no aim yet
        }
        // Steeper angles are ignored and the arrow keeps its last tilt. The shift by 5 then turns
        // 20 into 15 and -5.7 into -0.7, so the tilt never passes 15 degrees either way.
        if (angle >= -20 && angle <= 20) {
            angle += angle < -1 ? 5 : -5;
            nockedArrow->setRotation(angle);
            flyingArrow->setRotation(angle);
        }
    } else if (touchMode == kBow) {
        moveBow(p.x);
    }
}

void Phase11_BowView::fitAimGuide(cf::Rect probe, std::array<int, 3> slots) {
    bool meets = false;
    for (int slot : slots) meets = meets || probe.intersectsRect(targets[slot - 1]->boundingBox());
    // Shortening the guide does more than change its look: aimPoint sits inside it, so its
    // distance from the guide's anchor shrinks to 70 percent, and the landing point of the shot
    // comes nearer.
    aimGuide->setScaleX(meets ? 0.7f : 1.0f);
}

void Phase11_BowView::moveBow(float t) {
    // The halves' upper bounds are written with the vertical factor; on the design screen 512 and 850.
    SettingPanel* panel = settingPanel();
    const float y = 385 * factorY();
    const float arrowY = 420 * factorY();
    // In the left half the bow, both arrows and the string keep fixed distances from the finger's
    // x. At t = 300 on the design screen the arrows stand at 265 and the string at 360. Setting
    // facing also unlocks tilting in touchesMoved.
    if (t >= 150 * factorX() && t <= 512 * factorY()) {
        if (panel) panel->SettingPenalHide();
        facing = 1;
        bow->setPosition(t, y);
        bow->setFlipX(false);
        nockedArrow->setPosition(t - 35 * factorX(), arrowY);
        nockedArrow->setFlipX(false);
        flyingArrow->setPosition(t - 35 * factorX(), arrowY);
        flyingArrow->setFlipX(false);
        bowString->setFlipX(true);
        bowString->setPosition(t + 60 * factorX(), y);
        bowString->setRotation(-2);
        aimGuide->setRotation(-10);
        aimGuide->setPosition({10 * factorX(), 15 * factorY() + i5() / 4});
        grabZone->setPosition({100 * factorX() + i5() + i5() / 4, 35 * factorY() + i5() / 4});
        arrowTip->setPosition({10 * factorX(), 20 * factorY() + i5() / 4});
        const cf::Vec2 q = aimGuide->convertToWorldSpace(aimPoint->getPosition());
        fitAimGuide({q.x - 350, q.y - 20, 40, 40}, {4, 5, 6});
    } else if (t >= 513 * factorX() && t <= 850 * factorY()) {
        if (panel) panel->SettingPenalHide();
        facing = 2;
        bow->setPosition(t, y);
        bow->setFlipX(true);
        nockedArrow->setPosition(t + 35 * factorX(), arrowY);
        nockedArrow->setFlipX(true);
        flyingArrow->setPosition(t + 35 * factorX(), arrowY);
        flyingArrow->setFlipX(true);
        bowString->setFlipX(false);
        bowString->setPosition(t - 60 * factorX(), y);
        bowString->setRotation(2);
        // A half turn plus 10 degrees, the mirrored form of the -10 used in the left half.
        aimGuide->setRotation(190);
        aimGuide->setPosition({110 * factorX() + i5(), 20 * factorY() + i5() / 4});
        grabZone->setPosition({20 * factorX() + i5() / 2, 35 * factorY() + i5() / 4});
        arrowTip->setPosition({120 * factorX() + i5() + i5() / 2, 20 * factorY() + i5() / 4});
        const cf::Vec2 q = aimGuide->convertToWorldSpace(aimPoint->getPosition());
        fitAimGuide({q.x + 350, q.y - 10, 40, 40}, {1, 2, 3});
    }
}

void Phase11_BowView::touchesEnded(const cf::TouchSet& touches) {
    (void)touches;
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
    if (touchMode == kString && stringGrabbed == 1 && stringDrawn == 2) {
        stringDrawn = 0;
        bowString->runAction(stringFrames({"p11_w3.png", "p11_w2.png", "p11_w1.png"}, 0.7f));
        runAction(cf::Sequence::create(cf::DelayTime::create(0.5f),
                                       SoundAction::create("arrow release.mp3", 1.0f)));
        nockedArrow->setVisible(false);
        aimGuide->setVisible(false);
        scheduleOnce(&Phase11_BowView::move_arrow, 0.1f);
        scheduleOnce(&Phase11_BowView::setTouchOff, 0.1f);
        // The flight ends 3.7 s after the release (0.1 s to start, 0.6 s of waiting, 3.0 s in the
        // air), so by 4.5 s the arrow is at rest and can be put back. A change to move_arrow's
        // times has to keep within this.
        scheduleOnce(&Phase11_BowView::after_complete_arrow, 4.5f);
        scheduleOnce(&Phase11_BowView::setTouchOn, 4.5f);
        schedule(&Phase11_BowView::check_fail, 0.1f);
    }
    // setTouchOff is due 0.1 s later and celebrates if it finds kAiming, so the mode must be
    // cleared on release.
    touchMode = kNothing;
    stringGrabbed = 0;
}

void Phase11_BowView::move_arrow() {
    // The guide is hidden by now but still serves as a measure. On the design screen the landing
    // point is 10 to the right of aimPoint (20 - 10), and it is kept for the particle burst in
    // check_fail.
    const cf::Vec2 q = aimGuide->convertToWorldSpace(aimPoint->getPosition());
    landingPoint = {q.x + 20 - 10 * factorX(), q.y};
    flyingArrow->runAction(cf::Sequence::create(
        cf::DelayTime::create(0.6f), cf::Spawn::create(cf::ScaleTo::create(3.0f, 0.3f * uniformScale()),
                                                       cf::MoveTo::create(3.0f, landingPoint))));
}

// Looks for a hit: the aim point and the arrow's tip must both touch the same marker, so an arrow
// crossing another marker on its way does not score. The loop ends at the first match, and a poll
// without one changes nothing.
void Phase11_BowView::check_fail() {
    const cf::Vec2 aim = aimGuide->convertToWorldSpace(aimPoint->getPosition());
    const cf::Vec2 tip = flyingArrow->convertToWorldSpace(arrowTip->getPosition());
    const cf::Rect a{aim.x, aim.y, 20, 20};
    const cf::Rect b{tip.x, tip.y, 10, 10};
    for (int i = 0; i < kSlotCount; ++i) {
        cf::Sprite* marker = markers[i];
        const cf::Rect box = marker->boundingBox();
        if (!a.intersectsRect(box) || !b.intersectsRect(box)) continue;
        flyingArrow->stopAllActions();
        stringGrabbed = 0;
        touchMode = kNothing;
        // The marker goes out of reach at once, or the next poll 0.1 s later could count the same
        // hit again.
        marker->setPosition(kHitParking);
        targets[i]->runAction(
            cf::Sequence::create(cf::DelayTime::create(1.0f), cf::ScaleTo::create(0.2f, 0)));
        runAction(SoundAction::create("arrow on target.mp3", 0.1f));
        progressTimer->setPercentage(progressTimer->getPercentage() + kHitPercent);
        voiceKind = 1 + static_cast<int32_t>(randomValue() % 4);
        scheduleOnce(&Phase11_BowView::audioSound, 0.3f);
        voiceOffered = 0;
        // One hit gives 33.34 and two give 66.68, both under 90; the third passes it and ends the
        // game. The margin means the bar need not stand at exactly 100.
        if (progressTimer->getPercentage() < 90) {
            if (ParticleSetup* particles = particleLayer())
                particles->ResetParticle(false, landingPoint, 0.1f);
        } else {
            // Here kAiming is a signal and not an aim: setTouchOff takes it as the cue to
            // celebrate. setTouchOn is cancelled below because it would otherwise switch the
            // touches back on.
            touchMode = kAiming;
            scheduleOnce(&Phase11_BowView::setTouchOff, 1.0f);
            unschedule(&Phase11_BowView::setTouchOn);
            unschedule(&Phase11_BowView::check_fail);
        }
        return;
    }
}

// Runs after a hit as well as after a miss. The flight shrinks the arrow towards 0.3 of its scale,
// so both scale and position need restoring; the tilt stays as it was aimed.
void Phase11_BowView::after_complete_arrow() {
    aimGuide->setVisible(true);
    nockedArrow->setVisible(true);
    flyingArrow->setPosition(arrowHome);
    flyingArrow->setScale(uniformScale());
    stringGrabbed = 0;
    touchMode = kNothing;
}

void Phase11_BowView::setTouchOn() {
    setTouchEnabled(true);
}

void Phase11_BowView::setTouchOff() {
    setTouchEnabled(false);
    if (touchMode != kAiming) return;
    // The third hit: the celebration, and the panel folds open for the way out.
    if (ParticleSetup* particles = particleLayer()) particles->ResetParticle(true, {745, 195}, 0.1f);
    if (SettingPanel* panel = settingPanel()) panel->OpenSettingPanel();
}

void Phase11_BowView::audioSound() {
    cf::AudioEngine* audio = App::current() ? &App::current()->audio() : nullptr;
    if (!audio) return;
    // The earlier line is cut off before the next one starts, so two of these voices do not
    // overlap.
    if (voiceId != 0) audio->stopEffect(voiceId);
    if (voiceKind >= 1 && voiceKind <= 6) voiceId = audio->playEffect(kVoices[voiceKind]);
    voiceKind = 0;
}
