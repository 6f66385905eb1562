// A child's run through the menus, end to end on the generated asset pack: title -> level list -> swipe to
// page 6 -> tap it (no scene yet) -> back key -> title.
#include <gtest/gtest.h>
#include <jansson.h>

#include <map>

#include <filesystem>

#include "game/menus/LanguageSelection.h"
#include "game/menus/Main_screen.h"
#include "game/menus/QimMultiLanguageString.h"
#include "game/menus/ScrollLayer.h"
#include "game/menus/level_screen.h"
#include "runtime/scene/Menu.h"
#include "tests/menus/MenuSession.h"
#include "tests/support/TempDirs.h"

using menus_test::Event;
using menus_test::MenuSession;

namespace {

TEST(ScriptedChild, TitleToPageSixAndBack) {
    level_screen::registerLevel(6, nullptr);
    MenuSession s("child");
    s.launch(2.0);
    auto& d = s.driver();
    d.tap(536, 396);  // play
    d.wait(1.0);
    d.wait(3.6);  // the strip slides in and unlocks
    for (int i = 0; i < 5; ++i) {
        d.drag(800, 387, 450, 387, 0.25);
        d.wait(0.5);
    }
    d.tap(512, 387);  // level 6, centred
    d.wait(1.2);
    d.back();
    d.wait(0.5);

    // The scenes, and the sounds in order.
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "Main_screen"}));
    std::vector<std::string> sounds;
    for (const Event& e : s.events())
        if (e.type == "effect.play") sounds.push_back(e.file);
    const std::vector<std::string> expected{"Other button.mp3", "play button.mp3", "play button.mp3",
                                            "play button.mp3",  "play button.mp3", "play button.mp3",
                                            "play button.mp3",  "particle.mp3"};
    EXPECT_EQ(sounds, expected);
    EXPECT_EQ(s.count("music.play", "Wrenfield_Screen 1.mp3"), 1u);
    EXPECT_TRUE(s.logged("level 6 (Phase_7) has no scene yet"));
    EXPECT_EQ(s.state().Which_Page, 6);
    // Every file the menus name is in the pack.
    for (const Event& e : s.events())
        EXPECT_FALSE(e.type == "log" && e.text.rfind("missing file", 0) == 0) << e.text;
    // The first visit shows no advert.
    EXPECT_EQ(s.count("host.call", "showInterstitialAd"), 0u);

    // The tree of the title that came back holds the whole element table.
    const std::string path = s.dataDir() + "/title.json";
    ASSERT_TRUE(d.dump(path));
    json_error_t error;
    json_t* root = json_load_file(path.c_str(), 0, &error);
    ASSERT_NE(root, nullptr) << error.text;
    json_t* layer = json_array_get(json_object_get(root, "children"), 0);
    EXPECT_STREQ(json_string_value(json_object_get(layer, "class")), "Main_screen");
    std::map<std::string, int> classes, textures;
    int animatedSkeletons = 0;
    size_t i;
    json_t* child;
    json_array_foreach(json_object_get(layer, "children"), i, child) {
        ++classes[json_string_value(json_object_get(child, "class"))];
        if (json_t* tex = json_object_get(child, "texture"); json_is_string(tex))
            ++textures[json_string_value(tex)];
        if (json_is_string(json_array_get(json_object_get(child, "tracks"), 1))) ++animatedSkeletons;
    }
    json_decref(root);
    EXPECT_EQ(classes["Sprite"], 10);  // sky, fire, four insects, three buttons, the title
    EXPECT_EQ(classes["SkeletonNode"], 4);
    EXPECT_EQ(classes["ParticleSystem"], 1);
    EXPECT_EQ(animatedSkeletons, 4);
    for (const char* tex : {"sky.png", "sound-on.png", "multy.png", "kids_english.png", "play.png"})
        EXPECT_EQ(textures[tex], 1) << tex;
}

TEST(ScriptedChild, WithoutAnyAssetsTheMenusStillRun) {
    // Every picture, skeleton, particle file and the string table missing: the screens come up empty,
    // the logic goes on, nothing crashes.
    const std::filesystem::path empty = cftest::scratchDir("menus-no-assets");
    MenuSession s("no-assets", "", empty.string());
    s.launch(2.0);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    title->randomExpresson_girl1Blue();
    title->randomExpresson_girl2Yellow();
    title->randomExpresson_boy();
    title->sound_action();
    title->goTolevelScreen();
    s.driver().wait(4.0);
    auto* list = s.layer<level_screen>();
    ASSERT_NE(list, nullptr);
    s.driver().drag(800, 387, 400, 387, 0.2);
    s.driver().wait(0.5);
    EXPECT_EQ(list->scrollLayer->currentPage, 2);
    list->Level_Method(list->levelItems[1]);
    s.driver().wait(1.2);
    s.director().getRunningScene()->addChild(LanguageSelection::create());
    s.driver().step();
    EXPECT_EQ(QimMultiLanguageString("Ready"), "Ready");
    s.driver().back();
    s.driver().wait(0.5);
    EXPECT_NE(s.layer<Main_screen>(), nullptr);
    EXPECT_TRUE(s.logged("missing file: sky.png"));
}

}  // namespace
