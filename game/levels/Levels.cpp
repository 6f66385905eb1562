/*
 * Connects level numbers and scene names to the functions that build the scenes, and lets a name
 * choose the first scene. registerLevelScenes does the registering; startWithScene looks a name up
 * in the scene registry and, when it is found, hands AppDelegate a factory for it. Registration
 * has to come before the lookup, or these scenes are neither found nor listed in the error text.
 */
#include "game/levels/Levels.h"

#include "game/app/AppDelegate.h"
#include "game/app/SceneRegistry.h"
#include "game/levels/Phase10_ShootView.h"
#include "game/levels/Phase11_BowView.h"
#include "game/levels/Phase12_rides_on_Water.h"
#include "game/levels/Phase13_Boat_rides.h"
#include "game/levels/Phase1_makeTentView.h"
#include "game/levels/Phase8_nightParty.h"
#include "game/levels/Phase_2.h"
#include "game/levels/Phase_4.h"
#include "game/levels/Phase_7.h"
#include "game/levels/phase14_sketchView.h"
#include "game/levels/phase3_catchFish.h"
#include "game/levels/phase5_dressup.h"
#include "game/levels/phase6_hitview.h"
#include "game/levels/phase_9.h"
#include "game/menus/level_screen.h"

void registerLevelScenes() {
    // The level number need not match the number in the class name: level 3 builds Phase_4 and
    // level 10 builds Phase13_Boat_rides.
    level_screen::registerLevel(1, [] { return Phase1_makeTentView::scene(); });
    level_screen::registerLevel(2, [] { return Phase_2::scene(); });
    level_screen::registerLevel(3, [] { return Phase_4::scene(); });
    level_screen::registerLevel(4, [] { return phase5_dressup::scene(); });
    // Level selection sets p6_levelNo to 1 first; each won stage counts it up and replaces the scene.
    level_screen::registerLevel(5, [] { return phase6_hitview::scene(); });
    // Level selection sets Butterfly_touch first: the first stage opens with the prompt, at stage 1.
    level_screen::registerLevel(6, [] { return Phase_7::scene(); });
    level_screen::registerLevel(7, [] { return Phase8_nightParty::scene(); });
    level_screen::registerLevel(8, [] { return phase_9::scene(); });
    // Level selection sets Phase10_Level_Count to 0 first; each round's scene counts it up.
    level_screen::registerLevel(9, [] { return Phase10_ShootView::scene(); });
    level_screen::registerLevel(10, [] { return Phase13_Boat_rides::scene(); });
    level_screen::registerLevel(11, [] { return phase14_sketchView::scene(); });

    // Scenes no menu starts: reached through --scene.
    scene_registry::add("phase3_catchFish", [] { return phase3_catchFish::scene(); });
    scene_registry::add("Phase11_BowView", [] { return Phase11_BowView::scene(); });
    scene_registry::add("Phase12_rides_on_Water", [] { return Phase12_rides_on_Water::scene(); });
}

bool startWithScene(const std::string& name, std::string& error) {
    const scene_registry::Entry* entry = scene_registry::find(name);
    if (!entry) {
        // error is written only on this path and is left untouched on success.
        error = "no scene \"" + name + "\"; the known scenes are:\n" + sceneListText();
        return false;
    }
    // Captures copies of the factory and the level instead of the entry pointer, so the lambda
    // does not rely on the registry keeping that entry in place.
    AppDelegate::setFirstSceneFactory([factory = entry->factory, level = entry->level] {
        // Preparation runs before the factory because a scene may depend on state set ahead of it,
        // as levels 5, 6 and 9 do. An entry with level 0 skips it.
        if (level != 0) level_screen::prepareLevelStart(level);
        return factory();
    });
    return true;
}

std::string sceneListText() {
    std::string text;
    // Each name ends with a newline, the last one too; an empty registry gives an empty text.
    for (const scene_registry::Entry& e : scene_registry::all()) text += e.name + "\n";
    return text;
}
