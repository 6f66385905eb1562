// Level 7, the campfire night: children playing it from the title screen to level selection (the whole fire,
// four fed marshmallows and the bucket; one that burns; a branch let go short of the pile), and the rules a
// careless child runs into: only the current object answers, short drops, digging between strokes, rubbing
// too fast, hits while zoomed, the roast timers, feeding, burning and falling off, the sad children and the
// stored progress.
#include <gtest/gtest.h>

#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/Common_Bg_campView.h"
#include "game/components/HintAnimation.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase8_nightParty.h"
#include "game/menus/QimMultiLanguageString.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/NightPartyChild.h"

using levels_test::LevelSession;
using levels_test::NightPartyChild;
using Level = Phase8_nightParty;

namespace {

/// A finger point that holds the marshmallow on the stick clear of the fire, the children and the bag.
constexpr cf::Vec2 kAway{867, 257};

int storedProgress(LevelSession& s) {
    return s.app().store().getInteger(stored_key::kLevelNoSeq);
}

std::string animationOf(cf::SkeletonNode* kid) {
    cf::TrackEntry* entry = kid->getCurrent(1);
    return entry ? entry->getAnimationName() : "";
}

/// The animation on track 1 and those queued after it.
std::vector<std::string> queueOf(cf::SkeletonNode* kid) {
    std::vector<std::string> names;
    for (cf::TrackEntry* e = kid->getCurrent(1); e; e = e->getNext()) names.push_back(e->getAnimationName());
    return names;
}

bool queued(cf::SkeletonNode* kid, const std::string& name) {
    for (const std::string& n : queueOf(kid))
        if (n == name) return true;
    return false;
}

TEST(NightPartyChildren, BuildsTheFireFeedsEveryChildAndPutsItOut) {
    LevelSession s("night-child");
    s.playFromTitle(7);
    ASSERT_NE(s.layer<Level>(), nullptr);
    EXPECT_EQ(s.scenes(), (std::vector<std::string>{"Main_screen", "level_screen", "Phase8_nightParty"}));
    NightPartyChild child(s);
    child.screenshotPrefix = "level7-";
    Level* level = child.level();
    child.shot("start");

    ASSERT_TRUE(child.buildTheFire()) << "step " << level->stepNo;
    EXPECT_EQ(level->stepNo, Level::kBagStep);
    EXPECT_TRUE(level->fireFlame->isActive());
    EXPECT_EQ(s.count("effect.play", "FIRE.mp3"), 1u);

    ASSERT_TRUE(child.openTheBag()) << "step " << level->stepNo;
    // Each child at its marker: 1 girl2, 2 boy2, 3 girl1, 4 boy1.
    const cf::SkeletonNode* fed[4] = {level->girl2, level->boy2, level->girl1, level->boy1};
    for (int k = 1; k <= 4; ++k) {
        const int marker = k;  // marshmallow k to the child at marker k
        ASSERT_TRUE(child.pickUpAndRoast(k)) << "marshmallow " << k << " step " << level->stepNo;
        if (k == 1) {
            s.driver().wait(0.5);
            child.shot("roasting");
        }
        ASSERT_TRUE(child.holdUntilLabel("Ready", 3)) << k;
        if (k == 2) child.shot("ready");
        ASSERT_TRUE(child.feedMarker(marker)) << "marshmallow " << k << " step " << level->stepNo;
        EXPECT_EQ(animationOf(const_cast<cf::SkeletonNode*>(fed[marker - 1])), "Eat") << k;
    }
    EXPECT_EQ(level->stepNo, Level::kBucketStep);
    EXPECT_EQ(s.count("effect.play", "eating.mp3"), 4u);
    EXPECT_EQ(s.count("effect.play", "let's put some water to stop the fire .mp3"), 1u);

    ASSERT_TRUE(child.pourTheBucket()) << "step " << level->stepNo;
    s.driver().wait(1.5);
    child.shot("pouring");
    s.driver().wait(1.2);  // the water's run ends 2.5 s after the drop
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(storedProgress(s), 8);
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq), (std::vector<double>{1, 8}));
    s.driver().wait(1.5);
    child.shot("complete");
    s.driver().wait(3.5);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes().back(), "level_screen");
    EXPECT_EQ(storedProgress(s), 8);
}

TEST(NightPartyChildren, ShortBranchAndABurntMarshmallowStillReachTheEnd) {
    LevelSession s("night-careless");
    s.playFromTitle(7);
    NightPartyChild child(s);
    Level* level = child.level();
    ASSERT_NE(level, nullptr);

    // Branch 1 let go half way: it flies home and stays the current one.
    ASSERT_TRUE(child.branchShortOfPile(1));
    EXPECT_EQ(level->itemIndex, 1);
    ASSERT_TRUE(child.buildTheFire()) << "step " << level->stepNo;
    ASSERT_TRUE(child.openTheBag());

    ASSERT_TRUE(child.roastAndFeed(1, 4));
    // The second one stays in the fire: burnt, it falls off by itself and the third is due.
    const size_t before = s.mark();
    ASSERT_TRUE(child.letItBurn(2));
    EXPECT_EQ(s.count("effect.play", "aw it's burnt.mp3", before), 1u);
    EXPECT_EQ(s.count("effect.play", "eating.mp3", before), 0u);
    ASSERT_TRUE(child.roastAndFeed(3, 1));
    ASSERT_TRUE(child.roastAndFeed(4, 2));
    ASSERT_TRUE(child.pourTheBucket());
    s.driver().wait(8.0);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(storedProgress(s), 8);
}

// ---- the rules, one behaviour at a time

class NightParty : public ::testing::Test {
  protected:
    Level* open() {
        level = s.open<Level>();
        return level;
    }
    /// Opens the level and builds the fire up to the taps on the stones (step 22).
    Level* openAtTheStones() {
        open();
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(child.branchToPile(i)) << i;
        EXPECT_TRUE(child.rakeThePit());
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(child.branchToPit(i)) << i;
        return level;
    }
    /// ... up to the second fire stick (step 34), zoomed.
    Level* openAtTheRubbing() {
        openAtTheStones();
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(child.stoneToRing(i)) << i;
        EXPECT_TRUE(child.fireStickOnWood());
        EXPECT_TRUE(
            child.waitUntil([this] { return level->fireSticks[0]->getNumberOfRunningActions() == 0; }, 1));
        return level;
    }
    /// ... up to the first marshmallow (step 38, the marshmallows on the ground).
    Level* openAtTheMarshmallows() {
        open();
        EXPECT_TRUE(child.buildTheFire());
        EXPECT_TRUE(child.openTheBag());
        return level;
    }
    std::string label() const { return level->statusLabel->getString(); }
    /// Where the hint's ring stands, in level layer units (it is parked far away when hidden).
    cf::Vec2 ringAt() const { return level->hintLayer->ring0->getPosition(); }

    LevelSession s{"night"};
    NightPartyChild child{s};
    Level* level = nullptr;
};

TEST_F(NightParty, TheSceneWaitsInTheDaylightWithTheFirstBranchDue) {
    const size_t from = s.mark();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(s.state().set_bg2, static_cast<cf::Node*>(level->campBackdrop));
    EXPECT_EQ(s.state().btn_setting_panel, level->settingPanel());
    EXPECT_EQ(level->getChildren().front(), level->campBackdrop);
    EXPECT_FLOAT_EQ(level->settingPanel()->getPositionY(), -10);
    EXPECT_EQ(level->stepNo, 0);
    EXPECT_EQ(level->itemIndex, 1);
    for (cf::SkeletonNode* kid : level->kids) {
        EXPECT_EQ(kid->getOpacity(), 0);
        EXPECT_EQ(animationOf(kid), "Ideal");
    }
    EXPECT_FLOAT_EQ(level->boy1->getTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(level->girl2->getTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(level->boy2->getTimeScale(), 1.0f);
    EXPECT_EQ(level->backdrop->getOpacity(), 0);
    EXPECT_FALSE(level->fireFlame->isActive());
    EXPECT_EQ(level->rake->getScale(), 0);
    s.driver().wait(0.2);
    EXPECT_EQ(s.effects(from), (std::vector<std::string>{"put the stick aside .mp3"}));
}

TEST_F(NightParty, OnlyTheCurrentObjectAnswersATap) {
    open();
    const size_t from = s.mark();
    // Branches 2-5, a stone and the place of the hidden rake: nothing.
    for (int i = 2; i <= 5; ++i) child.tapAt(child.shown(level->branches[i - 1]));
    child.tapAt(child.shown(level->stones[0]));
    child.tapAt(child.screen({420, 500}));
    EXPECT_EQ(level->stepNo, 0);
    EXPECT_EQ(s.count("effect.play", "wood tap.mp3", from), 0u);

    ASSERT_TRUE(child.branchToPile(1));
    ASSERT_TRUE(child.branchToPile(2));
    // Branch 3 is current now: branch 1 on the pile and branch 4 do nothing.
    child.tapAt(child.shown(level->branches[0]));
    child.tapAt(child.shown(level->branches[3]));
    EXPECT_EQ(level->stepNo, 4);

    // In the pit phase only branch itemIndex; in the stone phase only stone itemIndex.
    for (int i = 3; i <= 5; ++i) ASSERT_TRUE(child.branchToPile(i));
    ASSERT_TRUE(child.rakeThePit());
    s.driver().wait(0.3);
    child.tapAt(child.shown(level->branches[2]));
    EXPECT_EQ(level->stepNo, Level::kFirstPitStep);
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(child.branchToPit(i));
    child.tapAt(child.shown(level->stones[1]));
    child.tapAt(child.shown(level->stones[4]));
    EXPECT_EQ(level->stepNo, Level::kFirstStoneStep);
    child.down(child.shown(level->stones[0]));
    EXPECT_EQ(level->stepNo, Level::kFirstStoneStep + 1);
    child.up();
}

TEST_F(NightParty, ABranchDropsDuringTheDragAndOneLetGoShortFliesHome) {
    open();
    ASSERT_TRUE(child.branchShortOfPile(1));
    EXPECT_EQ(level->branches[0]->getZOrder(), 1);
    // Still the current one: taken again and brought to the pile, it drops while the finger is still down.
    child.down(child.shown(level->branches[0]));
    EXPECT_EQ(level->stepNo, 1);
    const cf::MenuItemImage* gear = level->settingPanel()->settingItem;
    EXPECT_TRUE(gear->isVisible());
    // The settings panel hides while the branch is dragged and comes back with the drop.
    child.moveTo(child.screen({400, 400}), 3);
    EXPECT_FALSE(gear->isVisible());
    child.moveTo(child.screen(level->dropMarker->getPosition() - cf::Vec2(0, 50)), 20);
    EXPECT_EQ(level->stepNo, 2);
    EXPECT_EQ(level->itemIndex, 2);
    EXPECT_TRUE(gear->isVisible());
    child.up();
    EXPECT_EQ(level->stepNo, 2);
    s.driver().wait(0.5);
    EXPECT_LT(level->branches[0]->getPosition().distance({885, 170}), 0.5f);
    EXPECT_FLOAT_EQ(level->branches[0]->getRotation(), -90);
}

TEST_F(NightParty, DiggingKeepsItsProgressAndOnlyTheRakesTipDigs) {
    open();
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(child.branchToPile(i));
    ASSERT_TRUE(child.waitUntil([this] { return level->rake->getScale() > 0.85f; }, 2));
    const size_t from = s.mark();
    // The rake's picture over the pit, its tip 100 below it outside: no digging, no sand.
    const cf::Vec2 pit = level->pitArea->getPosition();
    child.down(child.shown(level->rake));
    ASSERT_EQ(level->stepNo, Level::kRakeStep + 1);
    for (int m = 0; m < 20; ++m)
        child.moveTo(child.screen(pit + cf::Vec2(-20.0f + (m % 2 ? 30.0f : -30.0f), 80)));
    EXPECT_TRUE(level->rake->getBoundingBox().intersectsRect(level->pitArea->getBoundingBox()));
    EXPECT_EQ(level->dugSoil->getOpacity(), 0);
    EXPECT_FALSE(level->sandSpray->isActive());
    EXPECT_EQ(s.count("effect.play", "leaf rake.mp3", from), 0u);

    // Thirty scraping moves with the tip in the pit, then let go; the first sprays sand.
    child.moveTo(child.screen(pit + cf::Vec2(-50, 200)));
    EXPECT_TRUE(level->sandSpray->isActive());
    EXPECT_EQ(s.count("effect.play", "leaf rake.mp3", from), 1u);
    for (int m = 1; m < 30; ++m)
        child.moveTo(child.screen(pit + cf::Vec2(-20.0f + (m % 2 ? 30.0f : -30.0f), 200)));
    EXPECT_EQ(level->dugSoil->getOpacity(), 60);
    // Off the pit again: the sand stops at once.
    child.moveTo(child.screen(pit + cf::Vec2(-20, 80)));
    EXPECT_FALSE(level->sandSpray->isActive());
    child.up();
    EXPECT_EQ(level->stepNo, Level::kRakeStep);
    s.driver().wait(0.3);
    EXPECT_LT(level->rake->getPosition().distance({420, 500}), 0.5f);
    EXPECT_EQ(level->dugSoil->getOpacity(), 60);

    // The next stroke goes on from there; the pit counts as dug at 224 (112 moves in all).
    child.down(child.shown(level->rake));
    for (int m = 0; m < 81; ++m)
        child.moveTo(child.screen(pit + cf::Vec2(-20.0f + (m % 2 ? 30.0f : -30.0f), 200)));
    EXPECT_EQ(level->dugSoil->getOpacity(), 222);
    EXPECT_EQ(level->stepNo, Level::kRakeStep + 1);
    child.moveTo(child.screen(pit + cf::Vec2(-20, 200)));
    EXPECT_EQ(level->stepNo, Level::kFirstPitStep);
    EXPECT_EQ(level->dugSoil->getOpacity(), 225);
    EXPECT_FALSE(level->isTouchEnabled());
    child.up();
    s.driver().wait(0.3);
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_EQ(level->rake->getScale(), 0);
    EXPECT_GE(s.count("effects.stopAll", "", from), 1u);
}

TEST_F(NightParty, RubsCountOnceASecondAndSurviveALetGo) {
    openAtTheRubbing();
    cf::Sprite* first = level->fireSticks[0];
    cf::Sprite* second = level->fireSticks[1];
    const cf::Vec2 rub = first->getPosition() - cf::Vec2(0, 50);
    const size_t from = s.mark();
    auto rubFor = [&](int moves) {
        for (int m = 0; m < moves && level->stepNo == Level::kRubStep + 1; ++m)
            child.moveTo(child.screen(rub + cf::Vec2(m % 2 ? 15.0f : -15.0f, 0)));
    };

    // Half a second of fast rubbing counts once.
    child.down(child.shown(second));
    ASSERT_EQ(level->stepNo, Level::kRubStep + 1);
    child.moveTo(child.screen(rub), 5);
    rubFor(30);
    EXPECT_EQ(level->dropMarker->getOpacity(), 48);
    EXPECT_EQ(s.count("effect.play", "MATCH BOX.mp3", from), 1u);
    // Let go: the stick flies home, the count stays.
    child.up();
    EXPECT_EQ(level->stepNo, Level::kRubStep);
    s.driver().wait(0.7);
    EXPECT_LT(second->getPosition().distance({635, 190}), 0.5f);
    EXPECT_EQ(level->dropMarker->getOpacity(), 48);

    // Taken again: three more seconds count three more rubs, no fire yet.
    child.down(child.shown(second));
    child.moveTo(child.screen(rub), 5);
    rubFor(175);
    EXPECT_EQ(level->dropMarker->getOpacity(), 4 * 48);
    EXPECT_EQ(level->stepNo, Level::kRubStep + 1);
    EXPECT_EQ(s.count("effect.play", "FIRE.mp3", from), 0u);
    // The fifth counted rub lights it.
    rubFor(120);
    EXPECT_EQ(level->stepNo, Level::kBagStep);
    EXPECT_EQ(s.count("effect.play", "MATCH BOX.mp3", from), 5u);
    EXPECT_EQ(s.count("effect.play", "FIRE.mp3", from), 1u);
    EXPECT_TRUE(level->fireFlame->isActive());
    child.up();
}

TEST_F(NightParty, WhileZoomedTheSticksAnswerWhereTheyAreShown) {
    openAtTheStones();
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(child.stoneToRing(i));
    ASSERT_TRUE(child.waitUntil([this] { return level->isTouchEnabled(); }, 7));
    EXPECT_FLOAT_EQ(level->getScale(), 1.3f);
    EXPECT_FLOAT_EQ(level->settingPanel()->getScale(), 0.8f);
    EXPECT_EQ(level->backdrop->getOpacity(), 255);
    // The stick's own design point is off the stick on the zoomed screen; where it shows, it answers.
    child.tapAt(level->fireSticks[0]->getPosition());
    EXPECT_EQ(level->stepNo, Level::kFireStickStep);
    child.down(child.shown(level->fireSticks[0]));
    EXPECT_EQ(level->stepNo, Level::kFireStickStep + 1);
    child.up();
}

TEST_F(NightParty, PulledOutEarlyAMarshmallowStartsAgainFromHoldIt) {
    openAtTheMarshmallows();
    const size_t from = s.mark();
    ASSERT_TRUE(child.pickUpAndRoast(1));
    EXPECT_EQ(level->roastBarFrame->getOpacity(), 255);
    ASSERT_TRUE(child.holdUntilLabel("Hold it", 0.5));
    s.driver().wait(1.0);
    EXPECT_GT(level->roastPercent(1), 10);
    EXPECT_EQ(level->roastPercent(2), 0);
    // Out of the fire before "Ready", away from every child: raw, back to zero.
    child.moveTo(child.screen(kAway), 5);
    EXPECT_EQ(level->roasting, 0);
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(level->roastPercent(t), 0) << t;
    EXPECT_EQ(label(), "");
    EXPECT_EQ(level->stepNo, Level::kFirstStickStep + 1);
    // Back over the fire: "Hold it" again.
    child.moveTo(child.screen(cf::Vec2(535, 480) - cf::Vec2(-117, 93)), 5);
    EXPECT_EQ(level->roasting, 1);
    ASSERT_TRUE(child.holdUntilLabel("Hold it", 0.5));
    s.driver().wait(0.2);
    EXPECT_EQ(s.count("effect.play", "hold it .mp3", from), 2u);
    child.up();
}

TEST_F(NightParty, TheRoastRunsFromHoldItToBurnedAndFallsOffInTheCurrentLanguage) {
    // French.
    s.launch(0.1);
    s.app().store().setBool(stored_key::kIsLocalAppLanguage, true);
    s.app().store().setInteger(stored_key::kMyLanguageCode, 1);
    openAtTheMarshmallows();
    const size_t from = s.mark();
    ASSERT_TRUE(child.pickUpAndRoast(1, 1));  // one move from the pick-up into the fire
    // Seconds after the marshmallow entered the fire when each thing was first seen.
    double holdAt = -1, readyAt = -1, burnedAt = -1, coolAt = -1, fellAt = -1;
    for (int f = 1; f <= 6.5 * 60 && fellAt < 0; ++f) {
        s.driver().step();
        const double t = f / 60.0;
        // The label holds "Hold it" from the start, hidden.
        if (holdAt < 0 && label() == "Tiens bon !" && level->statusLabel->getOpacity() > 0) holdAt = t;
        if (readyAt < 0 && label() == "Prêt !") readyAt = t;
        if (burnedAt < 0 && label() == "Brûlé !") burnedAt = t;
        if (coolAt < 0 && burnedAt > 0 && level->roasting == 0) coolAt = t;
        if (level->stepNo == Level::kFirstStickStep + 2) fellAt = t;
    }
    EXPECT_NEAR(holdAt, 0.1, 0.05);
    EXPECT_NEAR(readyAt, 1.9, 0.05);
    EXPECT_NEAR(burnedAt, 3.9, 0.05);
    EXPECT_NEAR(coolAt, 4.1, 0.05);
    EXPECT_NEAR(fellAt, 5.9, 0.05);
    EXPECT_EQ(s.count("effect.play", "hold it .mp3", from), 1u);
    EXPECT_EQ(s.count("effect.play", "ready .mp3", from), 1u);
    EXPECT_EQ(s.count("effect.play", "aw it's burnt.mp3", from), 1u);
    // It falls and the next marshmallow is due; nobody ate.
    EXPECT_EQ(s.count("effect.play", "eating.mp3", from), 0u);
    s.driver().wait(0.8);
    EXPECT_EQ(level->roastMarshmallow->getOpacity(), 0);
    EXPECT_EQ(level->roastMarshmallow->getTexture()->getName(), "p8_marshmallow.png");
    child.up();
}

TEST_F(NightParty, AReadyMarshmallowLetGoStaysReadyAndIsNotRoastedAgain) {
    openAtTheMarshmallows();
    ASSERT_TRUE(child.pickUpAndRoast(1));
    ASSERT_TRUE(child.holdUntilLabel("Ready", 3));
    s.driver().wait(0.3);
    child.up();  // let go over the fire
    EXPECT_EQ(level->stepNo, Level::kFirstStickStep);
    EXPECT_EQ(level->roasting, 1);
    const float t2 = level->roastPercent(2);
    EXPECT_GT(t2, 2);
    EXPECT_EQ(level->roastMarshmallow->getTexture()->getName(), "p8_ready.png");
    s.driver().wait(1.0);
    EXPECT_EQ(level->roastPercent(2), t2);  // frozen

    // Taken again: the ring points at one of the children.
    ASSERT_TRUE(child.waitUntil([this] { return level->roastStick->getNumberOfRunningActions() <= 1; }, 1));
    child.down(child.shown(level->roastStick));
    ASSERT_EQ(level->stepNo, Level::kFirstStickStep + 1);
    s.driver().wait(0.2);
    bool atAChild = false;
    for (const cf::Sprite* marker : level->kidMarkers)
        atAChild |= ringAt().distance(marker->getPosition()) < 1;
    EXPECT_TRUE(atAChild) << ringAt().x << ", " << ringAt().y;
    // Over the fire again it roasts no further.
    child.moveTo(child.screen(cf::Vec2(535, 480) - cf::Vec2(-117, 93)), 15);
    s.driver().wait(1.0);
    EXPECT_EQ(level->roastPercent(2), t2);
    EXPECT_EQ(level->roastPercent(3), 0);
    // Carried to the boy on the right, he eats it.
    ASSERT_TRUE(child.feedMarker(4));
    EXPECT_EQ(animationOf(level->boy1), "Eat");
    EXPECT_EQ(level->happyPending, 1);
    s.driver().wait(2.1);
    EXPECT_EQ(level->happyPending, 0);
    EXPECT_TRUE(queued(level->boy1, "Ideal_Happy"));
}

TEST_F(NightParty, AMarshmallowOnTwoMarkersFeedsTheLowerNumber) {
    openAtTheMarshmallows();
    // Marker 3 (girl1) moved onto marker 4 (boy1): the marshmallow carried there touches both at once.
    level->kidMarkers[2]->setPosition(level->kidMarkers[3]->getPosition());
    ASSERT_TRUE(child.roastAndFeed(1, 4));
    EXPECT_EQ(animationOf(level->girl1), "Eat");
    EXPECT_NE(animationOf(level->boy1), "Eat");
}

TEST_F(NightParty, BurntMarshmallowsFallOffAtOnceOnlyWhenBurntEnough) {
    openAtTheMarshmallows();
    // The first, pulled out just after "Burned", falls off at once.
    ASSERT_TRUE(child.pickUpAndRoast(1));
    ASSERT_TRUE(child.holdUntilLabel("Burned", 4.5));
    child.moveTo(child.screen(kAway), 3);
    EXPECT_EQ(level->stepNo, Level::kFirstStickStep + 2);
    child.up();

    // The second, pulled out at the same moment, stays on the stick until the finger lets go.
    ASSERT_TRUE(child.pickUpAndRoast(2));
    ASSERT_TRUE(child.holdUntilLabel("Burned", 4.5));
    child.moveTo(child.screen(kAway), 3);
    EXPECT_EQ(level->stepNo, Level::kFirstStickStep + 3);
    EXPECT_EQ(level->roastMarshmallow->getOpacity(), 255);
    child.up();
    EXPECT_EQ(level->stepNo, Level::kFirstStickStep + 4);

    // The third, pulled out after 4.1 s (t3 past 10), falls off at once.
    ASSERT_TRUE(child.pickUpAndRoast(3));
    ASSERT_TRUE(child.holdUntilLabel("Burned", 4.5));
    ASSERT_TRUE(child.waitUntil([this] { return level->roastPercent(3) > 10; }, 1));
    // The tick that found t3 at 10 cleared `roasting`; the stick moved over the fire sets it again.
    EXPECT_EQ(level->roasting, 0);
    child.moveTo(child.screen(cf::Vec2(545, 480) - cf::Vec2(-117, 93)));
    EXPECT_EQ(level->roasting, 1);
    child.moveTo(child.screen(kAway), 3);
    EXPECT_EQ(level->stepNo, Level::kFirstStickStep + 6);
    child.up();
}

TEST_F(NightParty, TakingTheStickWhileABurntOneFallsOffLosesNoMarshmallow) {
    openAtTheMarshmallows();
    ASSERT_TRUE(child.pickUpAndRoast(1));
    ASSERT_TRUE(child.holdUntilLabel("Burned", 4.5));
    child.moveTo(child.screen(kAway), 3);
    ASSERT_EQ(level->stepNo, Level::kFirstStickStep + 2);
    child.up();
    // At once, while the burnt one still falls, the child takes the stick again for the second.
    s.driver().wait(0.3);
    ASSERT_TRUE(level->discarding);
    ASSERT_TRUE(child.takeStickAndRoast(2)) << "the second goes onto the stick and over the fire";
    EXPECT_EQ(level->marshmallows[1]->getOpacity(), 0);
    EXPECT_EQ(level->roastMarshmallow->getOpacity(), 255);
    ASSERT_TRUE(child.holdUntilLabel("Ready", 4.5));
}

TEST_F(NightParty, FourBurntMarshmallowsStillBringTheBucketAndTheProgressNeverDrops) {
    s.launch(0.1);
    s.app().store().setInteger(stored_key::kLevelNoSeq, 10);
    openAtTheMarshmallows();
    const size_t from = s.mark();
    for (int k = 1; k <= 4; ++k) ASSERT_TRUE(child.letItBurn(k)) << k;
    EXPECT_EQ(level->stepNo, Level::kBucketStep);
    EXPECT_EQ(level->bucketFront->getOpacity(), 255);
    EXPECT_EQ(level->roastBarFrame->getOpacity(), 0);
    EXPECT_EQ(s.count("effect.play", "eating.mp3", from), 0u);
    EXPECT_EQ(s.count("effect.play", "let's put some water to stop the fire .mp3", from), 1u);
    s.driver().wait(0.4);
    EXPECT_EQ(level->roastStick->getOpacity(), 0);

    ASSERT_TRUE(child.pourTheBucket());
    s.driver().wait(2.6);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_FALSE(level->settingPanel()->settingItem->isVisible());
    EXPECT_TRUE(level->smoke->isActive());
    EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), 10);
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq, from), (std::vector<double>{}));
    EXPECT_GE(s.count("store.flush", "", from), 1u);
    s.driver().wait(5.0);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
}

TEST_F(NightParty, TheChildrenTurnSadTogetherAndTheWakingTouchCounts) {
    open();
    s.driver().wait(7.7);
    ASSERT_GE(level->idleTicks, 15);
    const std::string sad = level->sadVariant == 1 ? "Ideal_Sad" : "Ideal_Sad2";
    for (cf::SkeletonNode* kid : level->kids) EXPECT_TRUE(queued(kid, sad)) << sad;
    // The tap wakes them and also takes branch 1.
    child.down(child.shown(level->branches[0]));
    EXPECT_EQ(level->idleTicks, 0);
    for (cf::SkeletonNode* kid : level->kids) EXPECT_EQ(queueOf(kid), (std::vector<std::string>{"Ideal"}));
    EXPECT_EQ(level->stepNo, 1);
    child.up();
}

TEST_F(NightParty, TheBackKeyLeavesWithTheFireSilenced) {
    openAtTheRubbing();
    ASSERT_TRUE(child.rubSticks(6));
    const size_t from = s.mark();
    s.driver().back();
    s.driver().step();
    s.driver().step();
    EXPECT_GE(s.count("effects.stopAll", "", from), 1u);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
}

TEST(NightPartyWide, OnAWidePhoneTheSceneShiftsButTheRoastBarStaysAtTheEdge) {
    LevelSession s("night-wide", 7, {1136, 640});
    NightPartyChild child(s);
    Level* level = s.open<Level>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(s.state().I5_Width, 44);
    EXPECT_FLOAT_EQ(level->getPositionX(), 44);
    // Played where the shifted scene shows things.
    ASSERT_TRUE(child.buildTheFire()) << "step " << level->stepNo;
    ASSERT_TRUE(child.openTheBag());
    ASSERT_TRUE(child.pickUpAndRoast(1));
    EXPECT_EQ(level->roastBarFrame->getOpacity(), 255);
    EXPECT_NEAR(levels_test::worldCentre(level->roastBarFrame).x, 49, 0.5);
    EXPECT_NEAR(levels_test::worldCentre(level->roastTimers[1]).x, 50, 0.5);
    child.up();
}

}  // namespace
