// Small helpers the level scenes share: the game's random source, sound effects and the design-space
// layout formula (re-exported from the menus' helpers, so a level reads like its element table).
#pragma once

#include <cstdint>
#include <string>

#include "game/menus/MenuLayout.h"

namespace level_support {

using menu_layout::designPoint;
using menu_layout::factorX;
using menu_layout::factorY;
using menu_layout::playEffect;
using menu_layout::uniformScale;

/// A uniform unsigned 32-bit value from the director's seedable source (0 without a director).
uint32_t randomValue();
/// A uniform float in [0, 1) from the same source.
float randomUnit();
/// Stops every sound effect.
void stopAllEffects();

}  // namespace level_support
