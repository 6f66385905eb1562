/*
 * Converts design coordinates to screen coordinates and builds placed, scaled sprites from them.
 * Every factor comes from screenSize(), which reads the game state on each call, so a changed size
 * reaches only elements built afterwards. All the scaling helpers therefore need a current App;
 * playEffect() alone does without one.
 */
#include "game/menus/MenuLayout.h"

#include <cassert>

#include "game/app/App.h"
#include "game/app/ScreenMetrics.h"
#include "runtime/scene/Sprite.h"

namespace menu_layout {

GameState& state() {
    App* app = App::current();
    assert(app && "the menus are built while an App is current");
    return app->state();
}

namespace {

// The screen size the layout formula uses; the design size stands in until start-up has set it.
cf::Size screenSize() {
    cf::Size s = state().My_ScreenSize;
    // One side at zero or below replaces both, so the factors never mix a real side with a design
    // side.
    if (s.width <= 0 || s.height <= 0) return kDesignSize;
    return s;
}

}  // namespace

float factorX() {
    return screenSize().width / kDesignSize.width;
}

float factorY() {
    return screenSize().height / kDesignSize.height;
}

float uniformScale(float k) {
    // On a 2048 x 768 screen the factors are 2 and 1, so k = 1 gives 1.5.
    return k * (factorX() + factorY()) / 2.0f;
}

cf::Vec2 designPoint(float x, float y) {
    return {factorX() * x, factorY() * y};
}

cf::Sprite* addSprite(cf::Node* parent, const std::string& file, cf::Vec2 pos, float scale, int z) {
    cf::Sprite* sprite = cf::Sprite::create(file);
    sprite->setPosition(designPoint(pos.x, pos.y));
    sprite->setScale(uniformScale(scale));
    parent->addChild(sprite, z);
    return sprite;
}

cf::Sprite* addSpriteXY(cf::Node* parent, const std::string& file, cf::Vec2 pos, float kx, float ky, int z) {
    cf::Sprite* sprite = cf::Sprite::create(file);
    sprite->setPosition(designPoint(pos.x, pos.y));
    sprite->setScaleX(kx * factorX());
    sprite->setScaleY(ky * factorY());
    parent->addChild(sprite, z);
    return sprite;
}

unsigned playEffect(const std::string& file) {
    App* app = App::current();
    return app ? app->audio().playEffect(file, false) : 0;
}

}  // namespace menu_layout
