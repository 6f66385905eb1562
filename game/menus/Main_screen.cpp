/*
 * Shows the title scene and turns taps on it into actions. init builds the fire, the children, the
 * insects, the buttons and the title in that order; after that the scene lives on looping actions
 * and on timers that give the children new expressions. touchesBegan tests the buttons in a fixed
 * order and starts the reply to a tap. Opening the link and changing to the level list go through
 * scheduleOnce, so the press shows first. playPressed and titleTapReady keep a repeated tap from
 * starting the same reply twice, and sound_flag sits in the shared state, so it outlasts the
 * scene.
 */
#include "game/menus/Main_screen.h"

#include <array>
#include <vector>

#include "game/app/App.h"
#include "game/host/HostRequests.h"
#include "game/menus/MenuActions.h"
#include "game/menus/MenuLayout.h"
#include "game/menus/level_screen.h"
#include "runtime/action/MoveActions.h"
#include "runtime/action/RotateActions.h"
#include "runtime/action/ScaleActions.h"
#include "runtime/action/Sequence.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"

using namespace menu_layout;
using menu_actions::bounceInOut;
using menu_actions::forever;

namespace {

constexpr const char* kButtonSound = "Other button.mp3";
constexpr const char* kPlaySound = "play button.mp3";
constexpr const char* kSoundOn = "sound-on.png";
constexpr const char* kSoundOff = "sound-off.png";
// Nodes with equal z are drawn in the order they were added. The sky is added first and so stays
// behind the fire, the insects and the buttons that share kBackZ; the play button, added after the
// children at the same z of 5, is drawn over them.
constexpr int kBackZ = 0;
constexpr int kCharacterZ = 5;
constexpr int kPlayZ = 5;
constexpr int kFireworksZ = 10000;
/// Skeleton characters stand at 0.4 of their size (per axis, through the design factors).
constexpr float kCharacterScale = 0.4f;
/// Track the idle and expression animations play on.
constexpr int kExpressionTrack = 1;

/// One skeleton character of the title scene.
struct CharacterSpec {
    const char* json;
    const char* atlas;
    cf::Vec2 pos;
    const char* idle;
};
constexpr CharacterSpec kGirl1{"Girl_1.json", "Girl_1.atlas", {122, 50}, "Ideal"};
constexpr CharacterSpec kGirl2{"Girl_2.json", "Girl_2.atlas", {332, 82}, "Ideal"};
constexpr CharacterSpec kChar1{"Char_1.json", "Char_1.atlas", {743, 86}, "Ideal"};
constexpr CharacterSpec kBoy2{"boy_2.json", "boy_2.atlas", {926, 82}, "Ideal_EB"};

// Expression tables, indexed by random & 7; nullptr leaves the character without an animation.
constexpr std::array<const char*, 8> kGirl1Expressions{
    "Ideal_EB",          "Ideal",           "Ideal_Happy",       "Ideal_Happy_EB", "Ideal_Leftside",
    "Ideal_Leftside_EB", "Ideal_Rightside", "Ideal_Rightside_EB"};
// Entries 2 and 3 are empty, so two of the eight possible draws leave girl2 without an animation.
constexpr std::array<const char*, 8> kGirl2Expressions{
    "Ideal_EB",          "Ideal", nullptr, nullptr, "Ideal_Leftside", "Ideal_Leftside_EB", "Ideal_Rightside",
    "Ideal_Rightside_EB"};
constexpr std::array<const char*, 8> kChar1Expressions = kGirl1Expressions;
// Five of the eight entries are empty. One draw serves this table and kChar1Expressions together:
// with 3, char1 gets "Ideal_Happy_EB" and boy2 gets "Ideal_Leftside_EB".
constexpr std::array<const char*, 8> kBoy2Expressions{"Ideal_Happy", nullptr, nullptr, "Ideal_Leftside_EB",
                                                      nullptr,       nullptr, nullptr, "Ideal_Happy"};

/// One step of an insect's flight: a move of `seconds` to `to`, or (seconds < 0) a turn to `degrees`.
struct PathStep {
    cf::Vec2 to;
    float seconds;
    float degrees;
};
constexpr PathStep fly(float x, float y, float seconds) {
    return {{x, y}, seconds, 0};
}
// The -1 seconds mark the step as a turn. A flight with a negative time would be taken for one, so
// the times given to fly must not be negative.
constexpr PathStep turn(float degrees) {
    return {{0, 0}, -1, degrees};
}

/// One insect: where it starts, its wing beat (seconds per frame) and its closed path, flown forever.
struct InsectSpec {
    cf::Vec2 start;
    float startRotation;
    float scale;
    bool flipped;
    float frameTime;
    std::array<PathStep, 4> path;
};
// Each path ends at its insect's start point, so the repeat shows no jump. The first insect flies
// 7 s to (662, 423), turns to -150, flies 7 s back to (146, 457) and turns to 20, its starting
// angle: one round takes 14 s.
constexpr std::array<InsectSpec, 4> kInsects{{
    {{146, 457}, 20, 1.2f, false, 0.3f, {fly(662, 423, 7), turn(-150), fly(146, 457, 7), turn(20)}},
    {{936, 686}, -120, 1.2f, false, 0.5f, {turn(-180), fly(756, 327, 5), turn(-360), fly(936, 686, 5)}},
    {{403, 710}, -50, 0.9f, true, 0.4f, {fly(66, 414, 6), turn(100), fly(403, 710, 6), turn(-50)}},
    {{961, 514}, -115, 0.9f, false, 0.5f, {fly(677, 716, 7.5f), turn(60), fly(961, 514, 7.5f), turn(-115)}},
}};

// Keeps the low three bits, so the result is 0-7 and fits the eight-entry tables without a range
// check. A table of another length would need another mask.
uint32_t pick8() {
    return cf::Director::current()->getRandom().next() & 7u;
}

cf::SkeletonNode* addCharacter(cf::Node* parent, const CharacterSpec& spec) {
    // Skeletons load at their own scale 1.0; the node carries the design scale per axis.
    cf::SkeletonNode* node = cf::SkeletonNode::createWithFile(spec.json, spec.atlas, 1.0f);
    node->setPosition(designPoint(spec.pos.x, spec.pos.y));
    node->setScaleX(kCharacterScale * factorX());
    node->setScaleY(kCharacterScale * factorY());
    parent->addChild(node, kCharacterZ);
    node->setAnimation(kExpressionTrack, spec.idle, true);
    return node;
}

// The callers clear the tracks first. Otherwise the new animation would queue behind one that
// loops, instead of starting on an empty track. A null name queues nothing, and the character
// stays without an animation until a later draw names one.
void queueExpression(cf::SkeletonNode* node, const char* name) {
    if (node && name) node->addAnimation(kExpressionTrack, name, true, 0);
}

}  // namespace

cf::Scene* Main_screen::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(Main_screen::create());
    return scene;
}

Main_screen* Main_screen::create() {
    auto* layer = new Main_screen();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Main_screen::init() {
    if (!cf::Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    titleTapReady = 1;
    // Coming back to the title means the next level list plays its introductory slide again.
    state().isScrollLayerFirstTime = 0;

    buildCampfire();
    buildChildren();
    buildInsects();
    buildButtons();
    buildTitle();
    return true;
}

void Main_screen::buildCampfire() {
    // The sky keeps its own size on every screen; the rest scales with the design factors.
    addSprite(this, "sky.png", {512, 384}, 1, kBackZ)->setScale(1.0f);
    cf::Sprite* fire = addSprite(this, "MN_Fire1.png", {532, 220}, 1, kBackZ);
    fire->runAction(forever(
        menu_actions::frames({"MN_Fire1.png", "MN_Fire2.png", "MN_Fire3.png", "MN_Fire4.png"}, 0.3f)));
}

// The idle loops set by addCharacter play until the first timer fires. girl1 changes every 3 s and
// girl2 every 4 s, so their changes coincide every 12 s; char1 and boy2 share the 2.5 s timer.
void Main_screen::buildChildren() {
    girl1 = addCharacter(this, kGirl1);
    schedule(&Main_screen::randomExpresson_girl1Blue, 3.0f);
    girl2 = addCharacter(this, kGirl2);
    schedule(&Main_screen::randomExpresson_girl2Yellow, 4.0f);
    char1 = addCharacter(this, kChar1);
    boy2 = addCharacter(this, kBoy2);
    schedule(&Main_screen::randomExpresson_boy, 2.5f);
}

void Main_screen::buildInsects() {
    for (const InsectSpec& spec : kInsects) {
        cf::Sprite* bug = addSprite(this, "bug1.png", spec.start, spec.scale, kBackZ);
        bug->setRotation(spec.startRotation);
        bug->setFlipX(spec.flipped);
        // The wing beat changes only the picture, while the path below changes position and
        // rotation, so both loops can run on the same sprite at once.
        bug->runAction(forever(menu_actions::frames({"bug1.png", "bug2.png"}, spec.frameTime)));
        std::vector<cf::FiniteTimeAction*> path;
        for (const PathStep& step : spec.path) {
            if (step.seconds < 0) {
                // A 0 s rotate-to turns the insect at once.
                path.push_back(cf::RotateTo::create(0, step.degrees));
            } else {
                path.push_back(cf::MoveTo::create(step.seconds, designPoint(step.to.x, step.to.y)));
            }
        }
        bug->runAction(forever(cf::Sequence::create(path)));
    }
}

void Main_screen::buildButtons() {
    // Starts far left of the screen and slides in; the sound button comes from below and the title
    // from above in the same way.
    playButton = addSprite(this, "play.png", {-2000, 370}, 1, kPlayZ);
    playButton->runAction(bounceInOut(cf::MoveTo::create(0.4f, designPoint(536, 396))));
    playButton->runAction(forever(cf::RotateTo::create(2.0f, -720)));

    fireworks = cf::ParticleSystem::create("fireworkstars.plist");
    fireworks->setPosition(designPoint(504, 536));
    fireworks->setScaleX(factorX());
    fireworks->setScaleY(factorY());
    addChild(fireworks, kFireworksZ);
    // The system is stopped right after it is set up, so nothing bursts when the scene opens. The
    // tap on the play button starts it with resetSystem.
    fireworks->stopSystem();

    soundButton = addSprite(this, kSoundOn, {824, -1500}, 1, kBackZ);
    // The sound may have been switched off in a level's settings panel.
    if (state().sound_flag == 0) soundButton->setTexture(kSoundOff);
    soundButton->runAction(bounceInOut(cf::MoveTo::create(0.3f, designPoint(965, 714))));
    runIdlePulse(soundButton);

    moreAppsButton = addSprite(this, "multy.png", {-2000, 703}, 1, kBackZ);
    // I5_Width moves the resting place to the left: 0 leaves it at x = 68, and 20 would put it at
    // 48, in design units.
    moreAppsButton->runAction(bounceInOut(
        cf::MoveTo::create(0.6f, designPoint(68.0f - static_cast<float>(state().I5_Width), 703))));
    runIdlePulse(moreAppsButton);
}

void Main_screen::buildTitle() {
    titleSprite = addSpriteXY(this, "kids_english.png", {497, 2500}, 1, 1, kBackZ);
    // The easing wraps the whole sequence, wait included, so the drop is over after 0.6 + 1.0 =
    // 1.6 s. The sway is scheduled for 1.8 s and thus begins once the title has landed.
    titleSprite->runAction(bounceInOut(
        cf::Sequence::create(cf::DelayTime::create(0.6f), cf::MoveTo::create(1.0f, designPoint(497, 629)))));
    scheduleOnce(&Main_screen::title_action, 1.8f);
}

// Squeezes a button in width, then in height, once every 5.1 s (4.5 s of rest and three steps of
// 0.2 s). At factors of 1 the scale goes (1, 1), (0.7, 1), (1, 0.7), (1, 1). The starting scale is
// read once, outside the loop, so the repeats do not drift; the button must have its final scale
// before this call.
void Main_screen::runIdlePulse(cf::Node* button) {
    const float sx = button->getScaleX();
    const float sy = button->getScaleY();
    button->runAction(forever(cf::Sequence::create(
        cf::DelayTime::create(4.5f), cf::ScaleTo::create(0.2f, sx - 0.3f * factorX(), sy),
        cf::ScaleTo::create(0.2f, sx, sy - 0.3f * factorY()), cf::ScaleTo::create(0.2f, uniformScale()))));
}

// Two dips to 90 % take 4 x 0.2 = 0.8 s, the same time touchesBegan waits before it leaves for the
// level list. The targets are absolute, so the button ends at uniformScale whatever its scale was
// at the tap.
void Main_screen::runPressPulse(cf::Node* button) {
    const float s = uniformScale();
    button->runAction(cf::Sequence::create(cf::ScaleTo::create(0.2f, 0.9f * s), cf::ScaleTo::create(0.2f, s),
                                           cf::ScaleTo::create(0.2f, 0.9f * s), cf::ScaleTo::create(0.2f, s),
                                           cf::DelayTime::create(3.0f)));
}

void Main_screen::title_action() {
    // Swings between -2 and 2 degrees, 2 s each way. It touches only the rotation, so the flip
    // started by a tap, which changes the scale, can run at the same time.
    titleSprite->runAction(
        forever(cf::Sequence::create(cf::RotateTo::create(2.0f, -2), cf::RotateTo::create(2.0f, 2))));
}

void Main_screen::randomExpresson_girl1Blue() {
    const uint32_t r = pick8();
    girl1->clearTracks();
    queueExpression(girl1, kGirl1Expressions[r]);
}

void Main_screen::randomExpresson_girl2Yellow() {
    const uint32_t r = pick8();
    girl2->clearTracks();
    // Clearing the tracks leaves the bones where the last animation put them. The setup pose gives
    // girl2 a neutral stance, which is what shows when the drawn entry is empty.
    girl2->setToSetupPose();
    const char* name = kGirl2Expressions[r];
    queueExpression(girl2, name);
    cf::Log::debug(cf::format("girl2 expression %s", name ? name : "none"));
}

// Without a return to the setup pose, boy2 holds the last pose whenever the draw hits an empty
// entry. char1's table has no empty entries, so it gets a new loop each time.
void Main_screen::randomExpresson_boy() {
    const uint32_t r = pick8();
    char1->clearTracks();
    boy2->clearTracks();
    queueExpression(char1, kChar1Expressions[r]);
    queueExpression(boy2, kBoy2Expressions[r]);
}

// Switches the picture, both volumes and sound_flag together, so that they agree. A value other
// than 1 counts as off and turns the sound on. Muting sets the volumes to 0 and stops nothing, so
// the music goes on silently.
void Main_screen::sound_action() {
    GameState& st = state();
    cf::AudioEngine& audio = App::current()->audio();
    if (st.sound_flag == 1) {
        soundButton->setTexture(kSoundOff);
        audio.setBackgroundMusicVolume(0.0f);
        audio.setEffectsVolume(0.0f);
        st.sound_flag = 0;
    } else {
        soundButton->setTexture(kSoundOn);
        audio.setBackgroundMusicVolume(0.1f);
        audio.setEffectsVolume(5.0f);
        st.sound_flag = 1;
    }
}

void Main_screen::goTolevelScreen() {
    cf::Log::debug("level sceen");
    cf::Director::current()->replaceScene(level_screen::scene());
}

void Main_screen::Call_MoreAPP() {
    hostOpenUrl(kMoreAppsUrl);
}

void Main_screen::touch_reset() {
    titleTapReady = 1;
}

void Main_screen::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    // The bounding boxes below are in the layer's coordinates, since the buttons are its direct
    // children; the touch has to be converted to the same space before the tests.
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("began ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y));

    // The first button whose box holds the point takes the tap.
    if (moreAppsButton->boundingBox().containsPoint(touchPoint)) {
        runPressPulse(moreAppsButton);
        playEffect(kButtonSound);
        scheduleOnce(&Main_screen::Call_MoreAPP, 0.1f);
    } else if (soundButton->boundingBox().containsPoint(touchPoint)) {
        runPressPulse(soundButton);
        playEffect(kButtonSound);
        sound_action();
    } else if (playButton->boundingBox().containsPoint(touchPoint)) {
        // The scene stays up for another 0.8 s after the tap. Without this check a second tap in
        // that time would restart the firework and the press animation.
        if (playPressed == 1) return;
        playPressed = 1;
        fireworks->resetSystem();
        // Everything freezes where it is while the firework plays.
        for (cf::Node* n : {static_cast<cf::Node*>(playButton), static_cast<cf::Node*>(titleSprite),
                            static_cast<cf::Node*>(moreAppsButton), static_cast<cf::Node*>(soundButton)})
            n->stopAllActions();
        // Has to come after the loop above, which would otherwise stop this pulse as well.
        runPressPulse(playButton);
        playEffect(kButtonSound);
        playEffect(kPlaySound);
        scheduleOnce(&Main_screen::goTolevelScreen, 0.8f);
    } else if (titleTapReady == 1 && titleSprite->boundingBox().containsPoint(touchPoint)) {
        // The title flips over: squashed flat, upside down, then upright again.
        titleSprite->runAction(cf::Sequence::create(cf::ScaleTo::create(0.3f, 1.1f * factorX(), 0),
                                                    cf::ScaleTo::create(0.3f, 0.8f * factorX(), -factorY()),
                                                    cf::ScaleTo::create(0.3f, factorX(), factorY())));
        // Blocks the title for 2.0 s. The flip takes 0.9 s, so a second one cannot start while the
        // first still changes the scale.
        titleTapReady = 0;
        scheduleOnce(&Main_screen::touch_reset, 2.0f);
    }
}

void Main_screen::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Main_screen::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("end ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y));
}

void Main_screen::onBackKey() {
    App::current()->audio().stopAllEffects();
    cf::Log::debug("Open Web View......");
    hostGetMainActivity();
}
