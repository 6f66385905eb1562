// The title screen: its elements, the buttons and their first-rule-wins order, the title flip, the sound
// toggle and the expressions.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/app/App.h"
#include "game/host/HostRequests.h"
#include "game/menus/Main_screen.h"
#include "game/menus/level_screen.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/menus/MenuSession.h"

using menus_test::MenuSession;

namespace {

// Null is allowed, so the result of a failed dynamic_cast can be passed straight in; null and a
// sprite without a texture both give an empty name.
std::string textureOf(const cf::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// Expressions are read from track 1. An empty result means that nothing is set on that track. The
// node itself must not be null.
std::string trackName(cf::SkeletonNode* node) {
    cf::TrackEntry* entry = node->getCurrent(1);
    return entry ? entry->getAnimationName() : "";
}

// Where everything has come to rest once the opening moves are over.
TEST(TitleScreen, ElementsSettleWhereTheLayoutPutsThem) {
    MenuSession s("title-layout");
    s.launch(2.0);
    ASSERT_EQ(s.scenes(), std::vector<std::string>{"Main_screen"});
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    // At 0 the next level list still slides in with its buttons locked; the level tests set it to
    // 1 to skip that.
    EXPECT_EQ(s.state().isScrollLayerFirstTime, 0);

    struct Expect {
        const char* what;
        cf::Node* node;
        cf::Vec2 pos;
        int z;
    };
    // The play, sound, more apps and title positions are also the points that the tests below tap,
    // and playToLevelList taps the play position. A changed layout has to be carried over to those
    // taps.
    const Expect table[] = {
        {"play", title->playButton, {536, 396}, 5},
        {"sound", title->soundButton, {965, 714}, 0},
        {"more apps", title->moreAppsButton, {68, 703}, 0},
        {"title", title->titleSprite, {497, 629}, 0},
        {"fireworks", title->fireworks, {504, 536}, 10000},
        {"girl1", title->girl1, {122, 50}, 5},
        {"girl2", title->girl2, {332, 82}, 5},
        {"char1", title->char1, {743, 86}, 5},
        {"boy2", title->boy2, {926, 82}, 5},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.what);
        // An ASSERT leaves the test at once, so a missing element is reported by its name instead
        // of being dereferenced below.
        ASSERT_NE(e.node, nullptr);
        EXPECT_NEAR(e.node->getPositionX(), e.pos.x, 0.01);
        EXPECT_NEAR(e.node->getPositionY(), e.pos.y, 0.01);
        EXPECT_EQ(e.node->getZOrder(), e.z);
    }
    EXPECT_EQ(textureOf(title->soundButton), "sound-on.png");
    EXPECT_EQ(textureOf(title->titleSprite), "kids_english.png");
    for (cf::SkeletonNode* kid : {title->girl1, title->girl2, title->char1, title->boy2}) {
        EXPECT_TRUE(kid->hasSkeleton());
        EXPECT_FLOAT_EQ(kid->getScaleX(), 0.4f);
    }
    // Four insects fly about in two-frame animations.
    int bugs = 0;
    // The insects are found by their picture among the children. Either frame may be showing at
    // this moment, so both names count; children that are not sprites give an empty name and drop
    // out.
    for (cf::Node* child : title->getChildren()) {
        auto* sprite = dynamic_cast<cf::Sprite*>(child);
        const std::string tex = textureOf(sprite);
        if (tex == "bug1.png" || tex == "bug2.png") ++bugs;
    }
    EXPECT_EQ(bugs, 4);
    EXPECT_FALSE(title->fireworks->isActive()) << "the firework waits for play";
    for (const auto& e : s.events())
        EXPECT_FALSE(e.type == "log" && e.text.rfind("missing file", 0) == 0) << e.text;
}

// The second tap comes at about 0.3 s, inside the 0.8 s delay. The first check is at about 0.7 s,
// before the start is due. The last one is at about 1.7 s, late enough to catch a second start,
// which would come at about 1.1 s.
TEST(TitleScreen, PlayTappedTwiceStartsLevelSelectionOnce) {
    MenuSession s("title-play");
    s.launch(2.0);
    size_t from = s.mark();
    s.driver().tap(536, 396);
    s.driver().wait(0.3);
    s.driver().tap(536, 396);
    s.driver().wait(0.4);
    EXPECT_TRUE(s.scenes(from).empty()) << "the start waits 0.8 s";
    s.driver().wait(1.0);
    EXPECT_EQ(s.scenes(from), std::vector<std::string>{"level_screen"});
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 1u);
    EXPECT_EQ(s.count("effect.play", "play button.mp3", from), 1u);
    EXPECT_TRUE(s.logged("level sceen", from));
}

TEST(TitleScreen, PlayFreezesTheButtonsAndFiresTheFirework) {
    MenuSession s("title-freeze");
    s.launch(0.2);  // the buttons are still flying in
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    // Let the play button arrive (0.4 s), then press it while the title is still falling.
    s.driver().wait(0.3);
    // The title must still be falling here. Once it had landed, its height would stay equal even
    // without the freeze, and the comparison below would prove nothing.
    const float titleY = title->titleSprite->getPositionY();
    s.driver().tap(536, 396);
    s.driver().step();
    EXPECT_TRUE(title->fireworks->isActive());
    s.driver().wait(0.5);
    EXPECT_EQ(title->titleSprite->getPositionY(), titleY);
    EXPECT_EQ(title->playPressed, 1);
}

// Counted from the first tap, the taps come at about 0, 1.1 and 2.3 s. The third is just 1.2 s
// after the second, so it flips the title only if the ignored second tap did not restart the
// two-second wait.
TEST(TitleScreen, TitleTappedTwiceWithinTwoSecondsFlipsOnce) {
    MenuSession s("title-flip");
    s.launch(2.0);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    s.driver().tap(497, 629);
    s.driver().wait(0.2);
    // A flip shows as a vertical scale that shrinks and then returns to 1, so it has to be sampled
    // midway; 0.2 s after the tap it is below 0.9.
    EXPECT_LT(title->titleSprite->getScaleY(), 0.9f) << "the first tap flips";
    s.driver().wait(0.9);
    EXPECT_FLOAT_EQ(title->titleSprite->getScaleY(), 1.0f);
    s.driver().tap(497, 629);  // 1.1 s after the first
    s.driver().wait(0.2);
    EXPECT_FLOAT_EQ(title->titleSprite->getScaleY(), 1.0f) << "a second tap within 2 s does nothing";
    s.driver().wait(1.0);  // past the 2 s reset
    s.driver().tap(497, 629);
    s.driver().wait(0.2);
    EXPECT_LT(title->titleSprite->getScaleY(), 0.9f) << "after 2 s the title flips again";
}

TEST(TitleScreen, SoundButtonTogglesVolumesAndPicture) {
    MenuSession s("title-sound");
    s.launch(2.0);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    size_t from = s.mark();
    s.driver().tap(965, 714);
    s.driver().step();
    EXPECT_EQ(s.state().sound_flag, 0);
    EXPECT_EQ(textureOf(title->soundButton), "sound-off.png");
    EXPECT_FLOAT_EQ(s.app().audio().getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(s.app().audio().getEffectsVolume(), 0.0f);
    // The event records that the sound was requested, not that it could be heard: the effects
    // volume is already 0 when this is checked.
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 1u);
    s.driver().wait(1.0);
    s.driver().tap(965, 714);
    s.driver().step();
    EXPECT_EQ(s.state().sound_flag, 1);
    EXPECT_EQ(textureOf(title->soundButton), "sound-on.png");
    // Switching on sets music to 0.1 and effects to 5.0, so the two volumes differ and neither is
    // 1.
    EXPECT_FLOAT_EQ(s.app().audio().getBackgroundMusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(s.app().audio().getEffectsVolume(), 5.0f);
}

// The flag belongs to the game state and outlives the title layer, so a newly built title has to
// choose its picture from the flag instead of starting with sound-on.
TEST(TitleScreen, SoundSwitchedOffElsewhereShowsOnANewTitle) {
    MenuSession s("title-sound-off");
    s.launch(2.0);
    s.playToLevelList();
    s.state().sound_flag = 0;  // as a level's settings panel leaves it
    s.driver().back();
    s.driver().wait(0.5);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(textureOf(title->soundButton), "sound-off.png");
    // And the next tap switches it on again.
    s.driver().wait(1.5);
    // By now 2.0 s have passed since the back key, the same time the other tests give the buttons
    // to reach their places.
    s.driver().tap(965, 714);
    s.driver().step();
    EXPECT_EQ(s.state().sound_flag, 1);
    EXPECT_EQ(textureOf(title->soundButton), "sound-on.png");
}

TEST(TitleScreen, OverlappingButtonsActOnTheFirstRuleOnly) {
    // Each case puts the first button of the order onto a later one; only the first one acts.
    MenuSession s("title-overlap");
    s.launch(2.0);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    // Actions are stopped first, so that none still running can carry the button away from the
    // spot it is put on.
    title->soundButton->stopAllActions();
    title->soundButton->setPosition(536, 396);  // over play
    title->moreAppsButton->stopAllActions();
    title->moreAppsButton->setPosition(497, 629);  // over the title
    size_t from = s.mark();
    s.driver().tap(536, 396);
    s.driver().tap(497, 629);
    // This outlasts the 0.8 s delay of play, so a tap that wrongly reached it would show as a new
    // scene. It is also shorter than the title's 2 s reset, so a flip would still be visible in
    // titleTapReady below.
    s.driver().wait(1.5);
    EXPECT_EQ(s.state().sound_flag, 0) << "the sound button took the tap";
    EXPECT_EQ(title->playPressed, 0);
    EXPECT_TRUE(s.scenes(from).empty());
    EXPECT_EQ(s.count("effect.play", "play button.mp3", from), 0u);
    EXPECT_EQ(s.count("host.url", kMoreAppsUrl, from), 1u) << "more apps took the tap on the title";
    EXPECT_EQ(title->titleTapReady, 1) << "the title did not flip";
}

TEST(TitleScreen, MoreAppsOpensTheStorePageAfterATenthOfASecond) {
    MenuSession s("title-more");
    s.launch(2.0);
    size_t from = s.mark();
    s.driver().tap(68, 703);
    // The tap alone must not open the page; the request follows after 0.1 s, which the next wait
    // covers.
    EXPECT_EQ(s.count("host.url", "", from), 0u);
    s.driver().wait(0.2);
    EXPECT_EQ(s.count("host.url", kMoreAppsUrl, from), 1u);
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 1u);
}

// Unlike on the level list, where the back key leads to the title, here the running scene must
// stay.
TEST(TitleScreen, BackKeyStopsEffectsAndCallsTheHostButStays) {
    MenuSession s("title-back");
    s.launch(2.0);
    size_t from = s.mark();
    s.driver().back();
    s.driver().step();
    EXPECT_EQ(s.count("effects.stopAll", "", from), 1u);
    EXPECT_TRUE(s.logged("Open Web View......", from));
    EXPECT_EQ(s.count("host.call", "getInstance", from), 1u);
    EXPECT_TRUE(s.scenes(from).empty());
    EXPECT_NE(s.layer<Main_screen>(), nullptr);
}

TEST(TitleScreen, ExpressionsFollowTheirTables) {
    MenuSession s("title-expressions");
    s.launch(0.1);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    const std::set<std::string> girl1Names{
        "Ideal_EB",          "Ideal",           "Ideal_Happy",       "Ideal_Happy_EB", "Ideal_Leftside",
        "Ideal_Leftside_EB", "Ideal_Rightside", "Ideal_Rightside_EB"};
    // char1's pick names the random value; boy2's animation must be the one of the same row.
    const std::map<std::string, std::string> boyForChar{
        {"Ideal_EB", "Ideal_Happy"}, {"Ideal", ""},
        {"Ideal_Happy", ""},         {"Ideal_Happy_EB", "Ideal_Leftside_EB"},
        {"Ideal_Leftside", ""},      {"Ideal_Leftside_EB", ""},
        {"Ideal_Rightside", ""},     {"Ideal_Rightside_EB", "Ideal_Happy"}};
    std::set<std::string> seenGirl1, seenChar1;
    int girl2Empty = 0;
    // The pickers are called directly and no game time passes in the loop, so the timers cannot
    // add picks between a call and its check. If the eight picks are equally likely, 200 rounds
    // miss a given one with a chance of (7/8)^200, about 2.5e-12, so the size checks below can
    // demand all eight.
    for (int i = 0; i < 200; ++i) {
        title->randomExpresson_girl1Blue();
        title->randomExpresson_girl2Yellow();
        title->randomExpresson_boy();
        const std::string g1 = trackName(title->girl1);
        EXPECT_TRUE(girl1Names.count(g1)) << g1;
        seenGirl1.insert(g1);
        const std::string g2 = trackName(title->girl2);
        if (g2.empty()) ++girl2Empty;
        EXPECT_NE(g2, "Ideal_Happy");
        EXPECT_NE(g2, "Ideal_Happy_EB");
        const std::string c1 = trackName(title->char1);
        // This must be an ASSERT, because at() below throws for a name that is not in the table.
        ASSERT_TRUE(boyForChar.count(c1)) << c1;
        seenChar1.insert(c1);
        EXPECT_EQ(trackName(title->boy2), boyForChar.at(c1)) << "char1 " << c1;
    }
    EXPECT_EQ(seenGirl1.size(), 8u);
    EXPECT_EQ(seenChar1.size(), 8u);
    EXPECT_GT(girl2Empty, 0) << "two of eight picks leave girl2 without an animation";
    EXPECT_TRUE(s.logged("girl2 expression"));
}

TEST(TitleScreen, ExpressionTimersRunOnTheirIntervals) {
    MenuSession s("title-timers");
    s.launch(0.1);
    auto* title = s.layer<Main_screen>();
    ASSERT_NE(title, nullptr);
    size_t from = s.mark();
    // Picks fall due at 4.0 and 8.0 s and the third at 12.0 s, so 8.1 s holds exactly two. The
    // extra 0.1 s keeps the second pick clear of the edge.
    s.driver().wait(8.1);  // girl2 picks every 4.0 s and logs each pick
    size_t picks = 0;
    for (const auto& e : s.eventsSince(from))
        if (e.type == "log" && e.text.rfind("girl2 expression", 0) == 0) ++picks;
    EXPECT_EQ(picks, 2u);
}

}  // namespace
