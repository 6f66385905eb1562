/*
 * Runs a memory game in which four groundhogs pop up in a set order and must be hammered in the
 * same order, through five patterns of three rounds. startRound fills awaitedStep and orderRank
 * from the table and schedules the demonstration; touchesBegan compares a tap with those two
 * arrays and calls correctHit or wrongHit. The last correct hit of a round starts the next round,
 * a celebration and pattern switch, or the completion. Timers take methods without arguments, so
 * numbered one-line wrappers and tables of method pointers turn a pattern or groundhog number into
 * a callback. Each round start cancels all earlier timers.
 */
#include "game/levels/phase_9.h"

#include <string>
#include <vector>

#include "game/app/App.h"
#include "game/components/SettingPanel.h"
#include "game/components/SoundAction.h"
#include "game/levels/LevelSupport.h"
#include "game/menus/level_screen.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace level_support;

// Each entry holds the groundhogs in the order to hit them and the second at which tapping becomes
// possible. {3, 4, 2, 1} means groundhog 3 first and groundhog 1 last. Both times used, 6.2 and
// 8.0, lie after the 5.5 s at which the demonstration ends; an earlier one would let taps count
// while it still plays.
const phase_9::Round phase_9::kRounds[kPatternCount][kRoundsPerPattern] = {
    {{{1, 2, 3, 4}, 6.2f}, {{2, 1, 3, 4}, 6.2f}, {{3, 2, 1, 4}, 6.2f}},
    {{{4, 1, 2, 3}, 6.2f}, {{2, 3, 1, 4}, 6.2f}, {{3, 1, 4, 2}, 6.2f}},
    {{{2, 1, 3, 4}, 6.2f}, {{2, 3, 1, 4}, 6.2f}, {{3, 2, 1, 4}, 6.2f}},
    {{{3, 4, 2, 1}, 8.0f}, {{2, 3, 1, 4}, 6.2f}, {{4, 1, 3, 2}, 8.0f}},
    {{{2, 3, 1, 4}, 8.0f}, {{2, 3, 1, 4}, 6.2f}, {{3, 2, 1, 4}, 6.2f}},
};

namespace {

// z-orders in the level layer.
constexpr int kPanelZ = 600;
constexpr int kSceneryBackZ = 0;
constexpr int kSceneryMidZ = 2;
constexpr int kSceneryFrontZ = 5;
constexpr int kHammerZ = 10;
constexpr int kLifeZ = 1;
constexpr int kPopupZ = 10000;
constexpr int kBarZ = 25;
constexpr int kLabelZ = 33;
constexpr int kBurstZ = 20;
constexpr int kCompletionZ = 100;

/// Scale of a switched-on hit area (times s); 0 switches it off.
constexpr float kHitAreaScale = 1.7f;
/// The hammer's first place and where it rests after every swing.
constexpr cf::Vec2 kHammerStart{790, 236};
constexpr cf::Vec2 kHammerRest{790, 136};
constexpr float kSwingStepSeconds = 0.2f;
constexpr float kSwingMoveSeconds = 0.1f;
constexpr float kStarterDelay = 3.0f;
constexpr float kRoundGap = 3.0f;
constexpr float kHitAnimationDelay = 1.0f;
constexpr float kPopAfterHit = 1.0f;
constexpr float kPopupDelay = 2.0f;
constexpr float kCompletionDelay = 2.0f;
constexpr float kCelebrationPoll = 0.5f;
constexpr float kCelebrationSeconds = 3.0f;
constexpr float kBarResetDelay = 1.5f;
constexpr float kPopTimeScale = 0.7f;
constexpr float kFirstPeekTimeScale = 0.2f;
constexpr float kMenuFade = 1.0f;
constexpr int kTrack = 1;
constexpr const char* kTapButton = "tap button.mp3";

/// Per groundhog (index 0 = groundhog 1).
struct GroundhogSpec {
    const char* json;
    const char* atlas;
    cf::Vec2 at;
    int z;
    cf::Vec2 hitArea;
    cf::Vec2 sceneryAt;
    int sceneryBackZ;
    cf::Vec2 strike;
    // Hammer angles in turn, 0.2 s each. Every list ends with 0, so the hammer goes back to its
    // resting place upright.
    std::vector<float> swing;
};

// Takes the groundhog's number, 1-4, not an index. The table is built on the first call and lives
// until the program ends, so the returned reference stays valid.
const GroundhogSpec& spec(int g) {
    static const GroundhogSpec kSpecs[phase_9::kGroundhogCount] = {
        {"Mouse_1.json",
         "Mouse_1.atlas",
         {848, 203},
         3,
         {838, 535},
         {848, 227},
         kSceneryMidZ,
         {930, 607},
         {-40, 40, 0, -40, 40, 0}},
        {"Mouse_2.json",
         "Mouse_2.atlas",
         {605, 105},
         3,
         {590, 440},
         {598, 130},
         kSceneryMidZ,
         {670, 500},
         {-40, 40, 0, -40, 0}},
        {"Mouse_3.json",
         "Mouse_3.atlas",
         {358, 210},
         0,
         {348, 535},
         {355, 241},
         kSceneryBackZ,
         {440, 600},
         {-40, 40, 0, -40, 0}},
        // Groundhog 4 shares the atlas of groundhog 1.
        {"Mouse_4.json",
         "Mouse_1.atlas",
         {131, 100},
         0,
         {121, 410},
         {128, 111},
         kSceneryBackZ,
         {210, 504},
         {-40, 40, 0, -40, 0}},
    };
    return kSpecs[g - 1];
}

using Method = void (phase_9::*)();
// Indexed by groundhog number minus one, as are the hit and swing tables; the starter tables go by
// pattern number minus one.
constexpr Method kPops[phase_9::kGroundhogCount] = {&phase_9::car1_animation_up, &phase_9::car1_animation_up1,
                                                    &phase_9::car1_animation_up2,
                                                    &phase_9::car1_animation_up3};
// Used by step and not by groundhog. All four do the same, but four separate methods allow four
// timers to be pending at once, where a single method would hold only one.
constexpr Method kSqueaks[phase_9::kGroundhogCount] = {
    &phase_9::carerter_partical1, &phase_9::carerter_partical2, &phase_9::carerter_partical3,
    &phase_9::carerter_partical4};
constexpr Method kHits[phase_9::kGroundhogCount] = {
    &phase_9::car1_hammser_animation, &phase_9::car2_hammser_animation, &phase_9::car3_hammser_animation,
    &phase_9::car4_hammser_animation};
constexpr Method kSwings[phase_9::kGroundhogCount] = {&phase_9::hammer_move_go, &phase_9::hammer_move_go1,
                                                      &phase_9::hammer_move_go2, &phase_9::hammer_move_go3};
constexpr Method kRoundStarters[phase_9::kPatternCount] = {
    &phase_9::work_one, &phase_9::work_one1, &phase_9::work_one2, &phase_9::work_one3, &phase_9::work_one4};
constexpr Method kPatternStarters[phase_9::kPatternCount] = {&phase_9::scalecomplet, &phase_9::scalecomplet1,
                                                             &phase_9::scalecomplet2, &phase_9::scalecomplet3,
                                                             &phase_9::scalecomplet4};
// Patterns 1-4 only: the fifth ends with the completion.
constexpr Method kCelebrations[phase_9::kPatternCount - 1] = {
    &phase_9::pahse9_partical, &phase_9::pahse9_partical1, &phase_9::pahse9_partical2,
    &phase_9::pahse9_partical3};
constexpr Method kPatternSwitches[phase_9::kPatternCount - 1] = {
    &phase_9::touchflase1, &phase_9::touchflase2, &phase_9::touchflase3, &phase_9::touchflase4};

/// A switched-off area has an empty box, which takes no touch (not even on its very centre).
bool contains(const cf::Node* node, cf::Vec2 p) {
    const cf::Rect box = node->boundingBox();
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

/// The life icons' x, by icon (1 = the first lost).
constexpr float kLifeX[phase_9::kLives] = {850, 900, 950};
constexpr float kLifeY = 702;

}  // namespace

// No step is awaited yet, so taps on the field do nothing until the first round begins. That takes
// 4 s: 1 s until scalecomplet and 3 s more until work_one, with the first pop another second
// later.
bool phase_9::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    wrongHitCount = 0;
    popupState = kPlaying;
    progressStep = 1;
    burstArmed = 0;
    roundCount.fill(0);
    awaitedStep.fill(0);
    orderRank.fill(0);

    SettingPanel* panel = attachSettingPanel(state().btn_setting_panel9, kPanelZ);
    panel->SettingPenalShow();

    buildScene();

    stopAllEffects();
    playEffect("tap accoding to the order.mp3");
    scheduleOnce(&phase_9::scalecomplet, 1.0f);
    return true;
}

void phase_9::buildScene() {
    const GameState& st = state();
    const float s = uniformScale();
    const float shiftX = static_cast<float>(st.I5_Width);

    menu_layout::addSpriteXY(this, "phase9_i-pad.png", {512, 384}, 1, 1, 0);

    for (int g = 1; g <= kGroundhogCount; ++g) {
        cf::Sprite* area =
            menu_layout::addSprite(this, "common_up.png", spec(g).hitArea, kHitAreaScale, kBarZ);
        area->setVisible(false);  // only its box is used
        // Scale 0 gives the area an empty box, which contains rejects. startRound's timer later
        // scales it up, and that alone makes it tappable.
        area->setScale(0);
        hitAreas[g - 1] = area;
    }

    // The holes: a back part behind each groundhog and an earth mound in front of it. Built in the table's
    // order (3, 1, 2, 4) so that equal z-orders draw as they always did.
    for (int g : {3, 1, 2, 4}) {
        menu_layout::addSpriteXY(this, "phase9_tree.png", spec(g).sceneryAt, 1, 1, spec(g).sceneryBackZ);
        menu_layout::addSpriteXY(this, "phase9_part_2.png", spec(g).sceneryAt, 1, 1, kSceneryFrontZ);
    }

    hammer = menu_layout::addSprite(this, "phase9_hammer.png", kHammerStart, 1, kHammerZ);
    // The hammer turns about its anchor, here a tenth of its height above the lower edge, so the
    // upper end makes the wide movement.
    hammer->setAnchorPoint({0.5f, 0.1f});

    for (int i = kLives - 1; i >= 0; --i) {
        lifeIcons[i] =
            menu_layout::addSpriteXY(this, "phase9_hammer.png", {kLifeX[i], kLifeY}, 0.3f, 0.3f, kLifeZ);
    }

    // The popup waits at scale 0; the shade is added after the panel and so is drawn over it.
    popupPanel = menu_layout::addSprite(this, "phase9_popup.png", {512, 384}, 0, kPopupZ);
    popupShade = menu_layout::addSprite(this, "PopUp_Bg.png", {512, 384}, 0, kPopupZ);
    replayButton = menu_layout::addSprite(this, "phase9_reply.png", {400, 289}, 0, kPopupZ);
    menuButton = menu_layout::addSprite(this, "phase9_menu.png", {633, 289}, 0, kPopupZ);

    // The bar stands at the left edge, also on wide phones.
    addFramedProgressBar({33 * factorX() - shiftX, 400 * factorY()}, kBarZ);

    // All five labels stand at one point; only the running pattern's is shown (scale s, the others 0).
    for (int p = 0; p < kPatternCount; ++p) {
        cf::Label* label = cf::Label::create(std::to_string(p + 1), "Helsinki", 40);
        label->setColor({255, 255, 255});
        label->setPosition(60 * factorX() - shiftX, 135 * factorY());
        label->setScale(p == 0 ? s : 0);
        addChild(label, kLabelZ);
        patternLabels[p] = label;
    }

    // The groundhogs must be added after the scenery. Groundhogs 3 and 4 share z 0 with the back
    // parts of their holes, and at equal z the later child is drawn in front.
    for (int g = 1; g <= kGroundhogCount; ++g) {
        cf::SkeletonNode* hog = cf::SkeletonNode::createWithFile(spec(g).json, spec(g).atlas, 1.0f);
        hog->setPosition(designPoint(spec(g).at.x, spec(g).at.y));
        hog->setScaleX(factorX());
        hog->setScaleY(factorY());
        // A slow first peek out of the hole.
        hog->setAnimation(kTrack, "Up_Down", false);
        hog->setSlotsToSetupPose();
        hog->setTimeScale(kFirstPeekTimeScale);
        hog->setDebugBonesEnabled(false);
        addChild(hog, spec(g).z);
        groundhogs[g - 1] = hog;
    }
}

// ---- patterns and rounds

int phase_9::currentPattern() const {
    // A count of 0 means the pattern has not begun and 4 that it is finished, so 1-3 marks the one
    // in progress. With counts 4, 2, 0, 0, 0 the result is 2. Between two patterns nothing matches
    // and the result is 0.
    for (int p = 0; p < kPatternCount; ++p)
        if (roundCount[p] >= 1 && roundCount[p] <= kRoundsPerPattern) return p + 1;
    return 0;
}

// At most one step is marked at a time, because correctHit clears the old one before it sets the
// next. A result of 0 tells touchesBegan to ignore taps on the field.
int phase_9::awaitedStepNumber() const {
    for (int k = 0; k < kGroundhogCount; ++k)
        if (awaitedStep[k] == 1) return k + 1;
    return 0;
}

void phase_9::startPattern(int p) {
    scheduleOnce(kRoundStarters[p - 1], kStarterDelay);
}

// Used at the start of the level and, like its four siblings, when the popup restarts a pattern.
// The normal change of pattern goes through switchPattern, which schedules the round directly.
void phase_9::scalecomplet() {
    startPattern(1);
}
void phase_9::scalecomplet1() {
    startPattern(2);
}
void phase_9::scalecomplet2() {
    startPattern(3);
}
void phase_9::scalecomplet3() {
    startPattern(4);
}
void phase_9::scalecomplet4() {
    showAllLives();
    startPattern(5);
}

// Called once per round. The same method serves all three rounds of its pattern, because
// startRound counts them itself.
void phase_9::work_one() {
    startRound(1);
}
void phase_9::work_one1() {
    startRound(2);
}
void phase_9::work_one2() {
    startRound(3);
}
void phase_9::work_one3() {
    startRound(4);
}
void phase_9::work_one4() {
    startRound(5);
}

// Moves pattern p on to its next round and sets up everything a tap is checked against. Whatever
// the round needs must be scheduled after the first line, which clears every timer of this node,
// including a celebration poll that is still repeating.
void phase_9::startRound(int p) {
    unscheduleAllSelectors();
    if (p > 1) setTouchEnabled(true);  // the pattern switch left touches off
    int32_t& rounds = roundCount[p - 1];
    rounds += 1;
    // A call after the third round stops here, before the table is read past its last entry.
    if (rounds > kRoundsPerPattern) return;

    const Round& round = kRounds[p - 1][rounds - 1];
    roundOrder_ = round.order;
    // Turns the order round, from step to groundhog into groundhog to step. For {3, 4, 2, 1} the
    // ranks of groundhogs 1-4 become 4, 3, 1, 2, so a tap can be judged by looking up the tapped
    // groundhog.
    for (int k = 0; k < kGroundhogCount; ++k) orderRank[round.order[k] - 1] = k + 1;
    awaitedStep.fill(0);
    awaitedStep[0] = 1;
    cf::Log::debug(cf::format("pattern %d round %d: %d %d %d %d", p, rounds, round.order[0], round.order[1],
                              round.order[2], round.order[3]));

    // The demonstration: a pop a second in the round's order, each followed by a squeak; all idle at 5.5 s;
    // the hit areas come on once it is over.
    for (int k = 0; k < kGroundhogCount; ++k) scheduleOnce(kPops[round.order[k] - 1], 1.0f + k);
    for (int k = 0; k < kGroundhogCount; ++k) scheduleOnce(kSqueaks[k], 1.2f + k);
    scheduleOnce(&phase_9::ideal_animation, 5.5f);
    // Step 1 is already awaited during the demonstration, but the areas are still at scale 0, so
    // taps find no groundhog until this runs.
    scheduleOnce(&phase_9::exter_img_scale1, round.areasOn);
}

// ---- groundhogs

void phase_9::popGroundhog(int g) {
    cf::SkeletonNode* hog = groundhogs[g - 1];
    // Clears the pose left by the animation before, so that bones and slots it changed do not show
    // in this one.
    hog->setToSetupPose();
    hog->setTimeScale(kPopTimeScale);
    hog->setAnimation(kTrack, "Up_Down", false);
}

// The names run one behind the numbers: the method without a digit moves groundhog 1, and the one
// ending in 3 moves groundhog 4. The same holds for the hammer_move_go methods.
void phase_9::car1_animation_up() {
    popGroundhog(1);
}
void phase_9::car1_animation_up1() {
    popGroundhog(2);
}
void phase_9::car1_animation_up2() {
    popGroundhog(3);
}
void phase_9::car1_animation_up3() {
    popGroundhog(4);
}

// Leaves every groundhog looping "Ideal_EB" until a pop or a hit sets another animation on the
// same track.
void phase_9::ideal_animation() {
    for (cf::SkeletonNode* hog : groundhogs) {
        hog->setAnimation(kTrack, "Down_to_UpIdeal", false);
        hog->setAnimation(kTrack, "Ideal_EB", true);
    }
}

// The sound is drawn at random, so it gives no hint which groundhog popped; the order can only be
// seen.
void phase_9::squeak() {
    static constexpr const char* kSqueakSounds[3] = {"groundhog 1.mp3", "groundhog 2.mp3", "groundhog 3.mp3"};
    playEffect(kSqueakSounds[randomValue() % 3]);
}

void phase_9::carerter_partical1() {
    squeak();
}
void phase_9::carerter_partical2() {
    squeak();
}
void phase_9::carerter_partical3() {
    squeak();
}
void phase_9::carerter_partical4() {
    squeak();
}

void phase_9::exter_img_scale1() {
    for (cf::Sprite* area : hitAreas) area->setScale(uniformScale(kHitAreaScale));
}

// Used when a round is won and when the popup opens. The areas stay off until a later round start
// schedules them again.
void phase_9::exter_img_scale() {
    for (cf::Sprite* area : hitAreas) area->setScale(0);
}

// Starts 1 s after the tap and schedules the pop for 1 s after that, so the groundhog is back up 2
// s after the tap. The next round starts at 3 s and clears all timers, so these delays together
// have to stay below that.
void phase_9::hammerOnHead(int g) {
    cf::SkeletonNode* hog = groundhogs[g - 1];
    hog->setSlotsToSetupPose();
    hog->setAnimation(kTrack, "Hammer_on_Head", false);
    scheduleOnce(kPops[g - 1], kPopAfterHit);
}

void phase_9::car1_hammser_animation() {
    hammerOnHead(1);
}
void phase_9::car2_hammser_animation() {
    hammerOnHead(2);
}
void phase_9::car3_hammser_animation() {
    hammerOnHead(3);
}
void phase_9::car4_hammser_animation() {
    hammerOnHead(4);
}

// ---- the hammer

void phase_9::swingAt(int g) {
    // The thud twice, at 0.1 s and 0.6 s, each cut off after half a second.
    runAction(cf::Sequence::create(cf::DelayTime::create(0.1f),
                                   cf::Repeat::create(SoundAction::create("hammer hit.mp3", 0.5f), 2)));
    // The steps run one after another: a move to the strike point, the turns, and the way back.
    // Groundhog 1 has six angles and takes 0.1 + 1.2 + 0.1 = 1.4 s; the others have five and take
    // 1.2 s.
    std::vector<cf::FiniteTimeAction*> steps;
    const cf::Vec2 strike = spec(g).strike;
    steps.push_back(cf::MoveTo::create(kSwingMoveSeconds, designPoint(strike.x, strike.y)));
    for (float angle : spec(g).swing) steps.push_back(cf::RotateTo::create(kSwingStepSeconds, angle));
    steps.push_back(cf::MoveTo::create(kSwingMoveSeconds, designPoint(kHammerRest.x, kHammerRest.y)));
    hammer->runAction(cf::Sequence::create(steps));
}

void phase_9::hammer_move_go() {
    swingAt(1);
}
void phase_9::hammer_move_go1() {
    swingAt(2);
}
void phase_9::hammer_move_go2() {
    swingAt(3);
}
void phase_9::hammer_move_go3() {
    swingAt(4);
}

// ---- the bar

void phase_9::Progress_method() {
    static constexpr float kFill[4] = {25, 50, 75, 100};
    // After the fourth hit the step is 5, and further calls do nothing until progressbareset puts
    // it back to 1.
    if (progressStep < 1 || progressStep > 4) return;
    progressTimer->setPercentage(kFill[progressStep - 1]);
    // The full bar stays for 1.5 s. The reset has to come before the next round start at 3 s,
    // which would cancel it.
    if (progressStep == 4) scheduleOnce(&phase_9::progressbareset, kBarResetDelay);
    progressStep += 1;
}

void phase_9::progressbareset() {
    progressTimer->setPercentage(0);
    progressStep = 1;
}

// ---- sounds, bursts, the touch lock

void phase_9::hammer_partical() {
    stopAllEffects();
    playEffect("particle.mp3");
    cf::ParticleSystem* burst = cf::ParticleSystem::create("dressuphairparticle.plist");
    burst->setPosition(designPoint(850, 702));
    burst->setScaleX(factorX());
    burst->setScaleY(factorY());
    addChild(burst, kBurstZ);
}

void phase_9::sound_Vocal_correct() {
    playEffect((randomValue() & 1u) ? "doing great .mp3" : "correct .mp3");
}

void phase_9::sound_Vocal_fail() {
    playEffect((randomValue() & 1u) ? "no  that's wrong .mp3" : "try again .mp3");
}

void phase_9::touchfalse() {
    setTouchEnabled(false);
    // A second lock while one is pending keeps the first one's time.
    scheduleOnce(&phase_9::touchture, kTouchLockSeconds);
}

// Also disarms the celebration. The poll set up in correctHit first runs after 0.5 s, so the lock
// has to last longer than that; otherwise neither the burst nor the switch to the next pattern
// would happen.
void phase_9::touchture() {
    burstArmed = 0;
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
    setTouchEnabled(true);
}

// Restores only the icons. wrongHitCount is separate, and the code that gives the lives back has
// to reset it too.
void phase_9::showAllLives() {
    for (cf::Sprite* icon : lifeIcons) icon->setVisible(true);
}

// ---- the end of a pattern

void phase_9::celebrate(int p) {
    // The poll repeats every half second, so the first run disarms the flag and later ones return
    // here. Without that, each run would add another burst, until the next round start removes the
    // timer.
    if (burstArmed != 1) return;
    burstArmed = 0;
    lastCelebration = cf::ParticleSystem::create("Complete_Particle.plist");
    lastCelebration->setPosition(designPoint(512, 800));
    lastCelebration->setScaleX(factorX());
    lastCelebration->setScaleY(factorY());
    addChild(lastCelebration, kBurstZ);
    scheduleOnce(&phase_9::careater3move, kCelebrationSeconds);
    // Seen from the last tap, the burst comes at 0.5 s, the switch at 3.5 s and the first round of
    // the next pattern at 6.5 s.
    scheduleOnce(kPatternSwitches[p - 1], kCelebrationSeconds);
}

void phase_9::pahse9_partical() {
    celebrate(1);
}
void phase_9::pahse9_partical1() {
    celebrate(2);
}
void phase_9::pahse9_partical2() {
    celebrate(3);
}
void phase_9::pahse9_partical3() {
    celebrate(4);
}

void phase_9::careater3move() {
    // The burst is moved far off the screen and not removed, so the pointer still refers to a
    // child of this layer. It is null until the first celebration.
    if (lastCelebration) lastCelebration->setPosition(designPoint(51002, 30084));
}

// Here p is the pattern just finished, from 1 to 4. Used as an index it means the next one: for p
// = 1, label 0 disappears, label 1 appears, and work_one1 starts pattern 2.
void phase_9::switchPattern(int p) {
    progressbareset();
    patternLabels[p - 1]->setScale(0);
    patternLabels[p]->setScale(uniformScale());
    showAllLives();
    wrongHitCount = 0;
    scheduleOnce(kRoundStarters[p], kStarterDelay);
    setTouchEnabled(false);
    scheduleOnce(&phase_9::touchture, 6.0f);  // the round start cancels it and switches touches on
}

void phase_9::touchflase1() {
    switchPattern(1);
}
void phase_9::touchflase2() {
    switchPattern(2);
}
void phase_9::touchflase3() {
    switchPattern(3);
}
void phase_9::touchflase4() {
    switchPattern(4);
}

// ---- the fail popup

void phase_9::poupup() {
    // The areas go off first, so a tap beside the popup cannot hit a groundhog behind it.
    exter_img_scale();
    const float s = uniformScale();
    const GameState& st = state();
    const float buttonScale = (st.isIphone || st.isIphone5) ? uniformScale(1.1f) : s;
    popupPanel->setScale(s);
    popupShade->setScale(s);
    replayButton->setScale(buttonScale);
    menuButton->setScale(buttonScale);
    // From now on touchesBegan offers each touch to onPopupTouch before the field.
    popupState = kPopupShown;
    lockPanelMenu(true);
}

// Undoes what poupup did, except for the hit areas; those return with the next round.
void phase_9::closePopup() {
    for (cf::Sprite* part : {popupPanel, popupShade, replayButton, menuButton}) part->setScale(0);
    popupState = kPlaying;
    lockPanelMenu(false);
}

// Returns true when the popup has used the touch, and touchesBegan then stops. The buttons are
// tested before the panel and the shade, which would otherwise swallow their taps.
bool phase_9::onPopupTouch(cf::Vec2 p) {
    if (contains(replayButton, p)) {
        stopAllEffects();
        playEffect(kTapButton);
        // The pattern starts again from its first round: its starter now, round 1 three seconds later.
        const int pattern = currentPattern();
        awaitedStep.fill(0);
        // Set to 0 so that startRound counts up to 1 and plays the first round again. The pattern
        // number has to be read before this, since currentPattern no longer finds the pattern
        // afterwards.
        if (pattern >= 1) roundCount[pattern - 1] = 0;
        scheduleOnce(&phase_9::ideal_animation, 1.0f);
        if (pattern >= 1) {
            const Method starter = kPatternStarters[pattern - 1];
            (this->*starter)();
        }
        progressTimer->setPercentage(0);
        progressStep = 1;
        // A restart gives back all lives. Icons and count are reset together, so the next mistake
        // again takes the first icon.
        showAllLives();
        wrongHitCount = 0;
        closePopup();
        return true;
    }
    if (contains(menuButton, p)) {
        if (cf::Director* director = cf::Director::current())
            director->replaceScene(level_screen::scene(), kMenuFade);
        stopAllEffects();
        playEffect(kTapButton);
        closePopup();
        return true;
    }
    // The panel and the shade take the touch; anything else reaches the game rule, where no area is on.
    return contains(popupPanel, p) || contains(popupShade, p);
}

// ---- completion

void phase_9::complitionpatical() {
    completeLevel();  // burst, panel hidden, unlock write (9), touches off, level list in 5.0 s
}

// The delay passed in is not used; the burst appears at once.
void phase_9::startCompletionBurst(float) {
    cf::ParticleSystem* burst = cf::ParticleSystem::create("Complete_Particle.plist");
    burst->setPosition(designPoint(850, 800));
    burst->setScaleX(factorX());
    burst->setScaleY(factorY());
    addChild(burst, kCompletionZ);
}

// ---- hits

void phase_9::correctHit(int k, int g) {
    // k is the step just completed and g the groundhog that was tapped. The hammer moves at once,
    // while the groundhog reacts 1 s later.
    const Method swing = kSwings[g - 1];
    (this->*swing)();
    scheduleOnce(kHits[g - 1], kHitAnimationDelay);
    Progress_method();
    sound_Vocal_correct();
    touchfalse();

    awaitedStep[k - 1] = 0;
    // Gives the groundhogs still to come their ranks back from the round's order. One blocked by a
    // wrong hit has rank 0 and could never become the awaited one, so the round would get stuck
    // without this.
    for (int j = k + 1; j <= kGroundhogCount; ++j) orderRank[roundOrder_[j - 1] - 1] = j;  // lifts blocks
    if (k < kGroundhogCount) {
        // The array counts from 0, so index k stands for step k + 1. After step 1 this marks step
        // 2.
        awaitedStep[k] = 1;
        return;
    }

    // The round's last groundhog.
    const int p = currentPattern();
    if (p < 1) return;
    exter_img_scale();
    if (roundCount[p - 1] < kRoundsPerPattern) {
        scheduleOnce(kRoundStarters[p - 1], kRoundGap);
        scheduleOnce(&phase_9::touchfalse, 1.0f);  // touchture stays where the hit put it
        return;
    }
    // Puts the count at 4, so currentPattern no longer reports this pattern as running.
    roundCount[p - 1] = kRoundsPerPattern + 1;
    if (p < kPatternCount) {
        // Armed only after touchfalse above has booked the unlock, which clears this flag when it
        // runs. The poll has to see it first.
        burstArmed = 1;
        schedule(kCelebrations[p - 1], kCelebrationPoll);
        return;
    }
    scheduleOnce(&phase_9::complitionpatical, kCompletionDelay);
}

void phase_9::wrongHit(int g) {
    // Rank 0 is not above any step, so tapping the same groundhog again does nothing and costs no
    // second life. Only groundhogs due later reach this method, so the awaited one cannot be
    // blocked.
    orderRank[g - 1] = 0;  // blocked until the next correct hit
    const Method swing = kSwings[g - 1];
    (this->*swing)();
    // Comes before the voice, because it stops all sounds that are playing.
    hammer_partical();
    sound_Vocal_fail();
    touchfalse();

    wrongHitCount += 1;
    if (wrongHitCount >= 1 && wrongHitCount <= kLives) lifeIcons[wrongHitCount - 1]->setVisible(false);
    // Tests for exactly the last life, so a further mistake during the two seconds of waiting does
    // not book the popup again.
    if (wrongHitCount == kLives) scheduleOnce(&phase_9::poupup, kPopupDelay);
}

// ---- touches

void phase_9::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", touchPoint.x, touchPoint.y));
    // A touch the popup does not use goes on to the field, where poupup has switched the areas
    // off.
    if (popupState == kPopupShown && onPopupTouch(touchPoint)) return;

    const int k = awaitedStepNumber();
    if (k == 0) return;
    auto hitAt = [this](int g) { return contains(hitAreas[g - 1], touchPoint); };
    // The awaited groundhog first, so it wins where areas overlap.
    for (int g = 1; g <= kGroundhogCount; ++g) {
        if (orderRank[g - 1] == k && hitAt(g)) {
            correctHit(k, g);
            return;
        }
    }
    for (int g = 1; g <= kGroundhogCount; ++g) {
        // Only groundhogs due later count as mistakes. With ranks 4, 3, 1, 2 and step 2 awaited,
        // groundhog 4 is right, 1 and 2 are wrong, and 3, already hammered, is ignored.
        if (orderRank[g - 1] > k && orderRank[g - 1] <= kGroundhogCount && hitAt(g)) {
            wrongHit(g);
            return;
        }
    }
    // Groundhogs hammered in this round and blocked ones are ignored.
}

// Moves and releases only record the point; a tap is judged the moment the finger comes down.
void phase_9::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f", touchPoint.x, touchPoint.y));
}

void phase_9::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("EndX=%f and EndY=%f", touchPoint.x, touchPoint.y));
}
