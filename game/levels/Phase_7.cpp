/*
 * Runs one stage of a butterfly-catching game. init() advances the stage number kept in the shared
 * game state and builds the scene; then two repeating timers start, one launching flights and one
 * counting down the clock. Touches are tested against the creatures' boxes, and a catch schedules
 * a bar fill and may win the stage. A win stops both timers and replaces the scene with a fresh
 * one for the next stage, while running out of time opens the fail popup. On a visit that begins
 * with the prompt, the timers start only when the prompt's butterfly is tapped.
 */
#include "game/levels/Phase_7.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/app/App.h"
#include "game/components/SettingPanel.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;

namespace {

// z-orders in the level layer.
constexpr int kPromptZ = 100000;
constexpr int kBurstZ = 50;
constexpr int kBushZ = 2;
constexpr int kLeavesZ = 20;
constexpr int kBarZ = 100;
constexpr int kTextZ = 5;
constexpr int kCreatureZ = 6;
constexpr int kFlyingZ = 2;
constexpr int kPopZ = 15;
constexpr int kPromptPopZ = 15000000;
// z-orders inside the prompt layer.
constexpr int kPromptShadeZ = 1;
constexpr int kPromptTextZ = 2;
constexpr int kPromptButterflyZ = 6;

// Used only when play starts from the prompt. A stage entered without it, including a replay of
// stage 1, launches flights every kStageInterval.
constexpr float kFirstStageInterval = 3.0f;
constexpr float kStageInterval = 2.3f;
// Compared with the bar before the current catch has been added to it, which is why the limit lies
// below 100.
constexpr float kWinningPercent = 90.0f;
constexpr float kFlyTimeScale = 1.2f;
constexpr float kNextStageDelay = 3.0f;
constexpr float kStageFade = 1.0f;
constexpr float kVoiceGateSeconds = 1.0f;
// A fill starts this long after its catch and then runs for kBarSeconds, so the bar needs 0.8 s to
// show a catch in full.
constexpr float kBarDelay = 0.1f;
constexpr float kBarSeconds = 0.7f;
/// Where a caught butterfly (or a popped bee) waits for its next flight.
constexpr cf::Vec2 kOutOfPlay{338, 438};
constexpr int kTrack = 1;
constexpr const char* kTapSound = "object tap.mp3";

/// The bushes of each stage (index 0 = stage 1).
struct BushPlaces {
    cf::Vec2 bush1, bush2;
};
// Rows are read as kBushes[stage - 1]. Raising kStageCount without adding rows still compiles and
// leaves the new stages without places of their own.
constexpr BushPlaces kBushes[Phase_7::kStageCount] = {
    {{817, 400}, {322, 389}}, {{817, 400}, {338, 239}}, {{749, 208}, {338, 239}}, {{637, 392}, {338, 239}},
    {{830, 499}, {323, 244}}, {{806, 214}, {335, 180}}, {{708, 210}, {437, 204}}, {{501, 526}, {777, 402}},
    {{586, 484}, {819, 499}}, {{547, 502}, {302, 487}},
};

/// A creature's box takes a touch only while it shows: out of flight it is at scale 0 (an empty box), and
/// once the stage is over it is hidden.
bool showsAt(const cf::Node* node, cf::Vec2 p) {
    // The box is in the parent's coordinates, so p must be given in the space of the node's
    // parent. The size test matters because a box of zero size could still contain the one point
    // it sits on.
    if (!node->isVisible()) return false;
    const cf::Rect box = node->boundingBox();
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

// The time scale speeds up the looping wing animation; the length of a flight is set by the
// actions in fly().
cf::SkeletonNode* flyingSkeleton(const std::string& json, const std::string& atlas) {
    cf::SkeletonNode* node = cf::SkeletonNode::createWithFile(json, atlas, 1.0f);
    node->setAnimation(kTrack, "Fly", true);
    node->setTimeScale(kFlyTimeScale);
    return node;
}

}  // namespace

bool Phase_7::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();
    st.Which_Level = 6;
    // The stage number advances here and nowhere else, so whoever builds a new scene must leave
    // Level_count at the stage just played. This has to come before buildScene(), which picks the
    // bushes and the stage label from it.
    st.Level_count += 1;
    const bool prompt = st.Butterfly_touch != 0;
    if (prompt) st.Level_count = 1;  // a visit starts from stage 1
    catchCount = 0;
    secondsLeft = kStageSeconds;
    voiceGate = 0;
    gatedCatches = 0;
    popupAllowed = true;

    // The gear goes to the top-right corner.
    SettingPanel* panel = attachSettingPanel(st.btn_Phase7setting_panel, kPanelZ);
    panel->setPosition(880 * factorX() + 2.0f * static_cast<float>(st.I5_Width), 0);

    buildScene();
    // With the prompt showing, the panel menu stays locked and no timer runs; tapPrompt() unlocks
    // the menu and starts the game.
    if (prompt) {
        lockPanelMenu(true);
    } else {
        lockPanelMenu(false);
        startGame(kStageInterval);
    }
    return true;
}

void Phase_7::buildScene() {
    const GameState& st = state();
    const float s = uniformScale();
    const float shiftX = static_cast<float>(st.I5_Width);
    // The clamp keeps the table index in range. A Level_count of 11, for example, gives stage 10
    // and row 9.
    const int stage = std::min(std::max(st.Level_count, 1), kStageCount);
    const BushPlaces& places = kBushes[stage - 1];

    menu_layout::addSpriteXY(this, "Phase7_i_pad.png", {512, 384}, 1, 1, 0);
    // On wide phones the whole layer moves right by I5_Width. Children that belong at the screen's
    // left edge therefore subtract shiftX from their own x.
    if (st.isIphone5) setPositionX(getPositionX() + shiftX);

    if (st.Butterfly_touch) buildPrompt();

    completionBurst = cf::ParticleSystem::create("Complete_Particle.plist");
    completionBurst->setPosition(designPoint(1024, 800));
    completionBurst->setScale(s);
    // Stopped at once so that nothing falls yet; stageWon() starts it with resetSystem(). The leaf
    // bursts below are kept idle in the same way until leavesAt().
    completionBurst->stopSystem();
    addChild(completionBurst, kBurstZ);

    bush1 = menu_layout::addSpriteXY(this, "Phase7_bush.png", places.bush1, 1, 1, kBushZ);
    bush2 = menu_layout::addSpriteXY(this, "Phase7_bush.png", places.bush2, 1, 1, kBushZ);

    for (cf::ParticleSystem*& leaves : leafBursts) {
        leaves = cf::ParticleSystem::create("Leaf_Particle_Small.plist");
        leaves->setScale(s);
        leaves->stopSystem();
        addChild(leaves, kLeavesZ);
    }

    // The clock, the bar and the stage number stay at the left screen edge, also on wide phones.
    clock = menu_layout::addSprite(this, "Common_Timer.png", {0, 0}, 1, 0);
    clock->setPosition(52 * factorX() - shiftX, 716 * factorY());

    progressFrame = menu_layout::addSpriteXY(this, "common_progress-bar.png", {0, 0}, 1, 1, 0);
    progressFrame->setPosition(53 * factorX() - shiftX, 440 * factorY());
    catchBar = cf::ProgressTimer::create(cf::Sprite::create("common_progress-bar-in.png"));
    catchBar->setType(cf::ProgressTimer::Type::Bar);
    catchBar->setMidpoint({0, 0});
    catchBar->setBarChangeRate({0, 1});  // fills upwards
    catchBar->setPercentage(0);
    catchBar->setPosition(progressFrame->getPosition());
    catchBar->setScale(factorY());
    catchBar->setOpacity(200);
    addChild(catchBar, kBarZ);
    progressTimer = catchBar;

    clockLabel = cf::Label::create(std::to_string(kStageSeconds), "GROBOLD", 30);
    clockLabel->setColor({153, 76, 0});
    clockLabel->setPosition(52 * factorX() - shiftX, 716 * factorY());
    clockLabel->setScaleX(factorX());
    clockLabel->setScaleY(factorY());
    addChild(clockLabel, kTextZ);

    stageNumberLabel = cf::Label::create(cf::format("%d", st.Level_count), "GROBOLD", 35);
    stageNumberLabel->setColor({255, 255, 255});
    stageNumberLabel->setPosition(50 * factorX() - shiftX, 184 * factorY());
    stageNumberLabel->setScaleX(factorX());
    stageNumberLabel->setScaleY(factorY());
    addChild(stageNumberLabel, kTextZ);

    // The creatures wait at scale 0 and show only while they fly.
    bee = flyingSkeleton("bee.json", "bee.atlas");
    bee->setScale(0);
    addChild(bee, kCreatureZ);
    // Butterfly 1 starts at the first bush and the others at the second. Later flights start
    // wherever the last flight or catch left the creature.
    for (int k = 0; k < kButterflyCount; ++k) {
        const std::string n = std::to_string(k + 1);
        cf::SkeletonNode* butterfly = flyingSkeleton("Butterfly_" + n + ".json", "Butterfly_" + n + ".atlas");
        butterfly->setPosition((k == 0 ? bush1 : bush2)->getPosition());
        butterfly->setScale(0);
        addChild(butterfly, kCreatureZ);
        butterflies[k] = butterfly;
    }

    FailPopupStyle popup;
    popup.shadeStretched = true;
    popup.localizeLabel = false;
    popup.buttonSound = kTapSound;
    popup.menuScalesDown = true;
    popup.menuFade = kStageFade;
    popup.replayScalesDown = true;
    popup.replayDelay = 1.0f;
    popup.replayFade = kStageFade;
    setupFailPopup(popup);
    // Buttons at s here, also on phones.
    failMenuButton->setScale(s);
    failReplayButton->setScale(s);
}

void Phase_7::buildPrompt() {
    promptLayer = cf::Layer::create();
    addChild(promptLayer, kPromptZ);
    menu_layout::addSpriteXY(promptLayer, "PopUp_Bg.png", {512, 384}, 1, 1, kPromptShadeZ);
    cf::Label* text = cf::Label::create("Tap to catch the butterfly", "GROBOLD", 30);
    text->setColor({255, 255, 0});
    text->setPosition(designPoint(512, 500));
    text->setScaleX(factorX());
    text->setScaleY(factorY());
    promptLayer->addChild(text, kPromptTextZ);
    promptButterfly = flyingSkeleton("Butterfly_1.json", "Butterfly_1.atlas");
    promptButterfly->setPosition(designPoint(512, 220));
    promptButterfly->setScaleX(factorX());
    promptButterfly->setScaleY(factorY());
    promptLayer->addChild(promptButterfly, kPromptButterflyZ);
}

// Both timers fire first after one full interval, so the stage opens with a short pause before the
// first flight.
void Phase_7::startGame(float flightInterval) {
    schedule(&Phase_7::Butturfly_move, flightInterval);
    schedule(&Phase_7::timer, 1.0f);
}

// ---- flights

void Phase_7::fly(cf::SkeletonNode* c, float delay, float factor, float endX, cf::Sprite* home,
                  bool delayAlongside) {
    // Growing and jumping run together, so this part lasts 2 s, the length of the jump. The jump
    // ends below the screen at y -100, and the extra 0.3 s delay fits inside it without
    // lengthening the flight.
    std::vector<cf::FiniteTimeAction*> out{
        cf::ScaleTo::create(0.5f, factor * uniformScale()),
        cf::JumpTo::create(2.0f, designPoint(endX, -100), 350 * factorY(), 1)};
    if (delayAlongside) out.push_back(cf::DelayTime::create(0.3f));
    std::vector<cf::FiniteTimeAction*> steps;
    if (delay > 0) steps.push_back(cf::DelayTime::create(delay));
    steps.push_back(cf::Spawn::create(out));
    steps.push_back(cf::DelayTime::create(0.2f));
    // The creature shrinks to nothing before it is moved, so its return to the bush is not seen.
    // Without a start delay the whole flight takes about 2.2 s, just under the 2.3 s between
    // launches.
    steps.push_back(cf::ScaleTo::create(0.0001f, 0));
    steps.push_back(cf::MoveTo::create(0.0001f, home->getPosition()));
    // A creature still in flight gets a second flight alongside the first.
    c->runAction(cf::Sequence::create(steps));
    c->setZOrder(kFlyingZ);
}

void Phase_7::leavesAt(int n, cf::Sprite* bush) {
    cf::ParticleSystem* leaves = leafBursts[n - 1];
    leaves->setPosition(bush->getPosition());
    leaves->resetSystem();
}

// Picks one of three flight patterns at random. A full bar ends the launches even while the clock
// still runs.
void Phase_7::Butturfly_move() {
    if (catchBar->getPercentage() >= 100) return;
    const uint32_t r = randomValue() % 3 + 1;
    cf::Log::debug(cf::format("LiveExpression%u", r));
    cf::SkeletonNode* b1 = butterflies[0];
    cf::SkeletonNode* b2 = butterflies[1];
    cf::SkeletonNode* b3 = butterflies[2];
    switch (r) {
        case 1:
            fly(b1, 0, 0.3f, 300, bush1);
            leavesAt(2, bush1);
            bee->setPosition(bush1->getPosition());
            // The delays outlast the launch interval: butterfly 2 leaves after 6.4 s and is back
            // at about 8.6 s, so patterns overlap. The leaves are not delayed and burst as soon as
            // the pattern is chosen.
            fly(bee, 1.0f, 0.2f, 300, bush1);
            leavesAt(3, bush1);
            fly(b3, 4.2f, 0.3f, 300, bush2);
            leavesAt(1, bush2);
            fly(b2, 6.4f, 0.3f, 600, bush1);
            leavesAt(1, bush1);
            break;
        case 2:
            fly(b2, 0, 0.3f, 600, bush2);
            leavesAt(2, bush2);
            fly(b3, 0, 0.3f, 600, bush2);
            leavesAt(1, bush2);
            fly(b1, 0, 0.3f, 300, bush1);
            leavesAt(3, bush1);
            break;
        default:
            fly(b3, 0, 0.2f, 600, bush2);
            leavesAt(1, bush2);
            // The bee is put at its bush before each flight because a pop or an earlier flight may
            // have left it elsewhere.
            bee->setPosition(bush2->getPosition());
            fly(bee, 0, 0.2f, 600, bush2, true);
            leavesAt(3, bush2);
            fly(b1, 0, 0.3f, 600, bush2);
            leavesAt(3, bush2);
            fly(b3, 0, 0.3f, 300, bush1);  // a second flight for butterfly 3 at the same moment
            leavesAt(2, bush1);
            break;
    }
}

// ---- the clock

void Phase_7::timer() {
    // The value is shown before it is lowered, so the first tick still shows kStageSeconds and the
    // tick that shows 0 is the one that ends the stage.
    clockLabel->setString(cf::format("%d", secondsLeft));
    if (secondsLeft < 11) {
        const float s = uniformScale();
        auto* beat =
            cf::Sequence::create(cf::ScaleTo::create(0.7f, 1.3f * s), cf::ScaleTo::create(0.7f, 0.94f * s));
        clockLabel->runAction(cf::Repeat::create(beat, 5));
    }
    if (secondsLeft < 1) {
        timeUp();
        return;
    }
    secondsLeft -= 1;
}

// This timer is not stopped here, so the method runs again each second; popupAllowed keeps the
// later calls from opening another popup.
void Phase_7::timeUp() {
    stopCreatures();
    secondsLeft = 0;
    cf::Log::debug("Level Fail");
    unschedule(&Phase_7::Butturfly_move);
    // The clock goes on showing 0; the popup opens once.
    if (!popupAllowed) return;
    lockPanelMenu(true);
    showFailPopup();
    popupAllowed = false;
}

// Hiding the creatures also makes showsAt() refuse them, so no catch can count once the stage has
// ended.
void Phase_7::stopCreatures() {
    for (cf::SkeletonNode* butterfly : butterflies) {
        butterfly->stopAllActions();
        butterfly->setVisible(false);
    }
    leafBursts[0]->setVisible(false);
    bee->stopAllActions();
    bee->setVisible(false);
}

// ---- catches

void Phase_7::progress_color() {
    // From the value shown now: a catch during the previous fill adds what is left of its own tenth only.
    const float p = catchBar->getPercentage();
    // For example, with steps of 10 and the bar at 20, a catch at 0 s starts a fill to 30 at 0.1
    // s. A catch at 0.4 s starts its fill at 0.5 s from about 25.7 and ends near 35.7 instead of
    // 40.
    catchBar->runAction(cf::Sequence::create(cf::DelayTime::create(0),
                                             cf::ProgressFromTo::create(kBarSeconds, p, p + kCatchPercent)));
}

void Phase_7::sound_true() {
    voiceGate = 0;
}

void Phase_7::Randomly_sound() {
    static constexpr const char* kVoices[7] = {"do it quickly or else butterfly will flew away .mp3",
                                               "amazing .mp3",
                                               "doing great .mp3",
                                               "good 1 .mp3",
                                               "hurry .mp3",
                                               "quickly quickly .mp3",
                                               "quickly quickly .mp3"};
    // The modulus must match the array length. The last two entries are the same file, so that
    // voice comes up twice as often as each of the others.
    playEffect(kVoices[randomValue() % 7]);
}

void Phase_7::pop(cf::Vec2 at, float scale, int z) {
    cf::ParticleSystem* burst = cf::ParticleSystem::create("pop.plist");
    burst->setPosition(at);
    burst->setScale(scale);
    addChild(burst, z);
    playEffect("particle.mp3");
}

void Phase_7::catchButterfly(int k) {
    GameState& st = state();
    st.Butterfly_touch = 0;
    // At most one catch per second passes the gate, and every second one that passes speaks.
    // Catches at 0 s, 0.5 s and 1.2 s give silence, no count, and a voice.
    if (voiceGate == 0) {
        voiceGate = 1;
        gatedCatches += 1;
        if (gatedCatches % 2 == 0) Randomly_sound();
        scheduleOnce(&Phase_7::sound_true, kVoiceGateSeconds);
    }
    playEffect(kTapSound);
    // Out of play until its next flight: the flight it was on ends here.
    cf::SkeletonNode* butterfly = butterflies[k];
    // The old actions must stop before scale and position are set, or the running flight would
    // overwrite both on the next frame.
    butterfly->stopAllActions();
    butterfly->setScale(0);
    butterfly->setPosition(designPoint(kOutOfPlay.x, kOutOfPlay.y));
    // Catches less than 0.1 s apart share one pending fill.
    scheduleOnce(&Phase_7::progress_color, kBarDelay);
    pop(touchPoint, 0.7f * uniformScale(), kPopZ);
    catchCount += 1;
    cf::Log::debug(cf::format("Count Butterfly ==%d ", catchCount));
    // Both conditions are needed. This catch's fill has not started yet, so with steps of 10 the
    // tenth catch wins if the first nine filled the bar to 90. When quick catches shared or cut
    // short their fills, ten are not enough and more must follow.
    if (catchCount > 9 && catchBar->getPercentage() >= kWinningPercent) stageWon();
}

void Phase_7::tapPrompt() {
    GameState& st = state();
    const float s = uniformScale();
    lockPanelMenu(false);
    pop(designPoint(512, 315), s, kPromptPopZ);
    // Clearing the flag stops a second tap on the prompt while it is still leaving the screen,
    // which would start the game again. It also lets the following stages begin without a prompt.
    st.Butterfly_touch = 0;
    promptButterfly->runAction(cf::MoveTo::create(3.0f, designPoint(512, 1200)));
    promptLayer->runAction(cf::Sequence::create(
        cf::DelayTime::create(1.0f), cf::Spawn::create(cf::ScaleTo::create(1.0f, 0.5f * s),
                                                       cf::MoveTo::create(1.0f, designPoint(1024, 2000)))));
    startGame(kFirstStageInterval);
}

void Phase_7::popBee() {
    playEffect(kTapSound);
    // The bee only pops: its flight ends, it shrinks away and waits for the next one.
    bee->stopAllActions();
    // Catch count, bar and clock stay as they are, so hitting the bee neither helps nor costs
    // anything.
    bee->runAction(cf::Sequence::create(cf::ScaleTo::create(0.1f, 0),
                                        cf::MoveTo::create(0.1f, designPoint(kOutOfPlay.x, kOutOfPlay.y))));
    pop(touchPoint, 0.7f * uniformScale(), kPopZ);
}

// ---- the end of a stage

void Phase_7::stageWon() {
    GameState& st = state();
    completionBurst->resetSystem();
    clockLabel->stopAllActions();
    unschedule(&Phase_7::Butturfly_move);
    // With the clock stopped, timeUp() can no longer open the fail popup during the 3 s before the
    // next stage. A pending bar fill is left scheduled, so the winning catch still shows on the
    // bar.
    unschedule(&Phase_7::timer);
    stopCreatures();
    stageNumberLabel->setString(cf::format("%d", st.Level_count));
    scheduleOnce(&Phase_7::Level_value_increase, kNextStageDelay);
    if (st.Level_count < kStageCount) return;
    // Stage 10: level selection is requested after the next stage, at the same moment, and so stays.
    Completion how;
    how.navigateDelay = kNextStageDelay;
    completeLevel(how);  // burst, panel hidden, unlock write (7), touches off
}

void Phase_7::Level_value_increase() {
    // Level_count is not changed here despite the name; the new level's init() adds the 1.
    cf::Scene* next = makeFreshScene();
    if (next && cf::Director::current()) cf::Director::current()->replaceScene(next, kStageFade);
}

void Phase_7::onReplay() {
    // Cancels the 1 that init() adds, so the same stage is played again: 4 becomes 3 here and 4
    // again in the new scene.
    state().Level_count -= 1;
}

// ---- touches

cf::Vec2 Phase_7::touchLocation(const cf::TouchSet& touches) const {
    // Only the first touch of the set is used; further fingers landing at the same moment are
    // ignored.
    cf::Vec2 p = touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;  // the layer stands I5_Width to the right
    return p;
}

void Phase_7::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", touchPoint.x, touchPoint.y));
    // One touch can catch several overlapping butterflies, and each counts. If one of them wins
    // the stage, stopCreatures() has hidden the rest before the loop reaches them, so the win is
    // not handled twice.
    for (int k = 0; k < kButterflyCount; ++k)
        if (showsAt(butterflies[k], touchPoint)) catchButterfly(k);
    // The prompt's butterfly lives in promptLayer, so the point goes from this layer through world
    // space into that layer before the box test.
    if (state().Butterfly_touch && promptButterfly && promptLayer &&
        showsAt(promptButterfly, promptLayer->convertToNodeSpace(convertToWorldSpace(touchPoint))))
        tapPrompt();
    if (showsAt(bee, touchPoint)) popBee();
}

void Phase_7::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f", touchPoint.x, touchPoint.y));
}

void Phase_7::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    cf::Log::debug(cf::format("EndX=%f and EndY=%f", touchPoint.x, touchPoint.y));
}
