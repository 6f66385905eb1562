/*
 * Plays one round of the shooting gallery per instance. init counts the round up and builds the
 * sprites, then level_Count starts two timers: move_Dish for the launches and time_Count for the
 * clock. A tap is a shot: touchesBegan tests the crosshair's box against the dishes, and a hit
 * goes through hitLeftDish or hitRightDish to addHitProgress, whose result decides whether
 * roundWon follows. The clock is the other way out, through roundLost. Both endings stop the
 * launches and park the dishes. The next round is a new scene, so the round number has to live in
 * the global state.
 */
#include "game/levels/Phase10_ShootView.h"

#include <cmath>
#include <string>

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
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

constexpr int kFrontZ = 100;  // gun, crosshair, bar and clock stand above the dishes (z 0)
constexpr int kCrackZ = 1000;
constexpr int kBurstZ = 1000;
constexpr float kRadiansToDegrees = 57.29578f;
/// The aim follows the finger only inside this band of x (design units).
constexpr float kAimBandMin = 300;
constexpr float kAimBandMax = 700;
constexpr float kVoiceGateSeconds = 1.5f;
constexpr float kNextRoundDelay = 2.0f;
constexpr float kNextRoundFade = 1.0f;
constexpr float kPopupFade = 0.5f;
// The bar as it stands before the winning hit: 19 hits of 5 percent make 95. It has to change
// together with kHitPercent, or the round ends a hit early or late.
constexpr float kWinningPercent = 95.0f;
constexpr const char* kDishImage = "phase10_disk.png";

/// Launch interval and first-launch delay of a round.
struct RoundPace {
    float interval;
    float firstDelay;
};

RoundPace paceOf(int32_t round) {
    if (round <= 2) return {2.5f, 0.001f};
    if (round <= 4) return {2.0f, 0.0001f};
    return {1.5f, 0.0001f};
}

}  // namespace

bool Phase10_ShootView::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();
    voiceReady = 1;
    st.Which_Level = 9;
    timeLeft = 0;
    leftDishNext = 1;
    rightDishNext = 1;
    st.Phase10_Level_Count += 1;

    // The gear goes to the top-right corner.
    SettingPanel* panel = attachSettingPanel(st.btn_Shotsetting_panel, kPanelZ);
    panel->setPosition(880 * factorX() + 2.0f * static_cast<float>(st.I5_Width), 0);

    playEffect("you need to shoot the flying dish.mp3");
    buildScene();
    level_Count();

    if (st.isIphone5) setPositionX(getPositionX() + static_cast<float>(st.I5_Width));
    return true;
}

void Phase10_ShootView::buildScene() {
    const GameState& st = state();
    const float s = uniformScale();
    const float shiftX = static_cast<float>(st.I5_Width);

    menu_layout::addSpriteXY(this, "phase10_i_pad.png", {512, 384}, 1, 1, 0);

    gun = cf::Sprite::create("phase10_gun.png");
    // The anchor at the foot makes the gun turn and stretch about its lower end, and makes its
    // position the origin from which aimAt measures the finger.
    gun->setAnchorPoint({0.5f, 0});
    gun->setPosition(designPoint(512, -80));
    gun->setScaleX(factorX());
    gun->setScaleY(factorY());
    addChild(gun, kFrontZ);

    muzzleBurst = cf::ParticleSystem::create("Prtcl_Gun_Shoot.plist");
    muzzleBurst->setTotalParticles(10);
    // This is the top centre of the gun's picture in the gun's own coordinates, so the flash stays
    // at the muzzle when the gun turns or stretches.
    muzzleBurst->setPosition(gun->getContentSize().width / 2, gun->getContentSize().height);
    muzzleBurst->stopSystem();
    gun->addChild(muzzleBurst, kFrontZ);

    crosshair = menu_layout::addSprite(this, "phase10_hint.png", {512, 600}, 1, kFrontZ);
    crosshair->runAction(cf::RepeatForever::create(cf::RotateBy::create(1.0f, -360)));

    // Left and right dishes are made in turns; both wait beyond their edge.
    for (int i = 0; i < kDishCount; ++i) {
        leftDishes[i] = menu_layout::addSprite(this, kDishImage, {0, 0}, 0.9f, 0);
        parkLeft(leftDishes[i]);
        rightDishes[i] = menu_layout::addSprite(this, kDishImage, {0, 0}, 0.9f, 0);
        parkRight(rightDishes[i]);
    }

    // On the wide phone init moves the whole layer right by I5_Width; subtracting it here keeps
    // the bar 50 units from the left edge of the screen.
    addFramedProgressBar({50 * factorX() - shiftX, 384 * factorY()}, kFrontZ);
    const cf::Size frameSize = progressFrame->getContentSize();

    roundLabel = cf::Label::create(cf::format("%d", st.Phase10_Level_Count), "Arial Rounded MT Bold", 40);
    roundLabel->setPosition(frameSize.width / 2, -30);
    progressFrame->addChild(roundLabel, 0);

    timerImage = menu_layout::addSprite(this, "Common_Timer.png", {0, 0}, 1, kFrontZ);
    timerImage->setPosition(50 * factorX() - shiftX, 650 * factorY());
    timerLabel = cf::Label::create("0", "Arial Rounded MT Bold", 30);
    timerLabel->setColor({150, 150, 150});
    timerLabel->setPosition(timerImage->getContentSize().width / 2, timerImage->getContentSize().height / 2);
    timerImage->addChild(timerLabel, 0);

    // The fail popup waits at scale 0; its label stays invisible, as in every level that localises it.
    FailPopupStyle popup;
    popup.localizeLabel = true;
    popup.buttonSound = "Other button.mp3";
    popup.menuScalesDown = false;
    popup.menuFade = kPopupFade;
    popup.replayScalesDown = false;
    popup.replayDelay = 0;
    popup.replayFade = kPopupFade;
    setupFailPopup(popup);

    completionBurst = addCompletionParticle({512, 800}, kBurstZ);
    completionBurst->setScale(s);
}

// ---- the round

void Phase10_ShootView::level_Count() {
    GameState& st = state();
    completionBurst->stopSystem();
    progressTimer->setPercentage(0);
    unschedule(&Phase10_ShootView::move_Dish);

    timeLeft = kRoundSeconds;
    timerLabel->setString(cf::format("%u", timeLeft));
    unschedule(&Phase10_ShootView::time_Count);
    schedule(&Phase10_ShootView::time_Count, 1.0f, kRoundSeconds, kClockDelay);

    parkAllDishes();
    roundLabel->setString(cf::format("%d", st.Phase10_Level_Count));

    const RoundPace pace = paceOf(st.Phase10_Level_Count);
    launchInterval = pace.interval;
    schedule(&Phase10_ShootView::move_Dish, launchInterval, cf::Scheduler::kRepeatForever, pace.firstDelay);
}

void Phase10_ShootView::move_Dish() {
    // One arc: 10, 5, 3.33 or 2.5 s to the far side, landing 100-200 high after a hop of 350-500. Each draw
    // has its own statement, so a seeded run draws in a fixed order.
    auto launch = [](cf::Sprite* dish, bool fromLeft) {
        const float seconds = 10.0f / static_cast<float>(1 + randomValue() % 4);
        const float endY = 100.0f + static_cast<float>(randomValue() % 101);
        const float height = (350.0f + static_cast<float>(randomValue() % 151)) * factorY();
        const cf::Vec2 to = designPoint(fromLeft ? 1200.0f : -100.0f, endY);
        const cf::Vec2 home = fromLeft ? designPoint(-300.0f - 50.0f * randomUnit(), 100)
                                       : designPoint(1300.0f + static_cast<float>(randomValue() % 51), 100);
        dish->runAction(cf::Sequence::create(cf::JumpTo::create(seconds, to, height, 1),
                                             cf::MoveTo::create(0.0001f, home)));
    };
    // A dish is not stopped before its launch, so its last arc must be over by then. With ten
    // dishes a side and the shortest interval of 1.5 s, its turn comes back after 15 s, while the
    // longest arc takes 10 s. Fewer dishes or a faster pace must keep that margin.
    launch(rightDishes[rightDishNext - 1], false);
    launch(leftDishes[leftDishNext - 1], true);
    rightDishNext = rightDishNext % kDishCount + 1;
    leftDishNext = leftDishNext % kDishCount + 1;
}

void Phase10_ShootView::time_Count() {
    // timeLeft is unsigned, so the test keeps a call at 0 from wrapping it round to a huge number.
    if (timeLeft > 0) --timeLeft;
    timerLabel->setString(cf::format("%u", timeLeft));
    if (timeLeft > 0) return;
    if (progressTimer->getPercentage() < 100) roundLost();
}

void Phase10_ShootView::roundLost() {
    unschedule(&Phase10_ShootView::move_Dish);
    parkAllDishes();
    // The popup zooms in; its shade takes every touch that lands on it, the panel stays usable.
    showFailPopup();
}

void Phase10_ShootView::roundWon() {
    GameState& st = state();
    unschedule(&Phase10_ShootView::move_Dish);
    parkAllDishes();
    // The clock stops too, because the last fill still needs 0.3 s: a tick to 0 during it would
    // see less than 100 percent and lose a round already won.
    unschedule(&Phase10_ShootView::time_Count);
    playEffect("particle.mp3");
    completionBurst->setPosition(designPoint(512, 800));

    // Rounds 1 to 4 go on to a new scene, with touches off for the 2.0 s wait so that no further
    // shot can win the round twice. Round 5 falls through to completeLevel.
    if (st.Phase10_Level_Count < kRoundCount) {
        completionBurst->resetSystem();
        setTouchOff();
        scheduleOnce(&Phase10_ShootView::Navigate_To_Level, kNextRoundDelay);
        return;
    }
    // The last round: the burst goes far off screen once it has fallen for 2.0 s.
    completionBurst->runAction(
        cf::Sequence::create(cf::DelayTime::create(2.0f), cf::Place::create(designPoint(200000, 20000))));
    completeLevel();  // burst, panel hidden, unlock write (10), touches off, level list in 5.0 s
}

void Phase10_ShootView::Navigate_To_Level() {
    cf::Scene* next = makeFreshScene();
    if (next && cf::Director::current()) cf::Director::current()->replaceScene(next, kNextRoundFade);
}

void Phase10_ShootView::setTouchOff() {
    setTouchEnabled(false);
}

void Phase10_ShootView::onReplay() {
    // The fresh instance counts up again: the same round is played.
    state().Phase10_Level_Count -= 1;
}

// ---- dishes

void Phase10_ShootView::parkLeft(cf::Sprite* dish) {
    // The actions go first: a JumpTo still running would overwrite the new position on its next
    // step.
    dish->stopAllActions();
    dish->setPosition(designPoint(-300.0f - 50.0f * randomUnit(), 100));
}

void Phase10_ShootView::parkRight(cf::Sprite* dish) {
    dish->stopAllActions();
    dish->setPosition(designPoint(1300.0f + static_cast<float>(randomValue() % 51), 100));
}

void Phase10_ShootView::parkAllDishes() {
    for (int i = 0; i < kDishCount; ++i) {
        parkLeft(leftDishes[i]);
        parkRight(rightDishes[i]);
    }
}

// p is read before the fill starts, so the result speaks of the bar as it stood: with unhurried
// shots the twentieth hit finds 95 and wins. A hit halfway through the first fill finds 2.5 and
// heads for 7.5 instead of 10, so fast shooting can need more than twenty hits.
bool Phase10_ShootView::addHitProgress() {
    const float p = progressTimer->getPercentage();
    // A hit during the previous fill starts from the partly filled value.
    progressTimer->runAction(cf::ProgressFromTo::create(0.3f, p, p + kHitPercent));
    return p >= kWinningPercent;
}

void Phase10_ShootView::hitLeftDish(int index) {
    cf::Sprite* dish = leftDishes[index];
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalHide();
    const bool cheer = randomValue() % 3 == 1;
    if (cheer && voiceReady == 1) {
        appreciation_Vocal();
        closeVoiceGate();
    }
    cf::ParticleSystem* crack = cf::ParticleSystem::create("prtcl_dish_crack.plist");
    crack->setTotalParticles(50);
    // The position is read before the dish is moved away below. The crack is a child of the layer,
    // so it stays where the dish broke.
    crack->setPosition(dish->getPosition());
    crack->setScale(uniformScale());
    addChild(crack, kCrackZ);

    dish->stopAllActions();
    // A broken left dish waits at height 550, not at parkLeft's 100, and unless parkAllDishes
    // moves it first, its next arc starts from there.
    dish->setPosition(designPoint(-300.0f - 200.0f * randomUnit(), 550));
    if (addHitProgress()) roundWon();
}

// Unlike a left hit, this one neither checks nor closes the voice gate, leaves the settings panel
// showing, and sends the dish to its usual waiting place.
void Phase10_ShootView::hitRightDish(int index) {
    cf::Sprite* dish = rightDishes[index];
    appreciation_Vocal();  // a right dish always cheers, past the gate
    cf::ParticleSystem* crack = cf::ParticleSystem::create("prtcl_dish_crack.plist");
    crack->setTotalParticles(50);
    crack->setPosition(dish->getPosition());
    crack->setScale(uniformScale());
    addChild(crack, kCrackZ);

    parkRight(dish);
    if (addHitProgress()) roundWon();
}

// ---- voices

void Phase10_ShootView::appreciation_Vocal() {
    static constexpr const char* kVoices[6] = {"amazing 1 .mp3",   "correct .mp3",    "nice target .mp3",
                                               "doing great .mp3", "great shot .mp3", "fantastic .mp3"};
    playEffect(kVoices[randomValue() % 6]);
}

void Phase10_ShootView::wrong_Vocal() {
    static constexpr const char* kVoices[3] = {"bingo .mp3", "nice target .mp3", "doing great .mp3"};
    playEffect(kVoices[randomValue() % 3]);
}

void Phase10_ShootView::SFX_Vocal_Enable_Method() {
    voiceReady = 1;
}

void Phase10_ShootView::closeVoiceGate() {
    voiceReady = 0;
    scheduleOnce(&Phase10_ShootView::SFX_Vocal_Enable_Method, kVoiceGateSeconds);
}

// ---- touches

cf::Vec2 Phase10_ShootView::touchLocation(const cf::TouchSet& touches) const {
    cf::Vec2 p = touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;  // the layer stands I5_Width to the right
    return p;
}

void Phase10_ShootView::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touchLocation(touches);
    cf::Log::debug(cf::format("BeganX=%f and BeganY=%f", p.x, p.y));
    playEffect("shoot.mp3");

    // Recoil and muzzle flash, then the crosshair where it stood before this tap breaks at most one dish:
    // left dish i before right dish i, lower numbers first.
    gun->stopAllActions();
    // A quick second tap may catch the gun in mid-hop. JumpBy works from the current position, so
    // without this reset the gun would creep upwards, and aimAt's origin with it.
    gun->setPosition(designPoint(512, -80));
    gun->runAction(cf::JumpBy::create(0.2f, {0, 0}, 20 * factorY(), 1));
    muzzleBurst->resetSystem();
    // The box is taken before aimAt moves the crosshair, so the shot lands where the player was
    // already aiming and not where this tap points.
    const cf::Rect sight = crosshair->boundingBox();
    for (int i = 0; i < kDishCount; ++i) {
        if (sight.intersectsRect(leftDishes[i]->boundingBox())) {
            hitLeftDish(i);
            break;
        }
        // The first pass to get here with the gate open also closes it, so this voice plays at
        // most once per shot, however many dishes are still to be tested.
        if (voiceReady == 1) {
            wrong_Vocal();
            closeVoiceGate();
        }
        if (sight.intersectsRect(rightDishes[i]->boundingBox())) {
            hitRightDish(i);
            break;
        }
    }

    touchStartY = static_cast<int32_t>(p.y);
    crosshairStartY = static_cast<int32_t>(crosshair->getPositionY());
    aimAt(p);
}

void Phase10_ShootView::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    const cf::Vec2 p = touchLocation(touches);
    cf::Log::debug(cf::format("MovedX=%f and MovedY=%f crosshair y=%f", p.x, p.y, crosshair->getPositionY()));
    aimAt(p);
}

void Phase10_ShootView::touchesEnded(const cf::TouchSet& touches) {
    if (!touches.empty()) {
        const cf::Vec2 p = touchLocation(touches);
        cf::Log::debug(cf::format("EndedX=%f and EndedY=%f", p.x, p.y));
    }
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
}

void Phase10_ShootView::aimAt(cf::Vec2 p) {
    if (!(p.x > kAimBandMin * factorX() && p.x < kAimBandMax * factorX())) return;
    const float fy = factorY();
    const cf::Vec2 g = gun->getPosition();
    // dx and dy run from the gun's foot to the finger. With the gun at (512, -80), a finger at
    // (612, 20) gives 100 and 100, and the rotation below becomes 45 degrees.
    const float dx = p.x - g.x;
    float dy = p.y - g.y;
    if (state().isIphone5) dy -= 44;
    // 0 degrees is straight up; positive turns to the right (clockwise).
    gun->setRotation(std::atan2(dx, dy) * kRadiansToDegrees);

    // The height scale stays between 0.6 and 1 times the screen factor. buildScene starts it at
    // the top of that range, which lets the first aim pass the check below.
    const float shortest = 0.6f * fy;
    const float longest = fy;
    const float current = gun->getScaleY();
    if (current < shortest || current > longest) return;
    // The barrel stretches to the finger; the crosshair stands at twice the finger's offset from the gun.
    const float stretch = g.distance(p) / (gun->getContentSize().height - 30 * fy);
    // At either end the crosshair's height is fixed: 605 for the fully stretched barrel, 450 for
    // the shortest. Its x takes the finger's offset twice: gun at 512 and finger at 600 give 688.
    if (stretch >= longest) {
        gun->setScaleY(longest);
        crosshair->setPosition(dx + p.x, 605 * fy);
    } else if (stretch <= shortest) {
        gun->setScaleY(shortest);
        crosshair->setPosition(dx + p.x, 450 * fy);
    } else {
        gun->setScaleY(stretch);
        // Between the ends the crosshair keeps the vertical distance it had from the finger at
        // touch down. A touch at 300 with the crosshair at 600 gives a difference of -300, so a
        // finger at 320 puts the crosshair at 620.
        crosshair->setPosition(dx + p.x, p.y - static_cast<float>(touchStartY - crosshairStartY));
    }
}
