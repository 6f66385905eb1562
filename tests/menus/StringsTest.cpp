// The string lookup and the language popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/app/App.h"
#include "game/app/StoredKeys.h"
#include "game/menus/LanguageSelection.h"
#include "game/menus/Main_screen.h"
#include "game/menus/QimMultiLanguageString.h"
#include "game/menus/ScrollLayer.h"
#include "game/menus/level_screen.h"
#include "runtime/render/PropertyList.h"
#include "runtime/scene/Menu.h"
#include "tests/menus/MenuSession.h"

using menus_test::MenuSession;

namespace {

/// The texts of `key` in the pack's table, read here independently of the game.
std::vector<std::string> packTexts(const std::string& key) {
    // The position of a text in its array is the language index, so callers can compare texts[n]
    // with what the game returns for language n.
    std::ifstream in(std::string(CAMPFIRE_TEST_PACK_DIR) + "/" + kStringTable);
    std::stringstream text;
    text << in.rdbuf();
    cf::PlistValue table;
    std::string error;
    // ASSERT cannot be used in a function that returns a value, so a bad table is reported here
    // and the function carries on. Callers therefore assert the list's size before they index it.
    EXPECT_TRUE(cf::parsePropertyList(text.str(), table, error)) << error;
    std::vector<std::string> out;
    for (const cf::PlistValue& v : table[key].items()) out.push_back(v.asString());
    return out;
}

// Counts only what was logged after the mark. This gives exact numbers, where logged() just tells
// whether a text turned up.
size_t errorLines(const MenuSession& s, size_t from) {
    size_t n = 0;
    for (const auto& e : s.eventsSince(from))
        if (e.type == "log" && e.level == "error") ++n;
    return n;
}

// The test goes through the sources of the language in turn: the start value, a value set
// directly, then a stored choice, which needs both the flag and the code.
TEST(Strings, LookupFollowsTheLanguageIndex) {
    const std::vector<std::string> texts = packTexts("level failed");
    ASSERT_GE(texts.size(), 11u);
    MenuSession s("strings-lookup");
    s.launch(0.1);
    // Nothing stored: LanguageID keeps its start value 10.
    EXPECT_EQ(QimMultiLanguageString("level failed"), texts[10]);
    EXPECT_EQ(s.state().LanguageID, 10);
    // Index 11 shows the texts of 10.
    s.state().LanguageID = 11;
    EXPECT_EQ(QimMultiLanguageString("level failed"), texts[10]);
    // A stored choice wins over whatever LanguageID was set to in between, on every call.
    s.app().store().setBool(stored_key::kIsLocalAppLanguage, true);
    s.app().store().setInteger(stored_key::kMyLanguageCode, 3);
    s.state().LanguageID = 7;
    EXPECT_EQ(QimMultiLanguageString("level failed"), texts[3]);
    // The lookup also writes the stored code back into the state, so reading a text can change
    // LanguageID: here from 7 to 3.
    EXPECT_EQ(s.state().LanguageID, 3);
    // A second change shows that the store is consulted again and not just at the first lookup.
    s.state().LanguageID = 0;
    EXPECT_EQ(QimMultiLanguageString("level failed"), texts[3]);
    EXPECT_TRUE(s.logged("LanguageID 3"));
}

TEST(Strings, EveryKeyTheLevelsUseIsInTheTable) {
    MenuSession s("strings-keys");
    s.launch(0.1);
    // Marked after the launch so that the start-up's own log lines do not count.
    size_t from = s.mark();
    for (const char* key : {"level failed", "Can you find ?", "Ready", "Hold it", "Burned"}) {
        SCOPED_TRACE(key);
        const std::vector<std::string> texts = packTexts(key);
        ASSERT_GE(texts.size(), 11u);
        EXPECT_EQ(QimMultiLanguageString(key), texts[10]);
    }
    // A failed lookup returns the key and logs an error, so a silent run shows that no key took
    // that way out.
    EXPECT_EQ(errorLines(s, from), 0u);
}

TEST(Strings, MissingKeyOrTableGivesTheKeyWithOneErrorLine) {
    MenuSession s("strings-missing");
    s.launch(0.1);
    // Stand-in asset folders: one without the table, one with a broken table, one with a short entry.
    const std::filesystem::path root(s.dataDir());
    // The folders lie in the session's own data directory, apart from the real pack.
    const std::filesystem::path empty = root / "no-table", broken = root / "broken",
                                shortEntry = root / "short";
    for (const auto& dir : {empty, broken, shortEntry}) std::filesystem::create_directories(dir);
    // The array is never closed, so the file is found but cannot be parsed. Each unnamed stream is
    // destroyed at the end of its statement, which flushes and closes the file before the lookup
    // reads it.
    std::ofstream(broken / kStringTable) << "<plist><dict><key>Ready</key><array><string>x</string></dict>";
    // One text fills index 0 only, while the session still has its start language 10.
    std::ofstream(shortEntry / kStringTable)
        << "<plist><dict><key>Ready</key><array><string>only one</string></array></dict></plist>";

    struct Case {
        const char* what;
        std::string assets;
        const char* key;
        const char* errorPart;
    };
    const Case cases[] = {
        {"key not in the table", CAMPFIRE_TEST_PACK_DIR, "no such text", "no entry"},
        {"no table", empty.string(), "Ready", "missing"},
        {"broken table", broken.string(), "Ready", "unreadable"},
        {"no text for the language", shortEntry.string(), "Ready", "no text for language 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real pack comes first and three of the cases ask for "Ready", which it contains. A
        // table kept from an earlier folder would supply that text and fail the later cases.
        s.director().getFileUtils().setSearchPaths({c.assets});
        size_t from = s.mark();
        EXPECT_EQ(QimMultiLanguageString(c.key), c.key);
        // A missing file is reported twice, once by the file access and once by the lookup. A
        // broken or short table is found, so only the lookup complains.
        EXPECT_EQ(errorLines(s, from), c.assets == empty.string() ? 2u : 1u)
            << "one line (and the file's own)";
        EXPECT_TRUE(s.logged(c.errorPart, from));
    }
}

/// Puts a language popup over the running screen.
LanguageSelection* openPopup(MenuSession& s) {
    // The scene holds the popup, and the returned pointer is borrowed. Order 100 puts it above the
    // screen's own layers, and the step lets it run a frame before the caller taps.
    LanguageSelection* popup = LanguageSelection::create();
    s.director().getRunningScene()->addChild(popup, 100);
    s.driver().step();
    return popup;
}

TEST(LanguagePopup, ChoosingALanguageStoresItAndRebuildsTheTitle) {
    MenuSession s("popup-choose");
    s.launch(2.0);
    LanguageSelection* popup = openPopup(s);
    EXPECT_EQ(s.state().multi_lang_open, 1);
    // Guards the tap below: if the layout moved, the tap would miss language 3 and the later
    // checks would fail for a misleading reason.
    ASSERT_EQ(popup->languageItems[3]->getParent()->getPosition(), cf::Vec2(310, 480));
    size_t from = s.mark();
    // Choosing a language replaces the scene, so the popup pointer is not used after this tap.
    s.driver().tap(310, 480);  // language 3
    s.driver().step();
    EXPECT_EQ(s.state().LanguageID, 3);
    EXPECT_EQ(s.state().isLanguageByDevice, 1);
    EXPECT_EQ(s.state().multi_lang_open, 0);
    EXPECT_TRUE(s.app().store().getBool(stored_key::kIsLocalAppLanguage));
    EXPECT_EQ(s.app().store().getInteger(stored_key::kMyLanguageCode), 3);
    EXPECT_GE(s.count("store.flush", "", from), 2u);
    EXPECT_EQ(s.count("effect.play", "play button.mp3", from), 1u);
    // Exactly one scene change, back to the title, so that its labels are built again in the new
    // language.
    EXPECT_EQ(s.scenes(from), std::vector<std::string>{"Main_screen"});
    EXPECT_EQ(s.state().isScrollLayerFirstTime, 0);
    // A label made from now on speaks the new language.
    const std::vector<std::string> texts = packTexts("Ready");
    ASSERT_GE(texts.size(), 4u);
    // Set to another language on purpose: the text of language 3 can then come only from the
    // stored choice.
    s.state().LanguageID = 10;
    EXPECT_EQ(QimMultiLanguageString("Ready"), texts[3]);
}

TEST(LanguagePopup, StoredChoiceSurvivesARestart) {
    std::string dir;
    {
        MenuSession s("popup-restart");
        dir = s.dataDir();
        s.launch(2.0);
        openPopup(s);
        s.driver().tap(510, 150);  // language 10
        s.driver().step();
        EXPECT_EQ(s.app().store().getInteger(stored_key::kMyLanguageCode), 10);
        // The first choice rebuilt the title and took its popup along, so a new one is needed.
        // Choosing twice shows that the later code replaces the earlier.
        openPopup(s);
        s.driver().tap(310, 310);  // language 6
        s.driver().step();
    }
    MenuSession again("popup-restart", dir);
    again.launch(0.1);
    // 6 differs from the start value 10, so it can only have come from the store.
    EXPECT_EQ(again.state().LanguageID, 6);
}

TEST(LanguagePopup, CloseParksThePopupAndTheBackgroundSwallowsTaps) {
    MenuSession s("popup-close");
    s.launch(2.0);
    LanguageSelection* popup = openPopup(s);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    size_t from = s.mark();
    s.driver().tap(536, 396);  // the title's play button lies under the popup's background
    // A full second, so that a scene change started with a delay would show up too.
    s.driver().wait(1.0);
    EXPECT_EQ(title->playPressed, 0);
    EXPECT_TRUE(s.scenes(from).empty());
    // The close button moves the popup away without removing it, which is why its position can
    // still be read afterwards.
    s.driver().tap(815, 710);
    s.driver().step();
    EXPECT_EQ(popup->getPosition(), cf::Vec2(LanguageSelection::kParkedX, LanguageSelection::kParkedY));
    EXPECT_EQ(s.state().multi_lang_open, 0);
    // One sound for both taps: closing plays it, while the tap on the background stays silent.
    EXPECT_EQ(s.count("effect.play", "play button.mp3", from), 1u);
    EXPECT_EQ(s.app().store().getBool(stored_key::kIsLocalAppLanguage), false);
    EXPECT_TRUE(s.scenes(from).empty());
    // With the popup parked the title takes taps again.
    s.driver().tap(536, 396);
    s.driver().step();
    EXPECT_EQ(title->playPressed, 1);
}

TEST(LanguagePopup, OpenPopupHoldsTheStripStill) {
    MenuSession s("popup-strip");
    s.launch(2.0);
    s.playToLevelList();
    auto* screen = s.layer<level_screen>();
    ASSERT_NE(screen, nullptr);
    openPopup(s);
    // The very drag that turns a page in the strip tests, made after the slide and lock are over,
    // so only the open popup can hold the strip.
    s.driver().drag(800, 387, 400, 387, 0.2);
    s.driver().wait(0.5);
    EXPECT_EQ(screen->scrollLayer->getPositionX(), 0.0f);
    EXPECT_EQ(screen->scrollLayer->currentPage, 1);
    // The popup leaving with its scene does not leave the flag set for the next list.
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.state().multi_lang_open, 0);
}

}  // namespace
