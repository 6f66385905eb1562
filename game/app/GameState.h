// The game's process-wide state: every value that outlives a scene, under the names the game uses.
//
// One GameState lives in the App; scenes reach it through `App::current()->state()`. Nothing here is saved
// (stored settings are in the KeyValueStore, keys in StoredKeys.h). To start over, assign a new one:
// `state = GameState{}`. Node pointers do not own: the scene graph does, and they are only used while the
// scene that set them runs.
#pragma once

#include <cstdint>

#include "runtime/base/Types.h"

namespace cf {
class Node;
}
class SettingPanel;

struct GameState {
    // ---- screen metrics, set once at start-up
    /// Design-space size (W, H): (1024, 768) after start-up.
    cf::Size My_ScreenSize{0, 0};
    /// Small phone frame.
    uint8_t isIphone = 0;
    /// Wide phone frame (also set for the large wide ones).
    uint8_t isIphone5 = 0;
    /// Large wide phone frame.
    uint8_t isIphone6 = 0;
    /// Design units added to x on wide phones in landscape (44), else 0.
    int32_t I5_Width = 0;
    /// Design units of y shift on wide phones in portrait (44), else 0.
    int32_t I5_Height = 0;

    // ---- menus and sound
    /// 1 = sound on, 0 = off. Not stored: every launch starts with sound on.
    int32_t sound_flag = 1;
    /// Language index into the string table (10 = English).
    int32_t LanguageID = 10;
    /// Copy of the stored "levelNoSeq", taken by level selection.
    int32_t levelNo = 1;
    /// Page of the level list to reopen on.
    int32_t Which_Page = 1;
    /// 0 = the level list plays its introductory slide.
    int32_t isScrollLayerFirstTime = 1;
    /// Number of the running level, for the picture capture (set by levels 4, 5, 6, 9 and 11 only).
    int32_t Which_Level = 0;
    /// 2 once a picture was shared.
    int32_t isShareFromPaint = 0;
    /// Visits to level selection, for the full-screen advert.
    int32_t ad = 0;
    /// Language popup open.
    uint8_t multi_lang_open = 0;
    /// Language chosen in the popup.
    uint8_t isLanguageByDevice = 0;

    // ---- level state that survives a level replacing itself
    /// Level 5's sub-level number.
    int32_t p6_levelNo = 1;
    /// Level 6's touch gate.
    uint8_t Butterfly_touch = 1;
    /// Level 9's sub-level counter.
    int32_t Phase10_Level_Count = 0;
    /// Level 6's sub-level counter.
    int32_t Level_count = 0;
    /// Level 4's dress-up state.
    int32_t count_char = 0;
    int32_t changeVar = 0;
    /// Level 1's background layer.
    cf::Node* set_bg1 = nullptr;
    /// Level 7's background layer.
    cf::Node* set_bg2 = nullptr;

    // ---- each level's settings panel (owned by the level's scene)
    SettingPanel* btn_setting_panel1 = nullptr;        // level 1, Phase1_makeTentView
    SettingPanel* btn_Phase2setting_panel = nullptr;   // level 2, Phase_2
    SettingPanel* btn_satting_panel10 = nullptr;       // level 3, Phase_4
    SettingPanel* btn_dressUpsetting_panel = nullptr;  // level 4, phase5_dressup
    SettingPanel* btn_Hitsetting_panel = nullptr;      // level 5, phase6_hitview
    SettingPanel* btn_Phase7setting_panel = nullptr;   // level 6, Phase_7
    SettingPanel* btn_setting_panel = nullptr;         // level 7, Phase8_nightParty
    SettingPanel* btn_setting_panel9 = nullptr;        // level 8, phase_9
    SettingPanel* btn_Shotsetting_panel = nullptr;     // level 9, Phase10_ShootView
    SettingPanel* btn_boatSettingPannel = nullptr;     // level 10, Phase13_Boat_rides
    SettingPanel* btn_Sketchsetting_panel = nullptr;   // level 11, phase14_sketchView
    SettingPanel* btn_Fishsetting_panel = nullptr;     // phase3_catchFish
    SettingPanel* btn_setting_panel11 = nullptr;       // Phase11_BowView
    SettingPanel* btn_rideSettingPannel = nullptr;     // Phase12_rides_on_Water
};
