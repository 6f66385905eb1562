/*
 * Builds the campfire scene, keeps its four children animated and hands touches to the step
 * handlers. init creates the scene's objects up front, many of them hidden, which leaves later
 * steps to reveal them. A touch is stored in touchPoint in layer coordinates, then goes to the
 * fire handlers while stepNo is below 36 and to the feast handlers from 36 on. Meanwhile a
 * half-second tick counts idleTicks: at 15 the children's timers change from idle looks to sad
 * blinks, and a touch that begins at 15 or more wakes them. Timers are registered by member
 * function, so small wrappers without arguments carry one child each into the shared routines.
 */
#include "game/levels/Phase8_nightParty.h"

#include <string>

#include "game/app/App.h"
#include "game/app/GameState.h"
#include "game/components/Common_Bg_campView.h"
#include "game/components/HintAnimation.h"
#include "game/components/ParticleSetup.h"
#include "game/components/SettingPanel.h"
#include "game/components/SoundAction.h"
#include "game/levels/LevelSupport.h"
#include "game/levels/Phase8_nightPartyParts.h"
#include "game/menus/QimMultiLanguageString.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;
using namespace night_parts;

namespace {

constexpr int kParticleZ = 1000;
constexpr int kHintZ = 1000;
constexpr int kMarkerZ = 100;
constexpr int kBranchZ = 1;
constexpr int kFireStickZ = 10;
constexpr int kStuffZ = 2;
// One below kStuffZ, so the marshmallow on the stick is drawn behind the stick itself.
constexpr int kRoastMarshmallowZ = 1;
// The roast bar stacks upwards from here: frame 5, fills 6, dividers 7. The dividers must stay
// above the fills or a rising fill would cover them.
constexpr int kRoastFrameZ = 5;
constexpr int kRoastTimerZ = 6;
constexpr int kRoastPartZ = 7;
constexpr int kLabelZ = 1000;
constexpr int kBucketZ = 5;

/// All the children's animations play on this track.
constexpr int kTrack = 1;
constexpr float kKidScale = 0.3f;
constexpr float kIdleTickSeconds = 0.5f;
/// 15 ticks (7.5 s) without a touch moving or ending make the children sad.
constexpr int32_t kSadTick = 15;

/// Seconds between two random looks: 2 + 3 r / 2^32, drawn per scheduling.
float idleInterval() {
    return 2.0f + 3.0f * randomUnit();
}
/// Seconds between two sad blinks: 2.3 + 2.0000002 r / 2^32.
float sadInterval() {
    return 2.3f + 2.0000002f * randomUnit();
}

// Converts a design point to layer coordinates. Points passed to returnHome and popAt go through
// here, so callers must hand those two unconverted design points.
cf::Vec2 at(cf::Vec2 p) {
    return designPoint(p.x, p.y);
}

// Start values of one child. The row number is cast to Kid in buildKids, so rows must keep the
// enum's order whatever the file names suggest: girl1 loads Girl_2 and girl2 loads Girl_1.
struct KidSetup {
    const char* json;
    const char* atlas;
    cf::Vec2 at;
    float timeScale;
};
// In the order of Phase8_nightParty::Kid: boy1, boy2, girl1, girl2.
constexpr KidSetup kKidSetups[4] = {
    {"Char_1.json", "Char_1.atlas", {776, 320}, 0.5f},
    {"boy_2.json", "boy_2.atlas", {425, 420}, 1.0f},
    {"Girl_2.json", "Girl_2.atlas", {635, 420}, 1.0f},
    {"Girl_1.json", "Girl_1.atlas", {280, 320}, 0.5f},
};

using Routine = void (Phase8_nightParty::*)();
// Indexed by Kid, like the two tables below. The entries serve both to start a timer and to stop
// it again, so a child needs a function of its own; one shared function could not be stopped for a
// single child.
constexpr Routine kIdleRoutines[4] = {
    &Phase8_nightParty::rand_animation_char_boy1, &Phase8_nightParty::rand_animation_char_boy2,
    &Phase8_nightParty::rand_animation_char_girl1, &Phase8_nightParty::rand_animation_char_girl2};
constexpr Routine kSadRoutines[4] = {
    &Phase8_nightParty::rand_animation_sad_char_boy1, &Phase8_nightParty::rand_animation_sad_char_boy2,
    &Phase8_nightParty::rand_animation_sad_char_girl1, &Phase8_nightParty::rand_animation_sad_char_girl2};
// One-shot follow-ups that put a child back on the looping "Ideal" a second after a look or a
// happy moment.
constexpr Routine kBackToIdle[4] = {
    &Phase8_nightParty::anim_Idel_char_boy1, &Phase8_nightParty::anim_Idel_char_boy2,
    &Phase8_nightParty::anim_Idel_char_girl1, &Phase8_nightParty::anim_Idel_char_girl2};

// Slot 0 is a placeholder, so prompt numbers 1-20 index the table directly and voiceIndex 0 can
// mean that nothing is requested. A new prompt needs kVoiceCount raised with it.
const char* const kVoices[Phase8_nightParty::kVoiceCount + 1] = {
    "",
    "let's make the bonfire.mp3",
    "put the stick aside .mp3",
    "place it properly .mp3",
    "place it properly1.mp3",
    "dig the ground .mp3",
    "now put the wooden stick on that area .mp3",
    "put the stones around the bonfire .mp3",
    "it's barbeque time .mp3",
    "kids are looking so happy .mp3",
    "let's estinguished the fire .mp3",
    "let's estinguished.mp3",
    "run the wooden pieces and ignite the bonfire .mp3",
    "rub it properly .mp3",
    "rub litl more .mp3",
    "doing good .mp3",
    "carefully .mp3",
    "aw it's burnt.mp3",
    "let's feed the kids .mp3",
    "hold it .mp3",
    "ready .mp3",
};

}  // namespace

namespace night_parts {

// One beat of one second: down to 0.9 s, then back to s. Both targets are absolute, so s must be
// the node's resting scale; a node resting at another scale would be left at s. Callers wrap the
// beat in Repeat or RepeatForever.
cf::ActionInterval* pulse(float s) {
    return cf::Sequence::create(cf::ScaleTo::create(0.5f, 0.9f * s), cf::ScaleTo::create(0.5f, s));
}

}  // namespace night_parts

// An index outside 1-20 gives "" instead of reading beyond the table.
const char* Phase8_nightParty::voiceFile(int index) {
    return index >= 1 && index <= kVoiceCount ? kVoices[index] : "";
}

// ---- creation

bool Phase8_nightParty::init() {
    if (!LevelFrame::init()) return false;  // touches (sets of them) and the back key on
    GameState& st = state();
    itemIndex = 1;
    rubReady = 1;

    campBackdrop = Common_Bg_campView::create();
    addChild(campBackdrop, 0);
    st.set_bg2 = campBackdrop;
    addParticleLayer(kParticleZ);
    attachSettingPanel(st.btn_setting_panel, kPanelZ, {0, -10});
    hintLayer = HintAnimation::create();
    addChild(hintLayer, kHintZ);

    set_bg();

    stepNo = 0;
    voice(2, 0.1f);
    // Moves the whole layer at once, so the positions set while building need no correction of
    // their own, apart from the roast bar, which subtracts the same width.
    if (st.isIphone5) setPositionX(static_cast<float>(st.I5_Width));
    return true;
}

// Creation order matters here, because objects with equal z are layered in the order they are
// added. At z 0 the shade comes after the camp and the soil pile but before the children, so it
// darkens the first two and stays behind the children.
void Phase8_nightParty::set_bg() {
    const float s = uniformScale();
    const float fx = factorX(), fy = factorY();

    soilPile = menu_layout::addSpriteXY(this, "p8_soil_1.png", {850, 185}, 1, 1, 0);
    backdrop = menu_layout::addSpriteXY(this, "p1_i_pad.png", {512, 384}, 3, 1, 0);
    backdrop->setOpacity(0);
    buildKids();

    // The markers are invisible sprites used only for their bounding boxes, which still work for
    // overlap tests while nothing is drawn. Their scale therefore sets the size of the target: 0.6
    // for the pit, 0.1 for a child.
    dropMarker = menu_layout::addSpriteXY(this, "p1_Tent_Intersect.png", kPile, 1, 1, kMarkerZ);
    dropMarker->setVisible(false);
    pitArea = menu_layout::addSpriteXY(this, "p1_Tent_Intersect.png", kPit, 0.6f, 0.6f, kMarkerZ);
    pitArea->setVisible(false);
    for (size_t m = 0; m < kidMarkers.size(); ++m) {
        kidMarkers[m] = menu_layout::addSpriteXY(this, "p1_Tent_Intersect.png", kKidMarkerPoints[m], 0.1f,
                                                 0.1f, kMarkerZ);
        kidMarkers[m]->setVisible(false);
    }

    // Starts as the points on the ground. It is a member rather than a constant because the place
    // an object returns to can change as the level moves on.
    homePoints = kGroundPoints;
    constexpr float kBranchAngles[kBranchCount] = {-90, -45, -90, -45, -135};
    for (int i = 0; i < kBranchCount; ++i) {
        branches[i] = menu_layout::addSpriteXY(this, cf::format("p8_branch_%d.png", i + 1), homePoints[i], 1,
                                               1, kBranchZ);
        branches[i]->setRotation(kBranchAngles[i]);
        stones[i] = menu_layout::addSpriteXY(this, cf::format("p8_stone_%d.png", i + 1), kStonePoints[i], 1,
                                             1, kBranchZ);
        // There are five branches and five stones but only two fire sticks, so this guard keeps
        // the index inside fireSticks.
        if (i < 2) {
            fireSticks[i] =
                menu_layout::addSpriteXY(this, "p8_fire_branch.png", kFireStickHomes[i], 1, 1, kFireStickZ);
            fireSticks[i]->setRotation(90);
            fireSticks[i]->setOpacity(0);
        }
    }
    // The first branch pulses from the start as the hint for the first tap. The first fire stick
    // pulses too, but unseen until its opacity is raised.
    branches[0]->runAction(cf::RepeatForever::create(pulse(s)));
    fireSticks[0]->runAction(cf::RepeatForever::create(pulse(s)));

    rake = menu_layout::addSpriteXY(this, "p8_rake.png", kRakeHome, 1, 1, 0);
    // The rake, the marshmallows and the water spray are hidden by scale 0, other objects by
    // opacity 0. Code that reveals one has to restore the matching property.
    rake->setScale(0);
    dugSoil = menu_layout::addSpriteXY(this, "p8_soil_2.png", kPit, 1, 1, 0);
    dugSoil->setOpacity(0);
    bag = menu_layout::addSpriteXY(this, "p8_packet_close.png", kBagAt, 1, 1, kStuffZ);
    bag->setOpacity(0);
    roastStick = menu_layout::addSpriteXY(this, "p8_stick_full.png", kStickHome, 1, 1, kStuffZ);
    roastStick->setOpacity(0);
    for (cf::Sprite*& marshmallow : marshmallows) {
        marshmallow = menu_layout::addSpriteXY(this, "p8_marshmallow.png", {840, 340}, 1, 1, kStuffZ);
        marshmallow->setScale(0);
    }
    roastMarshmallow = menu_layout::addSprite(this, "p8_marshmallow.png", {833, 265}, 1, kRoastMarshmallowZ);
    roastMarshmallow->setOpacity(0);

    fireFlame = cf::ParticleSystem::create("fire1.plist");
    fireFlame->setPosition(designPoint(535, 350));
    fireFlame->setScaleX(1.1f * fx);
    fireFlame->setScaleY(fy);
    addChild(fireFlame, kStuffZ);
    fireFlame->setOpacity(0);
    // Emission is stopped right after creation, otherwise the fire would already be running.
    // Showing it takes both restarted emission and a raised opacity; the smoke below needs only
    // the emission.
    fireFlame->stopSystem();
    smoke = cf::ParticleSystem::create("smok_part.plist");
    smoke->setPosition(designPoint(535, 400));
    smoke->setScaleX(fx);
    smoke->setScaleY(fy);
    addChild(smoke, kStuffZ);
    smoke->stopSystem();

    buildRoastBar();

    statusLabel = cf::Label::create(QimMultiLanguageString("Hold it"), "GROBOLD", 40);
    statusLabel->setColor({255, 255, 255});
    statusLabel->setPosition(designPoint(512, 200));
    statusLabel->setScaleX(fx);
    statusLabel->setScaleY(fy);
    statusLabel->setOpacity(0);
    addChild(statusLabel, kLabelZ);

    // The bucket's back, its water, the two sprays and the bucket's front share one z, so the
    // order of these addChild calls puts the water between the two halves. Moving the front half
    // up would let the water cover it.
    bucketBack = menu_layout::addSpriteXY(this, "p8_bucket_part_1.png", kBucketHome, 1, 1, kBucketZ);
    bucketBack->setOpacity(0);
    bucketWater = menu_layout::addSpriteXY(this, "p8_bucket_water.png", kBucketWaterHome, 1, 1, kBucketZ);
    bucketWater->setOpacity(0);
    waterSpray = cf::ParticleSystem::create("Water_Can_Particle.plist");
    waterSpray->setPosition(designPoint(640, 485));
    waterSpray->setScale(0);
    waterSpray->setAnchorPoint({0.5f, 1});
    addChild(waterSpray, kBucketZ);
    waterSpray->stopSystem();
    sandSpray = cf::ParticleSystem::create("digging_sand_particale.plist");
    sandSpray->setPosition(designPoint(kRakeTipHome.x, kRakeTipHome.y));
    sandSpray->setScaleX(fx);
    sandSpray->setScaleY(fy);
    addChild(sandSpray, kBucketZ);
    sandSpray->stopSystem();
    bucketFront = menu_layout::addSpriteXY(this, "p8_bucket_part_2.png", kBucketHome, 1, 1, kBucketZ);
    bucketFront->setOpacity(0);
}

void Phase8_nightParty::buildRoastBar() {
    const GameState& st = state();
    const float fx = factorX(), fy = factorY();
    // The bar stays at the left screen edge although the whole layer moves right on wide phones.
    const float x = static_cast<float>(st.I5_Width);
    roastBarFrame =
        menu_layout::addSpriteXY(this, "common_progress-bar.png", {0, 0}, 0.9f, 0.9f, kRoastFrameZ);
    // Once init has moved the layer right by x, 49 * fx - x in the layer lands at 49 * fx on the
    // screen.
    roastBarFrame->setPosition(49 * fx - x, 400 * fy);
    roastBarFrame->setOpacity(0);
    // The three fills are stacked 135 design points apart, and the dividers at 330 and 470 sit
    // near the joints between them.
    constexpr float kTimerY[3] = {265, 400, 535};
    constexpr float kPartY[2] = {330, 470};
    for (int i = 0; i < 3; ++i) {
        cf::ProgressTimer* timer = cf::ProgressTimer::create(
            cf::Sprite::create(cf::format("common_progress-bar-fill_%d.png", i + 1)));
        timer->setType(cf::ProgressTimer::Type::Bar);
        // Only the height follows the percentage; the width stays full.
        timer->setBarChangeRate({0, 1});
        timer->setMidpoint({1, 0});  // fills upwards
        timer->setPercentage(0);
        timer->setPosition(50 * fx - x, kTimerY[i] * fy);
        timer->setScaleX(fx);
        timer->setScaleY(fy);
        timer->setOpacity(0);
        addChild(timer, kRoastTimerZ);
        roastTimers[i] = timer;
        if (i < 2) {
            cf::Sprite* part =
                menu_layout::addSprite(this, "common_progress-bar-part.png", {0, 0}, 1, kRoastPartZ);
            part->setPosition(50 * fx - x, kPartY[i] * fy);
            part->setOpacity(0);
            roastBarParts[i] = part;
        }
    }
}

// Creates the children transparent but starts their timers at once, so looks and the idle count
// already run before they can be seen. The named pointers set at the end are aliases of the
// entries in kids, and both must refer to the same nodes.
void Phase8_nightParty::buildKids() {
    for (int k = 0; k < 4; ++k) {
        const KidSetup& setup = kKidSetups[k];
        cf::SkeletonNode* kid = cf::SkeletonNode::createWithFile(setup.json, setup.atlas, 1.0f);
        kid->setPosition(at(setup.at));
        kid->setScaleX(kKidScale * factorX());
        kid->setScaleY(kKidScale * factorY());
        kid->setTimeScale(setup.timeScale);
        kid->setOpacity(0);
        kid->setAnimation(kTrack, "Ideal", true);
        kid->setSlotsToSetupPose();
        addChild(kid, 0);
        kids[k] = kid;
        scheduleIdleRoutine(static_cast<Kid>(k));
    }
    boy1 = kids[kBoy1];
    boy2 = kids[kBoy2];
    girl1 = kids[kGirl1];
    girl2 = kids[kGirl2];
    schedule(&Phase8_nightParty::idel_incress, kIdleTickSeconds);
}

// ---- helpers

void Phase8_nightParty::voice(int index, float delay) {
    // There is a single slot for the request, not a queue: with voice(5, 1) followed by voice(6,
    // 1) before the timer fires, only prompt 6 is heard.
    voiceIndex = index;
    // A request made while another waits keeps the waiting one's time; the newest index plays.
    scheduleOnce(&Phase8_nightParty::audioSound, delay);
}

void Phase8_nightParty::audioSound() {
    App* app = App::current();
    if (!app) return;
    // The old prompt is cut off first, so two voices do not overlap.
    app->audio().stopEffect(voiceId);
    if (voiceIndex >= 1 && voiceIndex <= kVoiceCount) voiceId = app->audio().playEffect(kVoices[voiceIndex]);
    // Marks the request as used. If the timer fires with no new index set, the running prompt is
    // stopped and nothing follows it.
    voiceIndex = 0;
}

// Tap feedback. All actions are stopped first, because a hint pulse still running would fight over
// the scale; this also ends any move in progress. The node finishes at the uniform scale.
void Phase8_nightParty::press(cf::Node* node) {
    const float s = uniformScale();
    node->stopAllActions();
    node->runAction(cf::Sequence::create(cf::EaseBounceOut::create(cf::ScaleTo::create(0.2f, 0.9f * s)),
                                         cf::EaseBounceOut::create(cf::ScaleTo::create(0.2f, s))));
}

void Phase8_nightParty::pulseAfter(cf::Node* node, float delay) {
    node->runAction(cf::Sequence::create(cf::DelayTime::create(delay),
                                         cf::Repeat::create(pulse(uniformScale()), kLongPulse)));
}

// Slides a dropped object back in 0.2 s, then pulses it as a hint to try again. Actions already
// running on the node are not stopped here.
void Phase8_nightParty::returnHome(cf::Node* node, cf::Vec2 home) {
    node->runAction(cf::Sequence::create(cf::MoveTo::create(0.2f, at(home)),
                                         cf::Repeat::create(pulse(uniformScale()), kLongPulse)));
}

void Phase8_nightParty::popAt(cf::Vec2 point, float delay) {
    if (ParticleSetup* particles = particleLayer()) particles->ResetParticle(false, at(point), delay);
}

void Phase8_nightParty::playSoundAction(const char* file, float duration) {
    runAction(SoundAction::create(file, duration));
}

void Phase8_nightParty::showPanel() {
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
}

void Phase8_nightParty::hidePanel() {
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalHide();
}

// Tests the last stored touch, so touchPoint must be updated first. The bounding box is in the
// parent's coordinates, which match the touch only for direct children of this layer.
bool Phase8_nightParty::inside(const cf::Node* node) const {
    return node->boundingBox().containsPoint(touchPoint);
}

// Both nodes must have the same parent, since their boxes are compared without any conversion.
bool Phase8_nightParty::touches(const cf::Node* a, const cf::Node* b) {
    return a->boundingBox().intersectsRect(b->boundingBox());
}

// ---- the children

void Phase8_nightParty::scheduleIdleRoutine(Kid kid) {
    // The interval is drawn once and then repeats, so each child gets a period of its own and they
    // do not move in step. A draw of 0.5 gives a look every 3.5 s until the next scheduling.
    schedule(kIdleRoutines[kid], idleInterval());
}

void Phase8_nightParty::scheduleSadRoutine(Kid kid) {
    schedule(kSadRoutines[kid], sadInterval());
}

// Picks one look from two draws: r (0-3) chooses the group, b the variant within it. With r = 2
// and b true the name is "Ideal_Rightside_EB"; with r = 0 the default "Ideal_EB" stays. girl1 has
// plain side looks at r = 3 where the others look happy.
void Phase8_nightParty::randomIdle(Kid kid) {
    cf::SkeletonNode* node = kids[kid];
    const uint32_t r = randomValue() & 3u;
    const bool b = (randomValue() & 1u) != 0;
    const char* name = "Ideal_EB";
    if (kid == kGirl1) {
        node->clearTracks();
        if (r == 1) name = b ? "Ideal_Leftside_EB" : "Ideal_Leftside";
        if (r == 2) name = b ? "Ideal_Rightside_EB" : "Ideal_Rightside";
        if (r == 3) name = b ? "Ideal_Rightside" : "Ideal_Leftside";
    } else {
        if (r == 1) name = b ? "Ideal_Leftside_EB" : "Ideal_Leftside";
        if (r == 2) name = b ? "Ideal_Rightside_EB" : "Ideal_Rightside";
        if (r == 3) name = b ? "Ideal_Happy_EB" : "Ideal_Happy";
    }
    node->addAnimation(kTrack, name, false);
    // One second is shorter than the shortest look interval of 2 s, so the idle loop is appended
    // again before the next look is due.
    scheduleOnce(kBackToIdle[kid], 1.0f);
}

void Phase8_nightParty::backToIdle(Kid kid) {
    kids[kid]->addAnimation(kTrack, "Ideal", true);
}

void Phase8_nightParty::rand_animation_char_boy1() {
    randomIdle(kBoy1);
}
void Phase8_nightParty::rand_animation_char_boy2() {
    randomIdle(kBoy2);
}
void Phase8_nightParty::rand_animation_char_girl1() {
    randomIdle(kGirl1);
}
void Phase8_nightParty::rand_animation_char_girl2() {
    randomIdle(kGirl2);
}
void Phase8_nightParty::anim_Idel_char_boy1() {
    backToIdle(kBoy1);
}
void Phase8_nightParty::anim_Idel_char_boy2() {
    backToIdle(kBoy2);
}
void Phase8_nightParty::anim_Idel_char_girl1() {
    backToIdle(kGirl1);
}
void Phase8_nightParty::anim_Idel_char_girl2() {
    backToIdle(kGirl2);
}

// Runs twice a second. The test is for equality, so the change to sadness happens once per idle
// spell although the count goes on; a test for 15 or more would reschedule everything at each
// tick.
void Phase8_nightParty::idel_incress() {
    ++idleTicks;  // keeps counting past 15
    if (idleTicks != kSadTick) return;
    for (int k = 0; k < 4; ++k) {
        // Idle looks have to stop, or they would mix with the sad animations. The sad timers are
        // cleared as well, since happy() may have started some, and are then scheduled afresh.
        unschedule(kIdleRoutines[k]);
        unschedule(kSadRoutines[k]);
    }
    for (int k = 0; k < 4; ++k) scheduleSadRoutine(static_cast<Kid>(k));
    if (randomValue() & 1u) {
        scheduleOnce(&Phase8_nightParty::anim_Sad2, 0.1f);
        // Remembers which of the two sad moods was drawn, so that later blinks use the matching
        // animation.
        sadVariant = 2;
    } else {
        scheduleOnce(&Phase8_nightParty::anim_Sad, 0.1f);
        sadVariant = 1;
    }
}

// Normally runs 0.1 s after tick 15, before tick 16 can come. A touch in between sets idleTicks to
// 0, and the check then keeps the children from turning sad after all.
void Phase8_nightParty::anim_Sad() {
    if (idleTicks != kSadTick) return;
    for (cf::SkeletonNode* kid : kids) kid->addAnimation(kTrack, "Ideal_Sad", true);
}

void Phase8_nightParty::anim_Sad2() {
    if (idleTicks != kSadTick) return;
    for (cf::SkeletonNode* kid : kids) kid->addAnimation(kTrack, "Ideal_Sad2", true);
}

void Phase8_nightParty::sadBlink(Kid kid) {
    // Once the children have been sad, every scheduled sad routine blinks (the variant is never reset).
    if (sadVariant == 1) {
        // With sadVariant still 0 neither branch runs, so a sad timer started by happy() has no
        // effect on children who have not been sad.
        kids[kid]->addAnimation(kTrack, "Ideal_Sad_EB", false);
        scheduleOnce(&Phase8_nightParty::anim_Sad, 1.0f);
    } else if (sadVariant == 2) {
        kids[kid]->addAnimation(kTrack, "Ideal_Sad2_EB", false);
        scheduleOnce(&Phase8_nightParty::anim_Sad2, 1.0f);
    }
}

void Phase8_nightParty::rand_animation_sad_char_boy1() {
    sadBlink(kBoy1);
}
void Phase8_nightParty::rand_animation_sad_char_boy2() {
    sadBlink(kBoy2);
}
void Phase8_nightParty::rand_animation_sad_char_girl1() {
    sadBlink(kGirl1);
}
void Phase8_nightParty::rand_animation_sad_char_girl2() {
    sadBlink(kGirl2);
}

// Undoes the sadness. Tracks are cleared before "Ideal" is added, because an animation appended
// behind a looping sad one would not cut it short, and the setup pose removes what the sad pose
// left behind. Sad timers are stopped before the idle ones start again.
void Phase8_nightParty::wakeUp() {
    idleTicks = 0;
    for (cf::SkeletonNode* kid : {boy1, girl1, girl2, boy2}) {
        kid->clearTracks();
        kid->setToSetupPose();
    }
    for (cf::SkeletonNode* kid : {boy1, boy2, girl1, girl2}) kid->addAnimation(kTrack, "Ideal", true);
    for (int k = 0; k < 4; ++k) unschedule(kSadRoutines[k]);
    for (int k = 0; k < 4; ++k) scheduleIdleRoutine(static_cast<Kid>(k));
}

void Phase8_nightParty::happy(Kid kid) {
    cf::SkeletonNode* node = kids[kid];
    // One-shot flag: the first child to be happy after it is set to 1 drops its current tracks and
    // reacts at once. Later calls find 0 and append the animation to what is playing.
    if (happyPending == 1) {
        happyPending = 0;
        node->clearTracks();
        if (kid != kGirl1) node->setToSetupPose();
    }
    node->addAnimation(kTrack, "Ideal_Happy", false);
    scheduleOnce(kBackToIdle[kid], 1.0f);
    // boy1 goes back to his random looks; the others blink sadly only if they have been sad before.
    schedule(kid == kBoy1 ? kIdleRoutines[kid] : kSadRoutines[kid], idleInterval());
}

void Phase8_nightParty::anim_Happy_char_boy1() {
    happy(kBoy1);
}
void Phase8_nightParty::anim_Happy_char_boy2() {
    happy(kBoy2);
}
void Phase8_nightParty::anim_Happy_char_girl1() {
    happy(kGirl1);
}
void Phase8_nightParty::anim_Happy_char_girl2() {
    happy(kGirl2);
}

// ---- shared timers

void Phase8_nightParty::sound_stop_on_touch() {
    // Reopens the gate, so the sound can be heard again on the next contact rather than at each
    // touch move.
    rubReady = 1;
    sandSpray->stopSystem();
}

// Timer call-back that reads stepNo when it fires, not when it was scheduled. A step changed in
// the meantime decides whether the effects stop or the level completes.
void Phase8_nightParty::check_touch_onoff() {
    setTouchEnabled(true);
    if (stepNo == kFirstPitStep) stopAllEffects();
    if (stepNo == kPouredStep) complete();
}

// Does something only at steps 32 and 36, so it must be called after stepNo has reached its new
// value. The settings panel is scaled against the layer, to 0.8 while the layer grows to 1.3, and
// both return to 1.
void Phase8_nightParty::zoom_bg() {
    if (stepNo == kFireStickStep) {
        voice(10 + static_cast<int>(randomValue() % 3u), 1.0f);
        runAction(cf::ScaleTo::create(1.0f, 1.3f));
        if (SettingPanel* panel = settingPanel()) panel->runAction(cf::ScaleTo::create(1.0f, 0.8f));
    } else if (stepNo == kBagStep) {
        runAction(cf::ScaleTo::create(1.0f, 1.0f));
        hintLayer->OneWayHintAnimation(0.1f, 815, 240, 860, 260, kHintRepeats, 1);
        if (SettingPanel* panel = settingPanel()) panel->runAction(cf::ScaleTo::create(1.0f, 1.0f));
    }
}

// ---- touches

void Phase8_nightParty::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    // Only the first finger counts. Converting to the layer's own space keeps hit tests right
    // while the layer is shifted or zoomed to 1.3.
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("%d___  __________", 1));
    // True from tick 15 on, also when the count has run past it. The same touch still goes on to
    // the step handler, so waking the children does not cost the player a tap.
    if (idleTicks > kSadTick - 1) wakeUp();
    if (stepNo < kBagStep)
        beganFire(touchPoint);
    else
        beganFeast(touchPoint);
}

void Phase8_nightParty::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    // A moving finger restarts the idle count, so a long drag does not turn the children sad.
    idleTicks = 0;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("%d___  __________", 2));
    cf::Log::debug(cf::format("posx==%3.0f and Posy==%3.0f", touchPoint.x, touchPoint.y));
    // The phase is chosen again for each event, so if stepNo reaches 36 in the middle of a
    // gesture, the rest of that gesture goes to the feast handlers.
    if (stepNo < kBagStep)
        movedFire(touchPoint);
    else
        movedFeast(touchPoint);
}

void Phase8_nightParty::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    idleTicks = 0;
    // Stored before the handlers run, because they take no point and can only read the release
    // position from touchPoint.
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("%d___  __________", 3));
    showPanel();
    if (stepNo < kBagStep)
        endedFire();
    else
        endedFeast();
}
