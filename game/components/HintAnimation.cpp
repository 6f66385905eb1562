/*
 * Points at places in the design space with four reusable sprites, one hand and three rings.
 * init() creates them transparent and far off screen; a hint then only positions a sprite and runs
 * actions on it. The hand serves one hint at a time, since each hand hint starts with prepareHand,
 * while the rings run independently of it and of each other. Touches are only recorded.
 */
#include "game/components/HintAnimation.h"

#include <algorithm>

#include "game/menus/MenuLayout.h"
#include "runtime/action/Actions.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Sprite.h"

using menu_layout::designPoint;
using menu_layout::factorX;
using menu_layout::factorY;
using menu_layout::uniformScale;

namespace {

/// Where a new sprite waits and where a hidden one goes.
const cf::Vec2 kOffScreen{1000000, 1000000};
const cf::Vec2 kParked{10000, 100000};
/// The ring's z-order once shown: above everything else in the layer.
constexpr int kRingZ = 100000;
/// The one-way hand points with its fingertip: it is drawn this far right of the path.
constexpr float kHandOffsetX = 50;

}  // namespace

cf::Scene* HintAnimation::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(create());
    return scene;
}

HintAnimation* HintAnimation::create() {
    auto* layer = new HintAnimation();
    layer->init();
    layer->autorelease();
    return layer;
}

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    auto make = [this](const char* file) {
        cf::Sprite* sprite = cf::Sprite::create(file);
        sprite->setScale(uniformScale());
        sprite->setPosition(kOffScreen);
        addChild(sprite, 0);
        sprite->setOpacity(0);
        return sprite;
    };
    hand = make("Indication_Hand.png");
    ring0 = make("Indication2.png");
    ring1 = make("Indication2.png");
    ring2 = make("Indication2.png");
    return true;
}

// Hand hints call this first, since actions left from the previous hint would keep moving or
// fading the sprite. Position, opacity and visibility are left to the caller.
void HintAnimation::prepareHand() {
    hand->stopAllActions();
    hand->setRotation(0);
    // A delayed blink that was hidden before its delay ran out leaves the hand at scale 0; any later hint
    // would then stay invisible.
    if (hand->getScaleX() == 0 || hand->getScaleY() == 0) hand->setScale(uniformScale());
}

void HintAnimation::OneWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats,
                                        int seconds) {
    prepareHand();
    const cf::Vec2 from = designPoint(x1 + kHandOffsetX, y1);
    const cf::Vec2 to = designPoint(x2 + kHandOffsetX, y2);
    hand->setPosition(from);
    hand->setOpacity(0);
    // The hand jumps back to the start unseen and waits 0.2 s. With `seconds` 1 and `repeats` 3
    // the passes take 3.6 s after the delay, and the closing Show leaves the hand visible at its
    // start point.
    cf::FiniteTimeAction* pass =
        cf::Sequence::create(cf::MoveTo::create(static_cast<float>(seconds), to), cf::Hide::create(),
                             cf::Place::create(from), cf::DelayTime::create(0.2f), cf::Show::create());
    // The zero-length fade lifts the opacity of 0 only once the delay is over. Without max, a
    // negative count would wrap to a huge unsigned number.
    hand->runAction(
        cf::Sequence::create(cf::DelayTime::create(delay), cf::Show::create(), cf::FadeTo::create(0, 255),
                             cf::Repeat::create(pass, static_cast<unsigned>(std::max(0, repeats)))));
}

// The x values are used without the one-way hint's offset, and the hand stays visible on the way
// back. One repeat is there and back: `seconds` 2 and `repeats` 3 take 12 s after the delay.
void HintAnimation::TwoWayHintAnimation(float delay, float x1, float y1, float x2, float y2, int repeats,
                                        int seconds) {
    prepareHand();
    const cf::Vec2 from = designPoint(x1, y1);
    const cf::Vec2 to = designPoint(x2, y2);
    const float t = static_cast<float>(seconds);
    hand->setPosition(from);
    hand->setOpacity(0);
    cf::FiniteTimeAction* swing =
        cf::Sequence::create(cf::MoveTo::create(t, to), cf::MoveTo::create(t, from));
    hand->runAction(
        cf::Sequence::create(cf::DelayTime::create(delay), cf::Show::create(), cf::FadeTo::create(0, 255),
                             cf::Repeat::create(swing, static_cast<unsigned>(std::max(0, repeats)))));
}

void HintAnimation::startBlink() {
    // A one-way hint stopped between its Hide and Show leaves the hand invisible, and fading alone
    // would not bring it back.
    hand->setVisible(true);
    // One cycle lasts 1.5 s and repeats without end, so prepareHand must run before it or blinks
    // would pile up.
    hand->runAction(cf::RepeatForever::create(
        cf::Sequence::create(cf::FadeIn::create(0.5f), cf::DelayTime::create(0.5f), cf::FadeOut::create(0.3f),
                             cf::DelayTime::create(0.2f))));
}

void HintAnimation::BlinkHint(cf::Vec2 point) {
    prepareHand();
    hand->setPosition(designPoint(point.x, point.y));
    startBlink();
}

void HintAnimation::BlinkHint(cf::Vec2 point, float delay) {
    prepareHand();
    hand->setPosition(designPoint(point.x, point.y));
    // Scale 0 hides the hand while the blink already runs: after a delay of 2 s it appears 0.5 s
    // into the second cycle, at full opacity. This must follow prepareHand, which replaces a zero
    // scale.
    hand->setScale(0);
    hand->runAction(
        cf::Sequence::create(cf::DelayTime::create(delay), cf::ScaleTo::create(0, factorX(), factorY())));
    startBlink();
}

// Actions stop first, as a running move or blink would undo the position and opacity set here.
void HintAnimation::park(cf::Sprite* sprite) {
    sprite->stopAllActions();
    sprite->setPosition(kParked);
    sprite->setOpacity(0);
}

void HintAnimation::HideHint() {
    park(hand);
}

// Two actions run side by side. The pulse, 1.02 s per cycle, starts at once but is unseen while
// the opacity is still 0, as init() and park leave it; after the delay the other action makes the
// ring opaque and sets it to its large size.
void HintAnimation::showRing(cf::Sprite* ring, cf::Vec2 point, float delay) {
    ring->setScale(0);
    ring->stopAllActions();
    ring->setRotation(0);
    ring->setZOrder(kRingZ);
    ring->setPosition(designPoint(point.x, point.y));
    const float small = uniformScale(0.3f);
    const float large = uniformScale(0.8f);
    ring->runAction(cf::Sequence::create(cf::DelayTime::create(delay), cf::FadeTo::create(0.01f, 255),
                                         cf::ScaleTo::create(0, large)));
    ring->runAction(cf::RepeatForever::create(
        cf::Sequence::create(cf::ScaleTo::create(0.5f, small), cf::DelayTime::create(0.01f),
                             cf::ScaleTo::create(0.5f, large), cf::DelayTime::create(0.01f))));
}

void HintAnimation::RoundHint(cf::Vec2 point, float delay) {
    showRing(ring0, point, delay);
}

void HintAnimation::RoundHint1(cf::Vec2 point, float delay) {
    showRing(ring1, point, delay);
}

void HintAnimation::RoundHint2(cf::Vec2 point, float delay) {
    showRing(ring2, point, delay);
}

void HintAnimation::HideRoundHint() {
    park(ring0);
}

void HintAnimation::HideRoundHint1() {
    park(ring2);
}

void HintAnimation::HideRoundHint2() {
    park(ring1);
}

// An empty set keeps the last recorded point.
void HintAnimation::touchesBegan(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}

void HintAnimation::touchesMoved(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}

void HintAnimation::touchesEnded(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}
