/*
 * Hands over a function that builds the title scene, not a built scene.
 */
#include "game/menus/MenuScenes.h"

#include "game/app/AppDelegate.h"
#include "game/menus/Main_screen.h"

void registerMenuScenes() {
    AppDelegate::setFirstSceneFactory([] { return Main_screen::scene(); });
}
