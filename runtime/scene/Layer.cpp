/*
 * Keeps a layer's touch registration in step with its settings and its time on stage, and sizes
 * layers and scenes to the window. The mode, priority and swallow setters store the value and, if
 * the layer is registered, remove and re-add it so the dispatcher gets the new one. onEnter adds
 * the layer and onExit removes it; settings made before that wait in the fields. Removal ends in
 * touchesDropped, where a subclass lets go of a finger it follows.
 */
#include "runtime/scene/Layer.h"

#include "runtime/input/TouchDispatcher.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/Director.h"

namespace cf {

Layer* Layer::create() {
    Layer* l = new Layer();
    l->init();
    l->autorelease();
    return l;
}

Layer::~Layer() {
    if (Director* d = Director::current()) d->getTouchDispatcher().delegateDestroyed(this);
}

bool Layer::init() {
    Director* d = Director::current();
    setContentSize(d ? d->getWinSize() : Size(1024, 768));
    // The 0.5 anchor now serves as the pivot for scale and rotation alone: a 1024 x 768 layer at
    // (0, 0) scaled by 0.5 has its corner at 512 - 0.5 * 512 = 256, so it shrinks towards the
    // window's centre.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    // Off stage the flag is enough, as onEnter reads it.
    if (!isRunning()) return;
    if (on) {
        registerWithTouchDispatcher();
    } else {
        unregisterFromTouchDispatcher();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    if (registered_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (registered_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    swallows_ = swallows;
    if (registered_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    Director* d = Director::current();
    if (!d) return;
    if (touchMode_ == TouchMode::OneByOne) {
        d->getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallows_);
    } else {
        d->getTouchDispatcher().addStandardDelegate(this, touchPriority_);
    }
    registered_ = true;
}

void Layer::unregisterFromTouchDispatcher() {
    if (Director* d = Director::current()) d->getTouchDispatcher().removeDelegate(this);
    bool was = registered_;
    registered_ = false;
    // Runs after the flag is cleared, and not for a layer that was never registered. The
    // re-registering setters come through here too, so changing the priority in mid-press drops
    // the press.
    if (was) touchesDropped();
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (registered_) unregisterFromTouchDispatcher();
    Node::onExit();
}

// ---- LayerColor

LayerColor* LayerColor::create() {
    return create(Color4B{0, 0, 0, 0});
}

LayerColor* LayerColor::create(const Color4B& color) {
    Director* d = Director::current();
    Size s = d ? d->getWinSize() : Size(1024, 768);
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* l = new LayerColor();
    l->initWithColor(color, width, height);
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // Must follow Layer::init, which sets the window's size.
    setContentSize({width, height});
    color_ = {color.r, color.g, color.b};
    opacity_ = color.a;
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    QuadDraw q;
    float w = contentSize_.width, h = contentSize_.height;
    q.v[0].pos = world.apply({0, 0});
    q.v[1].pos = world.apply({w, 0});
    q.v[2].pos = world.apply({0, h});
    q.v[3].pos = world.apply({w, h});
    // Uses the opacity visit() has just worked out, parent's fade included. Red 200 at opacity 128
    // gives 200 * 128 / 255 = 100.
    unsigned a = displayedOpacity_;
    q.color = {static_cast<uint8_t>(color_.r * a / 255), static_cast<uint8_t>(color_.g * a / 255),
               static_cast<uint8_t>(color_.b * a / 255), static_cast<uint8_t>(a)};
    q.blend = blend_;
    renderer.drawQuad(q);
}

void LayerColor::addDumpFields(Json& out) const {
    out.set("texture", nullptr);
}

// ---- Scene

Scene* Scene::create() {
    Scene* s = new Scene();
    s->init();
    s->autorelease();
    return s;
}

bool Scene::init() {
    Director* d = Director::current();
    setContentSize(d ? d->getWinSize() : Size(1024, 768));
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

}  // namespace cf
