/*
 * Runs one stage of a dart game as a chain of one-shot timers around one shared index, dartIndex.
 * init builds the nodes, starts the clock and calls for the first dart; moveDarts brings a dart to
 * the hand, the touch handlers decide whether a release counts as a throw, and throwDart starts
 * the flight and books the change to the next dart. The flight callbacks read dartIndex and
 * hitIndex, so they have to run before makeHitDartFalse advances the index 1.5 s after the throw.
 * The last dart or the clock leads to checkScore, which reads the bar and then replaces the scene
 * or shows the fail popup.
 */
#include "game/levels/phase6_hitview.h"

#include <algorithm>
#include <string>

#include "game/app/App.h"
#include "game/components/SettingPanel.h"
#include "game/components/SoundAction.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

// z-orders in the level layer.
constexpr int kBoardFrameZ = 2;
constexpr int kTextZ = 5;
constexpr int kOpenHandZ = 2;
constexpr int kSwipeHintZ = 3;
constexpr int kDartZ = 3;
constexpr int kDroppedDartZ = 1;
constexpr int kSparkleZ = 3;
constexpr int kCompletionZ = 100;
// z-orders inside a parent.
constexpr int kInnerTextZ = 5;
constexpr int kTargetPointZ = 100;

/// One row of the stage table.
struct Stage {
    float k;  // size factor of board, frame and signboards
    cf::Vec2 boardFrame, dartboard, leftSign, rightSign;
    const char* distance;
    float pointScale;
    float firstDartDelay;
    const char* openingSound;  // stage 1 plays its own pair of prompts
    /// A straight throw draws 1 + (random mod drawModulo), or 1 + (random & 31) in the last stage.
    uint32_t drawModulo;
    /// Scale of a dart in flight, times s.
    float flightScale;
};

// Indexed by stage_ - 1. The draw modulus sets how many of the three misses can come up: 30 gives
// 1-30, so only miss A; 31 adds miss B; 32 adds miss C. The chance of missing the board with a
// straight throw therefore rises from 1 in 30 to 2 in 31 and 3 in 32.
constexpr Stage kStages[phase6_hitview::kStageCount] = {
    {1.0f, {517, 407}, {519.457886f, 462.3078f}, {349, 410}, {698, 407}, "5", 0.5f, 0.2f, nullptr, 30, 0.8f},
    {0.9f,
     {517, 417},
     {519, 472},
     {349, 420},
     {698, 417},
     "10",
     0.4f,
     1.5f,
     "difficulty level has increased you need to focus more .mp3",
     30,
     0.8f},
    {0.8f,
     {517, 447},
     {519, 502},
     {375, 450},
     {665, 447},
     "15",
     0.3f,
     1.5f,
     "the level of difficulty has increased .mp3",
     31,
     0.7f},
    {0.7f,
     {517, 457},
     {519, 505},
     {386, 460},
     {654, 457},
     "20",
     0.2f,
     1.5f,
     "look the distance has increased .mp3",
     31,
     0.7f},
    {0.6f,
     {517, 477},
     {519, 512},
     {408, 480},
     {632, 477},
     "25",
     0.1f,
     1.5f,
     "difficulty level has increased you need to focus more .mp3",
     32,
     0.6f},
};

/// The 29 target points in the board frame's own space; 1-14 add 25 %, 15 nothing, 16-29 20 %.
constexpr cf::Vec2 kTargetPlaces[phase6_hitview::kTargetCount] = {
    {140, 150}, {137, 176}, {163, 155}, {144, 127}, {114, 148}, {167, 183}, {178, 136}, {144, 110},
    {98, 136},  {113, 185}, {143, 211}, {187, 189}, {197, 140}, {175, 104}, {128, 93},  {85, 125},
    {83, 175},  {106, 203}, {125, 225}, {178, 218}, {210, 181}, {212, 131}, {184, 89},  {129, 76},
    {86, 96},   {66, 130},  {65, 175},  {89, 209},  {180, 159}};
constexpr int kLastQuarterPoint = 14;  // points 1-14: +25 %
constexpr int kEmptyPoint = 15;        // a hit that adds nothing
// With five darts the two values decide how much may go wrong. Four hits of 25 make 100 and leave
// one dart to spare, but 25 + 25 + 25 + 20 is only 95, so as soon as one hit is worth 20 all five
// darts have to score.
constexpr float kQuarterHit = 25;
constexpr float kFifthHit = 20;

/// The misses: A flies above the board and drops behind it, B and C land below it.
constexpr int kMissA = 30;
constexpr int kMissB = 31;
constexpr int kMissC = 32;
constexpr cf::Vec2 kMissAHigh{519, 577};
constexpr cf::Vec2 kMissADrop{523, 476};
constexpr cf::Vec2 kMissBPoint{522, 338};
constexpr cf::Vec2 kMissCPoint{521, 399};
/// Darts thrown sideways leave the screen here.
constexpr cf::Vec2 kOffRight{1200, 450};
constexpr cf::Vec2 kOffLeft{-150, 450};

// Darts 4 and 5 rest in the same places as darts 1 and 2. They stay hidden until dart 3 is called
// to the hand, when the first two have already been hidden, so two darts are not drawn on one
// spot.
constexpr cf::Vec2 kDartStarts[phase6_hitview::kDartCount] = {
    {89, 264}, {124, 259}, {153, 250}, {89, 264}, {124, 259}};
constexpr float kDartRestRotation = -40;
constexpr float kDartHandRotation = 70;
constexpr float kDartFlightRotation = 110;
constexpr cf::Vec2 kOpenHandAt{743, 40};
constexpr cf::Vec2 kOpenHandRaised{743, 80};
constexpr cf::Vec2 kClosedHandAt{708, 100};
constexpr cf::Vec2 kSwipeHintLow{480, 73};
constexpr cf::Vec2 kSwipeHintHigh{480, 259};

// In stages 2-5 the first dart sets out at 1.5 s and travels for 0.5 s, so throwing is allowed
// just as it reaches the hand. In stage 1 it sets out at 0.2 s and waits there from 0.7 s.
constexpr float kTouchOnDelay = 2.0f;
// Has to stay longer than the change of darts: the thrown dart goes at 1.5 s, the next sets out
// 0.1 s later and arrives after another 0.5 s, at 2.1 s. A shorter delay would allow a throw while
// the dart is still on its way.
constexpr float kRearmDelay = 2.3f;
constexpr float kNextDartDelay = 1.5f;
// Leaves time for the last hit to count: displayParticles runs 1.0 s after the throw and the bar
// takes 0.5 s to grow, so it stands still from 1.5 s on. Judging earlier would read a half-filled
// bar.
constexpr float kJudgeAfterLastDart = 2.0f;
constexpr float kJudgeAfterClock = 1.0f;
constexpr float kStageFade = 1.5f;
constexpr float kCompletedStageAbove = 90;
constexpr float kLeaveDelay = 5.0f;

constexpr const char* kFont = "Impact";

// The position is in the parent's own space, so labels on a signboard or the clock pass plain
// numbers, while labels on the layer pass a designPoint result. The parent owns the label; the
// returned pointer is only for later changes.
cf::Label* addLabel(cf::Node* parent, const std::string& text, float size, cf::Color3B color, cf::Vec2 at,
                    int z) {
    cf::Label* label = cf::Label::create(text, kFont, size);
    label->setColor(color);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

}  // namespace

// Order matters here: stage_ is set before buildScene, which picks its table row by it, and the
// timers start last because their callbacks use the nodes built before. The clock runs from
// creation, so it shows 19 after one second, reaches 0 at 20 s, and the stage is judged at 21 s if
// nothing ended it earlier.
bool phase6_hitview::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();
    // Keeps the table index stage_ - 1 within 0-4 whatever the global holds: 0 becomes stage 1 and
    // 7 becomes stage 5. The global itself is left as it is.
    stage_ = std::clamp(st.p6_levelNo, 1, kStageCount);
    stopAllEffects();
    st.Which_Level = 5;

    // The gear in the top-right corner; this scene does not shift its layer on wide phones.
    SettingPanel* panel = attachSettingPanel(st.btn_Hitsetting_panel, kPanelZ);
    panel->setPosition(880 * factorX() + 2.0f * static_cast<float>(st.I5_Width), 0);

    dartIndex = 1;
    throwAllowed = false;
    startOnHand = false;
    throwArmed = 0;
    hitIndex = 0;
    secondsLeft = kStageSeconds;
    buildScene();
    buildFailPopup();

    scheduleOnce(&phase6_hitview::touchOn, kTouchOnDelay);
    schedule(&phase6_hitview::TimerMethod, 1.0f);
    scheduleOnce(&phase6_hitview::moveDarts, kStages[stage_ - 1].firstDartDelay);
    playOpeningSound();
    return true;
}

void phase6_hitview::buildScene() {
    const GameState& st = state();
    const Stage& stage = kStages[stage_ - 1];
    const float fx = factorX();
    const float fy = factorY();
    const float shiftX = static_cast<float>(st.I5_Width);

    menu_layout::addSpriteXY(this, "phase6_Bg_i_pad1.png", {512, 384}, 1, 1, 0);

    // The frame is never shown but is still needed: its place and scale carry over to the target
    // points attached to it. When touchesMoved converts their positions, the spots where darts
    // land shrink and move with the stage's board.
    targetFrame =
        menu_layout::addSpriteXY(this, "phase6_target.png", stage.boardFrame, stage.k, stage.k, kBoardFrameZ);
    targetFrame->setVisible(false);
    dartboard = menu_layout::addSprite(this, "phase6_target1.png", stage.dartboard, stage.k, 0);
    leftSign = menu_layout::addSpriteXY(this, "phase6_board.png", stage.leftSign, stage.k, stage.k, 0);
    leftSign->setFlipX(true);
    rightSign = menu_layout::addSpriteXY(this, "phase6_board.png", stage.rightSign, stage.k, stage.k, 0);
    leftDistanceLabel = addLabel(leftSign, stage.distance, 40, {0, 0, 0}, {58, 121}, kInnerTextZ);
    rightDistanceLabel = addLabel(rightSign, stage.distance, 40, {0, 0, 0}, {90, 122}, kInnerTextZ);

    stageLabel = addLabel(this, std::to_string(stage_), 45, {255, 255, 255}, designPoint(90, 640), kTextZ);
    stageLabel->setScaleX(fx);
    stageLabel->setScaleY(fy);
    dartsLeftLabel = addLabel(this, "5", 40, {255, 255, 255}, designPoint(100, 186), kTextZ);
    dartsLeftLabel->setScaleX(fx);
    dartsLeftLabel->setScaleY(fy);

    // The bar fills upwards from the bottom of its frame.
    progressFrame = menu_layout::addSpriteXY(this, "phase6_common_progress-bar.png", {0, 0}, 1, 1, 0);
    progressFrame->setPosition(36 * fx - shiftX, 465 * fy);
    scoreBar = cf::ProgressTimer::create(cf::Sprite::create("phase6_common_progress-bar-in.png"));
    scoreBar->setType(cf::ProgressTimer::Type::Bar);
    // A midpoint at y 0 anchors the growth at the lower edge, and a change rate of 0 in x keeps
    // the fill at full width at every percentage.
    scoreBar->setMidpoint({0, 0});
    scoreBar->setBarChangeRate({0, 1});
    scoreBar->setPercentage(0);
    scoreBar->setPosition(25, 209);
    progressFrame->addChild(scoreBar);
    // Both names now point to the same bar, so code that works through progressTimer changes the
    // value checkScore reads from scoreBar.
    progressTimer = scoreBar;

    closedHand = menu_layout::addSpriteXY(this, "phase6_close-hand.png", kClosedHandAt, 1, 1, 0);
    closedHand->setVisible(false);
    openHand = menu_layout::addSpriteXY(this, "phase6_open-hand.png", kOpenHandAt, 1, 1, kOpenHandZ);

    // An upward swipe drawn over the lower middle of the screen, every few seconds until the first swipe.
    swipeHint = menu_layout::addSpriteXY(this, "Hand_Indication.png", kSwipeHintLow, 1, 1, kSwipeHintZ);
    swipeHint->setOpacity(0);
    swipeHint->setFlipX(true);
    // One round lasts about 4.2 s: 3 s of waiting, a jump back to the low point while still
    // transparent, a short fade in, 1 s upwards and a fade out. The loop keeps changing the
    // opacity, so the hint is switched off through its visibility instead.
    swipeHint->runAction(cf::RepeatForever::create(cf::Sequence::create(
        cf::DelayTime::create(3.0f),
        cf::MoveTo::create(0.0001f, designPoint(kSwipeHintLow.x, kSwipeHintLow.y)), cf::FadeIn::create(0.1f),
        cf::MoveTo::create(1.0f, designPoint(kSwipeHintHigh.x, kSwipeHintHigh.y)),
        cf::FadeOut::create(0.1f))));

    clock = menu_layout::addSpriteXY(this, "Common_Timer.png", {0, 0}, 1, 1, 0);
    clock->setPosition(44 * fx - shiftX, 721 * fy);
    clockLabel = addLabel(clock, std::to_string(kStageSeconds), 30, {0, 0, 0}, {41, 42}, kInnerTextZ);

    for (int i = 0; i < kDartCount; ++i) {
        darts[i] = menu_layout::addSpriteXY(this, "phase6_dartsHit1.png", kDartStarts[i], 1, 1, kDartZ);
        darts[i]->setRotation(kDartRestRotation);
        if (i >= 3) darts[i]->setVisible(false);  // darts 4 and 5 come when dart 3 is in the hand
    }

    for (int i = 0; i < kTargetCount; ++i) {
        targetPoints[i] = cf::Sprite::create("fire.png");
        targetPoints[i]->setPosition(kTargetPlaces[i]);
        targetPoints[i]->setScale(stage.pointScale);
        targetPoints[i]->setVisible(false);
        targetFrame->addChild(targetPoints[i], kTargetPointZ);
    }
}

void phase6_hitview::buildFailPopup() {
    FailPopupStyle popup;
    popup.localizeLabel = true;
    popup.buttonSound = "object tap.mp3";
    popup.menuScalesDown = true;
    popup.menuFade = 1.0f;
    popup.replayScalesDown = true;
    popup.replayDelay = 0.00001f;  // then nextLevel: the same stage again
    popup.replayFade = kStageFade;
    setupFailPopup(popup);
    const int32_t language = state().LanguageID;
    // The label may be null, so it is checked before its size is changed. Languages 6 and 9 use
    // size 40, the others 50.
    if (failLabel) failLabel->setFontSize(language == 6 || language == 9 ? 40 : 50);
}

void phase6_hitview::playOpeningSound() {
    const Stage& stage = kStages[stage_ - 1];
    // Only stage 1 has no sound of its own in the table. Its two prompts are played by an action
    // on this layer, which stopAllActions in checkScore would also end.
    if (stage.openingSound) {
        playEffect(stage.openingSound);
        return;
    }
    runAction(cf::Sequence::create(SoundAction::create("let's play the bulls eye game.mp3", 2.0f),
                                   cf::DelayTime::create(0.5f),
                                   SoundAction::create("hit the dart on the target .mp3", 2.0f)));
}

// ---- darts

void phase6_hitview::moveDarts() {
    // After the fifth dart the index is 0, so there is nothing to bring and no further timer is
    // started. The check also keeps the array index below within 0-4.
    if (dartIndex < 1 || dartIndex > kDartCount) {
        dartsLeftLabel->setString("0");
        return;
    }
    cf::Sprite* dart = darts[dartIndex - 1];
    dart->setRotation(kDartHandRotation);
    dart->runAction(cf::MoveTo::create(0.5f, designPoint(kHandPoint.x, kHandPoint.y)));
    // The count includes the dart now coming to the hand: dart 1 shows 5 and dart 5 shows 1.
    dartsLeftLabel->setString(std::to_string(kDartCount + 1 - dartIndex));
    if (dartIndex == 3) {
        darts[3]->setVisible(true);
        darts[4]->setVisible(true);
    }
    // The same 0.5 s as the dart's move, so the hand closes as the dart arrives. Change both
    // together.
    scheduleOnce(&phase6_hitview::displayCloseHand, 0.5f);
}

// Changes only what is drawn. touchesBegan tests the closed hand's box and touchesMoved the open
// hand's, whichever of the two is visible.
void phase6_hitview::displayCloseHand() {
    openHand->setVisible(false);
    closedHand->setVisible(true);
}

// Hides the dart before moving the index, since the index is what finds it. After dart 5 the index
// becomes 0, which moveDarts shows as no darts left and touchesEnded refuses as a throw.
void phase6_hitview::makeHitDartFalse() {
    throwAllowed = false;
    if (dartIndex >= 1 && dartIndex <= kDartCount) darts[dartIndex - 1]->setVisible(false);
    dartIndex = dartIndex >= kDartCount ? 0 : dartIndex + 1;
    scheduleOnce(&phase6_hitview::moveDarts, 0.1f);
}

// Called 0.3 s into the flight of miss A, long before the index advances at 1.5 s, so it still
// finds the dart in the air.
void phase6_hitview::decreaseOrder() {
    if (dartIndex >= 1 && dartIndex <= kDartCount) reorderChild(darts[dartIndex - 1], kDroppedDartZ);
}

// Opens just one of the gates that touchesEnded checks. A throw also needs throwArmed, from a move
// over the open hand, and startOnHand, from a touch that began on the closed one.
void phase6_hitview::touchOn() {
    throwAllowed = true;
}

// ---- touches

cf::Vec2 phase6_hitview::touchLocation(const cf::TouchSet& touches) const {
    // Uses the first touch only and needs a non-empty set; the three handlers return on an empty
    // one before calling it.
    return convertToNodeSpace(touches.front()->getLocation());
}

void phase6_hitview::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    cf::Vec2 p = touchLocation(touches);
    if (state().isIphone5) p.x -= 44;
    touchPoint = p;
    swipeStart = p;
    if (closedHand->boundingBox().containsPoint(p)) startOnHand = true;
}

void phase6_hitview::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    cf::Vec2 p = touchLocation(touches);
    if (openHand->boundingBox().containsPoint(p)) {
        if (SettingPanel* panel = settingPanel()) panel->SettingPenalHide();
        swipeHint->setVisible(false);  // for good: the child has found the hand
        throwArmed = 1;
    }
    const bool wide = state().isIphone5 != 0;
    if (wide) p.x -= 44;
    touchPoint = p;
    // flyStraight aims with these stored positions, and they are filled in nowhere else. That is
    // enough because throwArmed also becomes 1 only in this method, so a throw always follows a
    // move that has refreshed them.
    for (int i = 0; i < kTargetCount; ++i) {
        targetWorldPoints[i] = targetFrame->convertToWorldSpace(targetPoints[i]->getPosition());
        if (wide) targetWorldPoints[i].x -= 44;
    }
    cf::Log::debug(cf::format("MovedX=%3.0f and MovedY=%3.0f", p.x, p.y));
}

void phase6_hitview::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    cf::Vec2 end = touchLocation(touches);
    if (state().isIphone5) end.x -= 44;
    touchPoint = end;
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();

    // All the gates must be open at the moment of release. Otherwise the touch is only recorded,
    // and neither the dart nor any timer is affected.
    const bool judged = dartIndex >= 1 && dartIndex <= kDartCount && throwAllowed && throwArmed == 1;
    if (!judged) {
        cf::Log::debug(cf::format("EndX=%f and EndY=%f", end.x, end.y));
        return;
    }
    // The last dart: the stage is judged 2 s after any armed release, even one that throws nothing.
    if (dartIndex == kDartCount) scheduleOnce(&phase6_hitview::checkScore, kJudgeAfterLastDart);
    // Three darts give 75 at most, so a bar above 90 means four have scored and the fifth is in
    // play. Stopping the clock keeps it from running out during the two seconds before the
    // judgment.
    if (state().p6_levelNo == kStageCount && scoreBar->getPercentage() > kCompletedStageAbove) {
        unschedule(&phase6_hitview::TimerMethod);
        scheduleOnce(&phase6_hitview::checkScore, kJudgeAfterLastDart);
    }
    if (!startOnHand) {
        cf::Log::debug(cf::format("EndX=%f and EndY=%f", end.x, end.y));
        return;
    }

    // A swipe that did not go up throws nothing; the dart stays ready for another swipe.
    if (end.y <= swipeStart.y) return;
    // The limits themselves count as sideways. For a swipe begun at x 640, an end at 670 goes
    // right, one at 610 goes left, and anything from 611 to 669 flies straight.
    if (end.x >= swipeStart.x + kSidewaysDrift)
        throwDart(+1);
    else if (end.x <= swipeStart.x - kSidewaysDrift)
        throwDart(-1);
    else
        throwDart(0);
}

// Needs dartIndex within 1-5, which touchesEnded has checked. Both kinds of throw share one
// timetable: the dart lands or leaves at 0.5 s, is replaced from 1.5 s, and the next throw is
// allowed at 2.3 s.
void phase6_hitview::throwDart(int side) {
    // The hand opens and jerks up with the throw.
    openHand->setVisible(true);
    closedHand->setVisible(false);
    // Ends a jerk that may still be running, so two moves do not pull at the hand. The new one
    // lifts it by 40 design units and brings it back within 0.2 s.
    openHand->stopAllActions();
    openHand->runAction(
        cf::Sequence::create(cf::MoveTo::create(0.1f, designPoint(kOpenHandRaised.x, kOpenHandRaised.y)),
                             cf::MoveTo::create(0.1f, designPoint(kOpenHandAt.x, kOpenHandAt.y))));
    throwAllowed = false;

    cf::Sprite* dart = darts[dartIndex - 1];
    if (side != 0) {
        cf::Log::debug(side > 0 ? "Right" : "Left");
        throwArmed = 0;
        const cf::Vec2 off = side > 0 ? kOffRight : kOffLeft;
        // A sideways dart draws no hit point and does not schedule displayParticles, so the bar
        // stays as it is and the dart is simply used up.
        dart->runAction(cf::Spawn::create(cf::MoveTo::create(0.5f, designPoint(off.x, off.y)),
                                          cf::ScaleTo::create(0.5f, uniformScale(0.7f))));
        scheduleOnce(&phase6_hitview::incorrect_Sound, 0.5f);
    } else {
        cf::Log::debug("Straight");
        flyStraight(dart);
        throwArmed = 0;
    }
    scheduleOnce(&phase6_hitview::makeHitDartFalse, kNextDartDelay);
    scheduleOnce(&phase6_hitview::touchOn, kRearmDelay);
}

void phase6_hitview::flyStraight(cf::Sprite* dart) {
    const Stage& stage = kStages[stage_ - 1];
    // Drops any movement left over from bringing the dart to the hand. The turn started next runs
    // beside the flight, not before it.
    dart->stopAllActions();
    dart->runAction(cf::RotateTo::create(0.1f, kDartFlightRotation));
    const uint32_t r = randomValue();
    // With a modulus of 30, a random 59 leaves 29 and gives 30, which is miss A. In the last stage
    // 59 & 31 is 27 and gives target point 28. Where the swipe ended has no influence on the
    // result.
    hitIndex = 1 + static_cast<int32_t>(stage.drawModulo == 32 ? (r & 31u) : r % stage.drawModulo);
    const float flightScale = uniformScale(stage.flightScale);

    if (hitIndex <= kTargetCount) {
        const cf::Vec2 point = targetWorldPoints[hitIndex - 1];
        // The dart stops 20 design units below the chosen point. The sparkle is later placed at
        // the dart, so it has the same offset.
        dart->runAction(cf::Spawn::create(cf::MoveTo::create(0.5f, {point.x, point.y - 20 * factorY()}),
                                          cf::ScaleTo::create(0.5f, flightScale)));
        runAction(
            cf::Sequence::create(cf::DelayTime::create(0.5f), SoundAction::create("hit sound.mp3", 0.5f)));
        scheduleOnce(&phase6_hitview::displayParticles, 1.0f);
        if (dartIndex == 2 || dartIndex == 4) scheduleOnce(&phase6_hitview::appreciation_Sound, 0.5f);
        return;
    }
    // The two legs take 0.3 s and 0.2 s, as long together as every other flight, so the voice
    // scheduled at 0.5 s fits all misses.
    if (hitIndex == kMissA) {
        // Over the top of the board, then down behind it.
        dart->runAction(cf::Sequence::create(
            cf::Spawn::create(cf::MoveTo::create(0.3f, designPoint(kMissAHigh.x, kMissAHigh.y)),
                              cf::ScaleTo::create(0.3f, flightScale)),
            cf::CallFunc::create(this, &phase6_hitview::decreaseOrder),
            cf::MoveTo::create(0.2f, designPoint(kMissADrop.x, kMissADrop.y))));
    } else {
        const cf::Vec2 miss = hitIndex == kMissB ? kMissBPoint : kMissCPoint;
        dart->runAction(cf::Spawn::create(cf::MoveTo::create(0.5f, designPoint(miss.x, miss.y)),
                                          cf::ScaleTo::create(0.5f, flightScale)));
    }
    scheduleOnce(&phase6_hitview::incorrect_Sound, 0.5f);
}

void phase6_hitview::displayParticles() {
    float add = 0;
    // Point 15 matches neither branch and adds nothing, yet it still gets the sparkle and its
    // sound. Points 16-29 are tested first, so what is left up to 14 is worth 25.
    if (hitIndex > kEmptyPoint && hitIndex <= kTargetCount)
        add = kFifthHit;
    else if (hitIndex <= kLastQuarterPoint)
        add = kQuarterHit;
    if (add > 0) {
        const float p = scoreBar->getPercentage();  // the bar itself stops at 100
        scoreBar->runAction(
            cf::Sequence::create(cf::DelayTime::create(0), cf::ProgressFromTo::create(0.5f, p, p + add)));
    }
    cf::ParticleSystem* sparkle = cf::ParticleSystem::create("phase6_MagicFruitParticles.plist");
    sparkle->setScale(uniformScale());
    // Runs 1.0 s after the throw, when the dart still sits where it landed; half a second later it
    // is hidden and the index moves on.
    if (dartIndex >= 1 && dartIndex <= kDartCount) sparkle->setPosition(darts[dartIndex - 1]->getPosition());
    addChild(sparkle, kSparkleZ);
    playEffect("particle.mp3");
}

// ---- voices

void phase6_hitview::appreciation_Sound() {
    static constexpr const char* kCheers[3] = {"fantastic.mp3", "great .mp3", "wow .mp3"};
    playEffect(kCheers[randomValue() % 3]);
}

void phase6_hitview::incorrect_Sound() {
    static constexpr const char* kVoices[4] = {"take a aim .mp3", "try hard .mp3", "you need to focus .mp3",
                                               "you need to focus more .mp3"};
    // The mask picks evenly only because there are four voices. A table whose length is not a
    // power of two needs a remainder, as in the cheers above.
    playEffect(kVoices[randomValue() & 3u]);
}

// ---- the clock and the judgment

void phase6_hitview::TimerMethod() {
    --secondsLeft;
    clockLabel->setString(cf::format("%d", secondsLeft));
    if (secondsLeft > 0) return;
    // The clock stops itself at 0, so the label does not go below zero and the judgment is booked
    // once from here.
    unschedule(&phase6_hitview::TimerMethod);
    scheduleOnce(&phase6_hitview::checkScore, kJudgeAfterClock);
}

// Can be reached from the last dart or from the clock, and decides by the bar alone. On failure
// p6_levelNo stays unchanged, which is why the replay brings the same stage again.
void phase6_hitview::checkScore() {
    GameState& st = state();
    if (scoreBar->getPercentage() < 100) {
        swipeHint->setVisible(false);
        // Ends delayed sounds and prompts on this layer. It comes before the popup is shown, so it
        // cannot cancel anything the popup starts.
        stopAllActions();
        unschedule(&phase6_hitview::moveDarts);
        unschedule(&phase6_hitview::TimerMethod);
        cf::Log::debug("Level Fail");
        showFailPopup();  // zooms in over 0.5 s; the settings panel stays usable
        // Must come before the failure voice, which it would otherwise cut off.
        stopAllEffects();
        playEffect("aw level failed try again .mp3");
        return;
    }
    if (st.p6_levelNo < kStageCount) {
        unschedule(&phase6_hitview::TimerMethod);
        startCompletionBurst(0);
        // Raised before nextLevel, because the new scene's init reads its stage from this value.
        st.p6_levelNo += 1;
        cf::Log::debug(cf::format("next stage %d", st.p6_levelNo));
        nextLevel();
        return;
    }
    // The fifth stage: the level is complete; level selection starts it from stage 1 again.
    st.p6_levelNo = 1;
    unschedule(&phase6_hitview::TimerMethod);
    Completion how;
    how.navigateDelay = kLeaveDelay;
    completeLevel(how);  // burst, panel hidden, unlock write (6), touches off, level list in 5.0 s
}

void phase6_hitview::startCompletionBurst(float burstDelay) {
    (void)burstDelay;
    playEffect("particle.mp3");
    cf::ParticleSystem* burst = cf::ParticleSystem::create("Complete_Particle.plist");
    burst->setScale(uniformScale());
    burst->setPosition(designPoint(1024, 800));
    addChild(burst, kCompletionZ);
}

void phase6_hitview::nextLevel() {
    cf::Scene* next = makeFreshScene();
    // If no scene could be made or there is no current director, the present scene stays in place.
    if (next && cf::Director::current()) cf::Director::current()->replaceScene(next, kStageFade);
}
