// The shared state: start values, reset, the unlock rule, and the screen classification table.
#include <climits>

#include "AppFixture.h"
#include "game/app/GameState.h"
#include "game/app/LevelProgress.h"
#include "game/app/ScreenMetrics.h"
#include "game/app/StoredKeys.h"

using cftest::AppFixture;

namespace {

// Only the default constructor runs here, with no App involved. The nonzero start values are
// checked one by one and the rest go through two loops over hand-written lists, so a field added
// to GameState stays unchecked until it is put in one of them.
TEST(GameState, StartsWithTheGameStartValues) {
    GameState s;
    EXPECT_EQ(s.My_ScreenSize, cf::Size(0, 0));
    EXPECT_EQ(s.sound_flag, 1);
    EXPECT_EQ(s.LanguageID, 10);
    EXPECT_EQ(s.levelNo, 1);
    EXPECT_EQ(s.Which_Page, 1);
    EXPECT_EQ(s.isScrollLayerFirstTime, 1);
    EXPECT_EQ(s.p6_levelNo, 1);
    EXPECT_EQ(s.Butterfly_touch, 1);
    // Everything else starts at 0 or null.
    const int32_t zeros[] = {s.I5_Width,
                             s.I5_Height,
                             s.Which_Level,
                             s.isShareFromPaint,
                             s.ad,
                             s.Phase10_Level_Count,
                             s.Level_count,
                             s.count_char,
                             s.changeVar,
                             s.isIphone,
                             s.isIphone5,
                             s.isIphone6,
                             s.multi_lang_open,
                             s.isLanguageByDevice};
    // The array holds copies of the fields, so a failure shows the wrong number but not which
    // field held it.
    for (int32_t z : zeros) EXPECT_EQ(z, 0);
    const void* const nulls[] = {s.set_bg1,
                                 s.set_bg2,
                                 s.btn_setting_panel1,
                                 s.btn_Phase2setting_panel,
                                 s.btn_satting_panel10,
                                 s.btn_dressUpsetting_panel,
                                 s.btn_Hitsetting_panel,
                                 s.btn_Phase7setting_panel,
                                 s.btn_setting_panel,
                                 s.btn_setting_panel9,
                                 s.btn_Shotsetting_panel,
                                 s.btn_boatSettingPannel,
                                 s.btn_Sketchsetting_panel,
                                 s.btn_Fishsetting_panel,
                                 s.btn_setting_panel11,
                                 s.btn_rideSettingPannel};
    // Converting to const void* lets one loop compare the pointers whatever they point to.
    for (const void* p : nulls) EXPECT_EQ(p, nullptr);
}

// Adds nothing to AppFixture except a suite name. The app, memoryStore and sink used below come
// from the fixture.
class SharedState : public AppFixture {};

// The five fields are first set to values other than their start values, for instance LanguageID 3
// against 10, so a reset that did nothing would fail.
TEST_F(SharedState, ResetPutsEveryGlobalBack) {
    GameState& s = app->state();
    s.sound_flag = 0;
    s.LanguageID = 3;
    s.ad = 5;
    s.isIphone5 = 1;
    s.My_ScreenSize = cf::Size(1024, 768);
    app->resetState();
    // Reads go through app->state() again instead of s, so the checks don't depend on whether the
    // reset changes the object in place or replaces it.
    EXPECT_EQ(app->state().sound_flag, 1);
    EXPECT_EQ(app->state().LanguageID, 10);
    EXPECT_EQ(app->state().ad, 0);
    EXPECT_EQ(app->state().isIphone5, 0);
    EXPECT_EQ(app->state().My_ScreenSize, cf::Size(0, 0));
}

// Finishing level n offers n + 1, and the stored number becomes the larger of the two, with an
// absent key read as 0. The flush is expected even when nothing was written.
TEST_F(SharedState, UnlockStoresTheNextLevelOnlyWhenItIsHigherAndAlwaysFlushes) {
    struct Case {
        int level;
        bool stored;  // false: the key is absent
        int before;
        int after;
    };
    // The rows around equality matter most: level 3 offers 4, so a stored 3 rises to 4 while a
    // stored 4 or 7 stays. The INT_MAX row checks that the largest stored value survives an offer
    // of 2.
    const Case cases[] = {
        {1, false, 0, 2},   {2, true, 1, 3},    {3, false, 0, 4},
        {3, true, 7, 7},    {3, true, 4, 4},    {3, true, 3, 4},
        {4, true, 4, 5},    {5, true, 1, 6},    {6, true, 6, 7},
        {7, true, 2, 8},    {8, true, 8, 9},    {9, true, 9, 10},
        {10, true, 10, 11}, {10, true, 12, 12}, {11, false, 0, 12},
        {11, true, 12, 12}, {11, true, 1, 12},  {1, true, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        *memoryStore = cf::MemoryKeyValueStore();
        // The store was just replaced by an empty one, so the key is absent unless seeded here,
        // and the flush count checked below belongs to this case alone.
        if (c.stored) memoryStore->setInteger(stored_key::kLevelNoSeq, c.before);
        // Cleared after the seeding, so that the compared events come from unlockLevel only.
        sink.events.clear();
        unlockLevel(app->store(), c.level);
        EXPECT_EQ(memoryStore->getInteger(stored_key::kLevelNoSeq), c.after) << "level " << c.level;
        EXPECT_EQ(memoryStore->flushCount(), 1) << "level " << c.level;
        std::vector<std::string> expected;
        // A set event is due only when the number changes or the key was absent. Level 10 over a
        // stored 10 writes 11, while level 10 over a stored 12 leaves just the flush.
        if (c.after != c.before || !c.stored)
            expected.push_back(R"(store.set {"key":"levelNoSeq","kind":"int","value":)" +
                               std::to_string(c.after) + "}");
        // Added last because the lists are compared in order: a flush that came before its write
        // would fail too.
        expected.push_back("store.flush {}");
        EXPECT_EQ(sink.texts(), expected) << "level " << c.level;
    }
}

// The order is mixed on purpose. Level 5 stores 6, level 2 leaves it, level 11 raises it to 12,
// and levels 1, 7 and 3 leave it at 12.
TEST_F(SharedState, ProgressNeverDecreasesWhateverOrderLevelsAreFinished) {
    const int order[] = {5, 2, 11, 1, 7, 3};
    int highest = 0;
    for (int level : order) {
        unlockLevel(app->store(), level);
        highest = std::max(highest, level + 1);
        // Checked after each level and not just at the end, since a drop that a later level made
        // good would otherwise go unseen.
        EXPECT_EQ(app->store().getInteger(stored_key::kLevelNoSeq), highest);
    }
}

// Width and height are matched as a pair, and swapping them gives the portrait counterpart of the
// same class.
TEST(ScreenMetrics, FramesAreClassifiedByTheFrameList) {
    struct Case {
        float w, h;
        ScreenClass expected;
    };
    const ScreenClass none{};
    const ScreenClass small{1, 0, 0, 0, 0};
    // The 44 sits in the fourth place for landscape and in the fifth for portrait. The small class
    // has it in neither, so it is the same both ways round.
    const ScreenClass wideLandscape{0, 1, 0, 44, 0};
    const ScreenClass widePortrait{0, 1, 0, 0, 44};
    const ScreenClass largeLandscape{0, 1, 1, 44, 0};
    const ScreenClass largePortrait{0, 1, 1, 0, 44};
    // 1136 x 641 and 1136.5 x 640 are near misses of the listed 1136 x 640 and must give none: the
    // match is exact, without rounding or tolerance.
    const Case cases[] = {
        // tablets and unknown frames
        {1024, 768, none},
        {2048, 1536, none},
        {768, 1024, none},
        {1920, 1080, none},
        {0, 0, none},
        {1136, 641, none},
        {1136.5f, 640, none},
        // landscape phones
        {480, 320, small},
        {960, 640, small},
        {568, 320, wideLandscape},
        {1136, 640, wideLandscape},
        {1334, 750, largeLandscape},
        {2208, 1242, largeLandscape},
        // the same frames in portrait
        {320, 480, small},
        {640, 960, small},
        {320, 568, widePortrait},
        {640, 1136, widePortrait},
        {750, 1334, largePortrait},
        {1242, 2208, largePortrait},
    };
    // The size is streamed because a failed EXPECT_TRUE on a comparison doesn't show which row it
    // came from.
    for (const Case& c : cases)
        EXPECT_TRUE(classifyFrame(cf::Size(c.w, c.h)) == c.expected) << c.w << " x " << c.h;
}

// Classes add up in the state: the zeros of a later class must not overwrite what an earlier one
// set. Code that wants the state to reflect one frame only has to begin from start values.
TEST(ScreenMetrics, ApplyingAClassNeverClearsAFlag) {
    GameState s;
    applyScreenClass(classifyFrame(cf::Size(1334, 750)), s);
    applyScreenClass(classifyFrame(cf::Size(480, 320)), s);
    applyScreenClass(classifyFrame(cf::Size(1024, 768)), s);
    EXPECT_EQ(s.isIphone, 1);
    EXPECT_EQ(s.isIphone5, 1);
    EXPECT_EQ(s.isIphone6, 1);
    // The width keeps the 44 from 1334 x 750 although both later classes carry 0 there. The height
    // is still 0 because no portrait frame was applied.
    EXPECT_EQ(s.I5_Width, 44);
    EXPECT_EQ(s.I5_Height, 0);
}

}  // namespace
