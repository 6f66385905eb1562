/*
 * Reaches the current director for random numbers and the current App for sound, with a zero or no
 * action when it is missing.
 */
#include "game/levels/LevelSupport.h"

#include "game/app/App.h"
#include "runtime/scene/Director.h"

namespace level_support {

uint32_t randomValue() {
    cf::Director* director = cf::Director::current();
    return director ? director->getRandom().next() : 0;
}

// Draws from the same generator as randomValue, so the order of calls to both affects what a given
// seed produces.
float randomUnit() {
    cf::Director* director = cf::Director::current();
    return director ? director->getRandom().nextFloat() : 0.0f;
}

void stopAllEffects() {
    if (App* app = App::current()) app->audio().stopAllEffects();
}

}  // namespace level_support
