/*
 * Plays one particle burst with its sound after a delay. ResetParticle stores the kind and point
 * in members and starts a one-shot timer; ResetTimer reads those members when it fires and adds
 * the burst to this layer.
 */
#include "game/components/ParticleSetup.h"

#include "game/app/GameState.h"
#include "game/menus/MenuLayout.h"
#include "runtime/input/Touch.h"
#include "runtime/render/ParticleSystem.h"

using menu_layout::factorX;
using menu_layout::factorY;

cf::Scene* ParticleSetup::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(create());
    return scene;
}

ParticleSetup* ParticleSetup::create() {
    auto* layer = new ParticleSetup();
    layer->init();
    layer->autorelease();
    return layer;
}

bool ParticleSetup::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void ParticleSetup::ResetParticle(bool completion, cf::Vec2 point, float delay) {
    // The timer callback takes no arguments, so the request travels through these two members.
    burstKind = completion ? kCompletion : kPop;
    burstPoint = point;
    // The scheduler keeps a pending one-shot and drops the new request, which gives the one-burst rule.
    scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer() {
    menu_layout::playEffect("particle.mp3");
    const bool completion = burstKind == kCompletion;
    cf::ParticleSystem* burst =
        cf::ParticleSystem::create(completion ? "Complete_Particle.plist" : "pop.plist");
    if (completion) {
        // Centred at half the screen height across, 100 units above the top edge, so it falls in from above.
        const cf::Size screen = menu_layout::state().My_ScreenSize;
        // A height of zero or less counts as 768, which puts the burst at (384, 868).
        const float h = screen.height > 0 ? screen.height : 768.0f;
        burst->setPosition(h / 2, h + 100);
    } else {
        burst->setPosition(burstPoint);
    }
    burst->setScaleX(factorX());
    burst->setScaleY(factorY());
    // Pops get the higher z-order, so they draw over a completion burst still in the layer.
    addChild(burst, completion ? kCompletionZ : kPopZ);
}

void ParticleSetup::touchesBegan(const cf::TouchSet& touches) {
    // Only the first touch of the set is recorded; an empty set keeps the previous point.
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}

void ParticleSetup::touchesMoved(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}

void ParticleSetup::touchesEnded(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}
