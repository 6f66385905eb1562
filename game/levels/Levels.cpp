#include "game/levels/Levels.h"

#include "game/levels/Phase10_ShootView.h"
#include "game/levels/Phase13_Boat_rides.h"
#include "game/levels/Phase_2.h"
#include "game/levels/Phase_4.h"
#include "game/levels/phase6_hitview.h"
#include "game/menus/level_screen.h"

void registerLevelScenes() {
    level_screen::registerLevel(2, [] { return Phase_2::scene(); });
    level_screen::registerLevel(3, [] { return Phase_4::scene(); });
    // Level selection sets p6_levelNo to 1 first; each won stage counts it up and replaces the scene.
    level_screen::registerLevel(5, [] { return phase6_hitview::scene(); });
    // Level selection sets Phase10_Level_Count to 0 first; each round's scene counts it up.
    level_screen::registerLevel(9, [] { return Phase10_ShootView::scene(); });
    level_screen::registerLevel(10, [] { return Phase13_Boat_rides::scene(); });
}
