/*
 * Runs a fishing game as a chain of timed callbacks: showBoard, hideBoard, showFoundColumn and
 * startSwimming follow one another, and fishing opens about 4.4 s after init, when the rod becomes
 * visible. From then on dragging the rod moves the hook, and touchesMoved lets tryCatch test it
 * against the fish. A bite starts a second chain, landCatch and then afterLanding, during which
 * fishingOn is false and caughtKind carries the kind along. Progress has no counter of its own:
 * the opacity of foundIcons records the landed kinds, and touchesEnded reads it to close the
 * level.
 */
#include "game/levels/phase3_catchFish.h"

#include <algorithm>
#include <string>

#include "game/app/App.h"
#include "game/components/SettingPanel.h"
#include "game/components/SoundAction.h"
#include "game/levels/LevelSupport.h"
#include "runtime/action/Actions.h"
#include "runtime/audio/AudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Sprite.h"

using namespace level_support;

namespace {

constexpr int kFoundIconZ = 3;
constexpr int kRodZ = 20;
constexpr int kLineZ = 19;
constexpr int kLandingBurstZ = 30;
constexpr int kCompletionZ = 100;
// Lets swingRod stop just the swing and leave the rod's other actions, such as its entry move,
// running.
constexpr int kSwingTag = 7;

/// Everything waiting for its turn stands here.
constexpr cf::Vec2 kOffScreen{123456, 123456};

/// The board's five slots and the found column's five slots (design units).
constexpr cf::Vec2 kBoardSlots[phase3_catchFish::kKindCount] = {
    {341, 516}, {648, 537}, {365, 245}, {535, 373}, {676, 248}};
constexpr cf::Vec2 kFoundSlots[phase3_catchFish::kKindCount] = {
    {67, 572}, {67, 516}, {66, 459}, {77, 394}, {76, 337}};

// Looked up through startPointOf and not by fish number, so reordering these points changes all
// the patterns.
constexpr cf::Vec2 kStartPoints[25] = {{876, 425}, {774, 361}, {217, 513}, {324, 231}, {521, 285},
                                       {268, 445}, {443, 547}, {644, 328}, {738, 410}, {448, 193},
                                       {165, 275}, {657, 252}, {369, 482}, {840, 521}, {313, 361},
                                       {416, 400}, {857, 277}, {629, 489}, {717, 187}, {369, 295},
                                       {565, 217}, {301, 551}, {497, 459}, {557, 370}, {208, 188}};

/// The rod's rest point on the bank and where it waits before the fish swim (design units).
constexpr cf::Vec2 kRodHome{562, 287};
// Exactly 1000 to the right of kRodHome, beyond the 1024-wide design area.
constexpr cf::Vec2 kRodWaiting{1562, 287};
constexpr float kRodMinX = 185;
constexpr float kRodMaxX = 996;
/// Touches right of this x swing the rod out over the water, left of it back towards the bank.
constexpr float kSwingSplitX = 650;
/// The swim turns at these x (design units).
constexpr float kSwimRightX = 940;
constexpr float kSwimLeftX = 150;
/// The hook catches fish meeting this square around it (design units).
constexpr float kHookBox = 100;

/// Voices of the landed kinds (kinds 2 and 4 land quietly).
constexpr const char* kLandingVoices[phase3_catchFish::kKindCount] = {
    "correct 1.mp3", nullptr, "oh you found out .mp3", nullptr, "you did a great job .mp3"};

std::string boardFishImage(int kind) {
    return cf::format("phase3_PannelFish-%d.png", kind);
}

/// A picture at `pos` (screen units), scaled k W/1024 by k H/768.
cf::Sprite* addScaled(cf::Node* parent, const std::string& file, cf::Vec2 pos, float k, int z) {
    // The position passed here is only a placeholder: pos is already in screen units and is set
    // directly afterwards.
    cf::Sprite* sprite = menu_layout::addSpriteXY(parent, file, {0, 0}, k, k, z);
    sprite->setPosition(pos);
    return sprite;
}

}  // namespace

// Example: pattern 1, fish 3 gives (3 * 11 + 4) % 25 = 12, the point {369, 482}. A new stride must
// not be divisible by 5, or fish would share points.
int phase3_catchFish::startPointOf(int pattern, int index) {
    // Each pattern walks the start points with its own stride (coprime with 25), so every fish gets a
    // point of its own; in each pattern every kind has at least one fish swimming at the hook's height.
    static constexpr int kStride[kPatternCount] = {7, 11, 2};
    static constexpr int kOffset[kPatternCount] = {0, 4, 1};
    return (index * kStride[pattern] + kOffset[pattern]) % 25;
}

// The remainder 0 to 4 is added to 6. Fish 3 takes 6 + (3 * 4 + 2) % 5 = 10 s in pattern 2, but 6
// + (3 * 3 + 1) % 5 = 6 s in pattern 1.
float phase3_catchFish::swimSecondsOf(int pattern, int index) {
    // Six to ten seconds a length of the pond.
    return 6.0f + static_cast<float>((index * (pattern + 2) + pattern) % 5);
}

cf::Vec2 phase3_catchFish::startPoint(int i) {
    return kStartPoints[i];
}

bool phase3_catchFish::init() {
    if (!LevelFrame::init()) return false;  // touches and back key on
    GameState& st = state();
    fishingOn = true;
    rodHeld = false;
    caughtKind = 0;
    rodSoundPlaying = false;

    attachSettingPanel(st.btn_Fishsetting_panel, kPanelZ);
    buildScene();

    scheduleOnce(&phase3_catchFish::playAmbience, 0.1f);
    playEffect("hey it's fishing time find the fishes.mp3");
    // First link of the opening chain: the board shows at 1.0 s, goes at 4.0 s, the found column
    // comes at 4.3 s and the fish start at 4.4 s.
    scheduleOnce(&phase3_catchFish::showBoard, 1.0f);

    if (st.isIphone5) setPositionX(getPositionX() + static_cast<float>(st.I5_Width));
    return true;
}

void phase3_catchFish::buildScene() {
    const GameState& st = state();
    const cf::Vec2 centre = designPoint(512, 384);
    if (st.isIphone5) {
        cf::Sprite* pond = cf::Sprite::create("phase3_iphone_water.png");
        pond->setPosition(centre);
        addChild(pond, 0);
    } else {
        addScaled(this, "phase3_ipad_water.png", centre, 1, 0);
    }
    cf::Sprite* ripples = addScaled(
        this, st.isIphone5 ? "phase3_iphone_water-animation.png" : "phase3_ipad_water_animation.png", centre,
        1, 0);
    ripples->runAction(cf::RepeatForever::create(
        cf::Sequence::create(cf::MoveTo::create(0.5f, {550, 387}), cf::MoveTo::create(0.5f, {495, 387}))));
    addScaled(this, st.isIphone5 ? "phase3_iphone_grass.png" : "phase3_ipad_grass.png", centre, 1, 0);

    board = addScaled(this, "phase3_panel-1.png", kOffScreen, 1, 0);
    for (int k = 1; k <= kKindCount; ++k)
        boardFish[k - 1] = addScaled(this, boardFishImage(k), kOffScreen, 1, 0);
    // Opacity 150 means not yet found. afterLanding raises it to 255 and allKindsFound tests for
    // exactly that value, so nothing else should change it.
    for (int k = 1; k <= kKindCount; ++k) {
        cf::Sprite* icon = addScaled(this, boardFishImage(k), kOffScreen, 0.4f, kFoundIconZ);
        icon->setVisible(false);
        icon->setOpacity(150);
        foundIcons[k - 1] = icon;
    }
    for (int k = 1; k <= kKindCount; ++k) {
        for (int n = 0; n < kFishPerKind; ++n) {
            // The fish wait off screen but stay visible, because tryCatch takes an invisible fish
            // for one already caught.
            cf::Sprite* fish = addScaled(this, cf::format("phase3_fish-%d.png", k), kOffScreen, 1, 0);
            fish->setOpacity(150);
            swimmingFish[k - 1][n] = fish;
        }
    }

    rod = addScaled(this, "phase3_sibiki-stick.png", designPoint(kRodWaiting.x, kRodWaiting.y), 1, kRodZ);
    rod->setVisible(false);
    // The line hangs from the rod and the hook from the line, so turning or moving the rod carries
    // both along, and the hook's place has to be asked for in world space.
    line = cf::Sprite::create("phase3_stick-rope-2.png");
    line->setAnchorPoint({0, 1});
    line->setPosition({102, 597});
    rod->addChild(line, kLineZ);
    hook = cf::Sprite::create("phase3_hook.png");
    hook->setPosition({336, 41});
    line->addChild(hook, kLineZ);
    // One hidden fish per kind rides on the hook; a bite only has to switch the right one on.
    for (int k = 1; k <= kKindCount; ++k) {
        cf::Sprite* fish = cf::Sprite::create(boardFishImage(k));
        fish->setPosition({50, -30});
        fish->setScale(0.5f);
        fish->setRotation(90);
        fish->setVisible(false);
        hook->addChild(fish, 0);
        hookedFish[k - 1] = fish;
    }
    // The flight to the found column needs separate sprites in the level layer, since a child of
    // the hook would follow the rod while it flies.
    for (int k = 1; k <= kKindCount; ++k) {
        cf::Sprite* fish = addScaled(this, boardFishImage(k), kOffScreen, 0.5f, 0);
        fish->setRotation(90);
        flyingFish[k - 1] = fish;
    }
}

// Stops the running ambience before starting it again. touchesMoved schedules this during drags,
// and without the stop the sounds would pile up.
void phase3_catchFish::playAmbience() {
    cf::AudioEngine* audio = App::current() ? &App::current()->audio() : nullptr;
    if (!audio) return;
    if (ambienceId_ != 0) audio->stopEffect(ambienceId_);
    ambienceId_ = audio->playEffect("Ambiance.mp3");
}

// One random shift moves all kinds round the slots together, so no two share a slot. With a shift
// of 3, kind 4 takes slot (3 + 3) % 5 = 1, at {648, 537}.
void phase3_catchFish::showBoard() {
    const float s = uniformScale();
    const uint32_t r = randomValue() % kKindCount;
    for (int k = 1; k <= kKindCount; ++k) {
        const cf::Vec2 slot = kBoardSlots[(k - 1 + r) % kKindCount];
        boardFish[k - 1]->setPosition(designPoint(slot.x, slot.y));
    }
    board->setPosition(designPoint(512, 384));
    board->runAction(cf::Sequence::create(cf::ScaleTo::create(0.1f, 1.05f * s), cf::ScaleTo::create(0.1f, s),
                                          cf::ScaleTo::create(0.1f, 1.05f * s),
                                          cf::ScaleTo::create(0.1f, s)));
    scheduleOnce(&phase3_catchFish::hideBoard, 3.0f);
}

void phase3_catchFish::hideBoard() {
    board->setPosition(kOffScreen);
    for (cf::Sprite* fish : boardFish) fish->setPosition(kOffScreen);
    scheduleOnce(&phase3_catchFish::showFoundColumn, 0.3f);
}

// Draws its own shift, independent of the board's. The positions set here are also where a landed
// fish flies to, so they must be in place before the first catch.
void phase3_catchFish::showFoundColumn() {
    const uint32_t r = randomValue() % kKindCount;
    for (int k = 1; k <= kKindCount; ++k) {
        const cf::Vec2 slot = kFoundSlots[(k - 1 + r) % kKindCount];
        foundIcons[k - 1]->setPosition(designPoint(slot.x, slot.y));
        foundIcons[k - 1]->setVisible(true);
    }
    scheduleOnce(&phase3_catchFish::startSwimming, 0.1f);
}

void phase3_catchFish::startSwimming() {
    rod->setVisible(true);
    rod->runAction(cf::MoveTo::create(0.4f, designPoint(kRodHome.x, kRodHome.y)));
    swimPattern = static_cast<int32_t>(randomValue() % kPatternCount);
    for (int k = 0; k < kKindCount; ++k) {
        for (int n = 0; n < kFishPerKind; ++n) {
            // Numbers the fish through all kinds without gaps, which the start points and the
            // speeds rely on to tell them apart.
            const int index = k * kFishPerKind + n;
            cf::Sprite* fish = swimmingFish[k][n];
            const cf::Vec2 start = kStartPoints[startPointOf(swimPattern, index)];
            const float d = swimSecondsOf(swimPattern, index);
            const float y = start.y * factorY();
            fish->setPosition(designPoint(start.x, start.y));
            // The first length runs from the start point to the right turn in the full d seconds,
            // so a fish starting near that turn begins slowly. Later laps run between the two
            // turns at constant height and take 2d + 0.3 s; for d = 6 that is 12.3 s.
            fish->runAction(cf::RepeatForever::create(cf::Sequence::create(
                cf::MoveTo::create(d, {kSwimRightX * factorX(), y}), cf::DelayTime::create(0.1f),
                cf::FlipX::create(true), cf::DelayTime::create(0.1f),
                cf::MoveTo::create(d, {kSwimLeftX * factorX(), y}), cf::DelayTime::create(0.1f),
                cf::FlipX::create(false))));
        }
    }
}

// An empty set yields the origin, so callers check for empty first.
cf::Vec2 phase3_catchFish::touchLocation(const cf::TouchSet& touches) const {
    cf::Vec2 p = touches.empty() ? cf::Vec2() : touches.front()->getLocation();
    if (state().isIphone5) p.x -= 44;
    return p;
}

void phase3_catchFish::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    // Only a touch that begins on the rod takes hold of it; sliding onto it later does nothing.
    if (rod->boundingBox().containsPoint(touchPoint)) rodHeld = true;
}

void phase3_catchFish::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty() || !rodHeld) return;
    touchPoint = touchLocation(touches);
    scheduleOnce(&phase3_catchFish::playAmbience, 0.1f);
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalHide();

    swingRod(touchPoint.x);
    // The rod follows the finger sideways only; its height stays at the rest point and x is held
    // between 185 and 996.
    rod->setPosition(std::clamp(touchPoint.x, kRodMinX, kRodMaxX), kRodHome.y);
    cf::Log::debug(cf::format("MovedX=%3.0f and MovedY=%3.0f", touchPoint.x, touchPoint.y));
    scheduleOnce(&phase3_catchFish::armWaterCue, 2.2f);

    // The rod has already moved by now: it still follows the finger while a catch is being landed,
    // but it cannot hook a second fish.
    if (!fishingOn || !rod->isVisible()) return;
    // Limits the splash to one every half second, as moves arrive far more often than that.
    if (!rodSoundPlaying) {
        rodSoundPlaying = true;
        playEffect("fishing rod put in water.mp3");
        scheduleOnce(&phase3_catchFish::rodSoundDone, 0.5f);
    }
    tryCatch();
}

// Jumps to a base angle, swings to one side and settles. At x = 700 with pick 1 it goes 90, 140,
// 90; at x = 300 with pick 1 it goes 40, -25, 20, so on this side the resting angle varies with
// the pick.
void phase3_catchFish::swingRod(float x) {
    // Each move starts a fresh swing; the one still running gives way.
    rod->stopActionByTag(kSwingTag);
    const uint32_t pick = randomValue() % 3;
    cf::Action* swing = nullptr;
    if (x > kSwingSplitX) {
        static constexpr float kOut[3] = {100, 140, 150};
        rod->setRotation(90);
        swing = cf::Sequence::create(cf::RotateTo::create(0.3f, kOut[pick]), cf::RotateTo::create(0.3f, 90));
    } else {
        static constexpr cf::Vec2 kBack[3] = {{-10, 40}, {-25, 20}, {0, 30}};
        rod->setRotation(40);
        swing = cf::Sequence::create(cf::RotateTo::create(0.3f, kBack[pick].x),
                                     cf::RotateTo::create(0.3f, kBack[pick].y));
    }
    swing->setTag(kSwingTag);
    rod->runAction(swing);
}

// Takes at most one fish per call and closes fishing until afterLanding. A kind already found can
// be hooked again; it simply flies to its lit icon once more.
void phase3_catchFish::tryCatch() {
    hookPoint = hook->convertToWorldSpace({0, 0});
    // Centred on the hook's own origin: a hook at (400, 300) gives a square from (350, 250) to
    // (450, 350).
    const cf::Rect box{hookPoint.x - kHookBox / 2, hookPoint.y - kHookBox / 2, kHookBox, kHookBox};
    for (int n = 0; n < kFishPerKind; ++n) {
        // Kinds form the inner loop, so when several fish with the same n touch the box, the
        // lowest kind wins.
        for (int k = 1; k <= kKindCount; ++k) {
            cf::Sprite* fish = swimmingFish[k - 1][n];
            if (!fish->isVisible() || !fish->boundingBox().intersectsRect(box)) continue;
            if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
            runAction(cf::Sequence::create(cf::DelayTime::create(0.1f),
                                           SoundAction::create("fish pick & pull.mp3", 0)));
            fishingOn = false;
            caughtKind = k;
            fish->setVisible(false);
            hookedFish[k - 1]->setVisible(true);
            rod->stopAllActions();
            // Kind 2 is pulled out after 1.1 s, the others after 2 s. With the 1.2 s flight,
            // fishing stays closed for 2.3 s or 3.2 s.
            scheduleOnce(&phase3_catchFish::landCatch, k == 2 ? 1.1f : 2.0f);
            return;
        }
    }
}

// Swaps the fish on the hook for the flying one. The hook's place is read now and not at the bite,
// because the rod may have moved in between.
void phase3_catchFish::landCatch() {
    const int k = caughtKind;
    if (k < 1 || k > kKindCount) return;
    cf::Log::debug(cf::format("Touched End Fish %d", k));
    const cf::Vec2 at = hook->convertToWorldSpace({0, 0});
    cf::Sprite* fish = flyingFish[k - 1];
    fish->setPosition({at.x, at.y - 50});
    // Needed for repeat catches, since afterLanding hides the flying fish.
    fish->setVisible(true);
    hookedFish[k - 1]->setVisible(false);
    // The flight time has to equal the delay of afterLanding below, or the burst would come before
    // or after the fish arrives.
    fish->runAction(cf::MoveTo::create(1.2f, foundIcons[k - 1]->getPosition()));
    scheduleOnce(&phase3_catchFish::afterLanding, 1.2f);
}

// Marks the kind as found and reopens fishing. It does not test for the end of the level; that
// waits until a touch ends.
void phase3_catchFish::afterLanding() {
    const int k = caughtKind;
    if (k < 1 || k > kKindCount) return;
    playEffect("particle.mp3");
    cf::ParticleSystem* burst = cf::ParticleSystem::create("MagicFruitParticles.plist");
    burst->setScale(uniformScale());
    burst->setPosition(foundIcons[k - 1]->getPosition());
    addChild(burst, kLandingBurstZ);
    if (kLandingVoices[k - 1]) playEffect(kLandingVoices[k - 1]);
    flyingFish[k - 1]->setVisible(false);
    foundIcons[k - 1]->setOpacity(255);
    fishingOn = true;
}

bool phase3_catchFish::allKindsFound() const {
    return std::all_of(foundIcons.begin(), foundIcons.end(),
                       [](const cf::Sprite* icon) { return icon->getOpacity() == 255; });
}

void phase3_catchFish::touchesEnded(const cf::TouchSet& touches) {
    (void)touches;
    if (SettingPanel* panel = settingPanel()) panel->SettingPenalShow();
    rodHeld = false;
    // Hiding the rod below makes this test fail from then on, so the completion runs once. If the
    // last fish lands after the finger was lifted, the next touch to end triggers it.
    if (!allKindsFound() || !rod->isVisible()) return;
    if (SettingPanel* panel = settingPanel()) panel->OpenSettingPanel();
    cf::Log::debug("Level Complete");
    playEffect("particle.mp3");
    cf::ParticleSystem* burst = cf::ParticleSystem::create("Complete_Particle.plist");
    burst->setScale(uniformScale());
    burst->setPosition(designPoint(1024, 768));
    addChild(burst, kCompletionZ);
    fishingOn = false;
    // The lasting stop for fishing: an afterLanding still pending would set fishingOn again, but
    // touchesMoved also asks for a visible rod.
    rod->setVisible(false);
}

void phase3_catchFish::rodSoundDone() {
    rodSoundPlaying = false;
}

// Comes 2.2 s after a move of the held rod and hands over to playWaterCue 0.1 s later.
void phase3_catchFish::armWaterCue() {
    waterCueArmed = true;
    scheduleOnce(&phase3_catchFish::playWaterCue, 0.1f);
}

// Stays silent while a catch is being landed and after completion, but disarms in those cases too,
// so an old cue cannot sound later.
void phase3_catchFish::playWaterCue() {
    // The water settles round the line: the splash again, when the hook still hangs in the pond.
    if (waterCueArmed && fishingOn && rod->isVisible()) playEffect("fishing rod put in water.mp3");
    waterCueArmed = false;
}
