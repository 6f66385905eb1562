/*
 * Builds a backdrop that animates by itself and reacts to taps on its tree. init() places the
 * picture, tree and tents, starts the endless sway and breath actions and leaves the leaf burst
 * stopped; after that, touchesBegan starts each shake and burst through shakeTree. Places are
 * design points converted by designPoint, and pictures are scaled by factorX and factorY, while
 * the breath and the shake use uniformScale.
 */
#include "game/components/Common_Bg_campView.h"

#include "game/menus/MenuLayout.h"
#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Sprite.h"

using menu_layout::designPoint;
using menu_layout::factorX;
using menu_layout::factorY;
using menu_layout::uniformScale;

namespace {

constexpr cf::Vec2 kBackgroundAt{512, 384};
constexpr cf::Vec2 kTreeAt{955, 555};
constexpr float kTreeScale = 0.4f;
/// The tree's shake on a tap: it ends a little bigger than it stood.
constexpr float kShakeSmall = 0.4f;
constexpr float kShakeBig = 0.45f;
constexpr float kShakeStepSeconds = 0.2f;
constexpr cf::Vec2 kBurstAt{955, 615};
constexpr float kBurstScale = 0.7f;
/// Tents 1 to 5, bottom-centre anchored.
constexpr cf::Vec2 kTentPlaces[Common_Bg_campView::kTentCount] = {
    {163, 269}, {400, 422}, {770, 428}, {921, 313}, {141, 378}};
/// Breath durations lie in [kBreathLongest - kBreathSpread, kBreathLongest].
constexpr float kBreathLongest = 2.0f;
constexpr float kBreathSpread = 0.3f;

/// A breath duration from one uniform 32-bit draw.
float drawBreathSeconds() {
    cf::Director* director = cf::Director::current();
    const uint32_t r = director ? director->getRandom().next() : 0;
    // A draw of 0 gives 2.0 s, the largest draw 1.7 s and the midpoint about 1.85 s; without a
    // director the draw counts as 0. The division runs in double because float cannot hold
    // 4294967295 exactly.
    return kBreathLongest - kBreathSpread * static_cast<float>(static_cast<double>(r) / 4294967295.0);
}

// The anchor decides which part of the picture lands on the design point `at`: {0.5, 0} stands a
// tree or tent on its foot. The returned pointer does not own the sprite.
cf::Sprite* addPicture(cf::Node* parent, const std::string& file, cf::Vec2 at, cf::Vec2 anchor, int z) {
    cf::Sprite* sprite = cf::Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(designPoint(at.x, at.y));
    sprite->setScaleX(factorX());
    sprite->setScaleY(factorY());
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

cf::Scene* Common_Bg_campView::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(create());
    return scene;
}

Common_Bg_campView* Common_Bg_campView::create() {
    auto* layer = new Common_Bg_campView();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Common_Bg_campView::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    background = addPicture(this, "camp_view_ipad_bg.png", kBackgroundAt, {0.5f, 0.5f}, 0);
    addTree();
    treeBurstPoints[1] = kBurstAt;
    addTents();

    treeBurst = cf::ParticleSystem::create("Tree_Touch.plist");
    treeBurst->setScaleX(kBurstScale * factorX());
    treeBurst->setScaleY(kBurstScale * factorY());
    addChild(treeBurst, kBurstZ);
    // Keeps leaves from appearing until the first tap, when shakeTree resets the system.
    treeBurst->stopSystem();
    return true;
}

void Common_Bg_campView::addTree() {
    tree = addPicture(this, cf::format("camp_view_bg_tree_%d.png", 1), kTreeAt, {0.5f, 0}, 0);
    // Replaces the scale that addPicture has just set, so it must follow that call.
    tree->setScaleX(kTreeScale * factorX());
    tree->setScaleY(kTreeScale * factorY());
    // One sway lasts 5 s, half of it to -4 degrees and half back to upright. It changes only the
    // rotation, so the shake can scale the tree at the same time.
    tree->runAction(cf::RepeatForever::create(cf::Sequence::create(
        cf::RotateTo::create(kSwaySeconds, kSwayDegrees), cf::RotateTo::create(kSwaySeconds, 0))));
}

void Common_Bg_campView::addTents() {
    const float s = uniformScale();
    for (int i = 0; i < kTentCount; ++i) {
        cf::Sprite* tent =
            addPicture(this, cf::format("camp_view_bg_tent_%d.png", i + 1), kTentPlaces[i], {0.5f, 0}, 0);
        // Each tent keeps its own pair of durations, so no two breathe in step for long.
        Breath& breath = breaths_[static_cast<size_t>(i)];
        breath.in = drawBreathSeconds();
        breath.out = drawBreathSeconds();
        // The targets are absolute scales. The tent starts with the factorX and factorY set by
        // addPicture, its first breath takes it to 0.95 * s on both axes, and from then on it
        // moves between that and s.
        tent->runAction(cf::RepeatForever::create(cf::Sequence::create(
            cf::ScaleTo::create(breath.in, kBreathScale * s), cf::ScaleTo::create(breath.out, s))));
        tents[static_cast<size_t>(i)] = tent;
    }
    reorderChild(tents[0], kFrontTentZ);
}

void Common_Bg_campView::shakeTree() {
    const float s = uniformScale();
    treeBurst->setPosition(designPoint(treeBurstPoints[1].x, treeBurstPoints[1].y));
    treeBurst->resetSystem();
    // Played whatever the sound setting: muting goes through the volumes.
    menu_layout::playEffect("object tap.mp3");
    // Four steps of 0.2 s make a 0.8 s shake. The targets are absolute, so repeated taps do not
    // make the tree grow beyond 0.45 * s.
    tree->runAction(cf::Sequence::create(cf::ScaleTo::create(kShakeStepSeconds, kShakeSmall * s),
                                         cf::ScaleTo::create(kShakeStepSeconds, kShakeBig * s),
                                         cf::ScaleTo::create(kShakeStepSeconds, kShakeSmall * s),
                                         cf::ScaleTo::create(kShakeStepSeconds, kShakeBig * s)));
}

// Only the first touch of the set is tested, so other fingers landing in the same event do not
// shake the tree.
void Common_Bg_campView::touchesBegan(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    // Touch locations arrive in GL coordinates; the tree's box is tested against them as they are.
    touchPoint = touches.front()->getLocation();
    if (tree->boundingBox().containsPoint(touchPoint)) shakeTree();
}

void Common_Bg_campView::touchesMoved(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    cf::Log::debug(cf::format("posx== %3.0f and posy== %3.0f", touchPoint.x, touchPoint.y));
}

void Common_Bg_campView::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
}
