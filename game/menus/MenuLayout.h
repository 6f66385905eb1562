// Layout helpers for the menu screens: the design-space formula and short builders for element tables.
//
// Every position and scale in the menus is written in the 1024 x 768 design space. The helpers map a design
// value through the screen size (W, H) = `My_ScreenSize`: a point (X, Y) goes to (W/1024 X, H/768 Y), a
// uniform scale k to k (W/1024 + H/768) / 2, separate scales to k W/1024 and k H/768. After start-up every
// factor is 1.0; before it (a screen built by a test without a launch) the design size stands in.
#pragma once

#include <string>

#include "runtime/base/Types.h"

namespace cf {
class Node;
class Sprite;
class AudioEngine;
}  // namespace cf
struct GameState;

namespace menu_layout {

/// The game state of the running App. The menus are only built while an App is current.
GameState& state();

/// W / 1024: the horizontal design factor.
float factorX();
/// H / 768: the vertical design factor.
float factorY();
/// The uniform scale for a design scale factor k: k (W/1024 + H/768) / 2.
float uniformScale(float k = 1.0f);
/// The screen point of the design point (x, y).
cf::Vec2 designPoint(float x, float y);

/// A sprite of `file` at the design point `pos` with the uniform scale of `scale`, added to `parent` at
/// z-order `z`. Returns the sprite (owned by the parent). A missing file gives an empty sprite.
cf::Sprite* addSprite(cf::Node* parent, const std::string& file, cf::Vec2 pos, float scale, int z);
/// As addSprite, scaled separately: kx W/1024 in x and ky H/768 in y.
cf::Sprite* addSpriteXY(cf::Node* parent, const std::string& file, cf::Vec2 pos, float kx, float ky, int z);

/// Plays a sound effect once through the App's audio; returns its id (0, and nothing played, without an App).
unsigned playEffect(const std::string& file);

}  // namespace menu_layout
