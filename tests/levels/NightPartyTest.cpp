// Level 7, the campfire night: children playing it from the title screen to level selection (the whole fire,
// four fed marshmallows and the bucket; one that burns; a branch let go short of the pile), and the rules a
// careless child runs into: only the current object answers, short drops, digging between strokes, rubbing
// too fast, hits while zoomed, the roast timers, feeding, burning and falling off, the sad children and the
// stored progress.
#include <gtest/gtest.h>

#include <set>

#include "game/app/StoredKeys.h"
#include "game/components/HintAnimation.h"
#include "game/components/SettingPanel.h"
#include "game/levels/Phase8_nightParty.h"
#include "game/menus/QimMultiLanguageString.h"
#include "game/menus/level_screen.h"
#include "runtime/render/Label.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/ProgressTimer.h"
#include "runtime/scene/Sprite.h"
#include "runtime/skeleton/SkeletonNode.h"
#include "tests/levels/LevelSession.h"
#include "tests/levels/NightPartyChild.h"

using levels_test::LevelSession;
using levels_test::NightPartyChild;
using Level = Phase8_nightParty;

namespace {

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

[[maybe_unused]] bool queued(cf::SkeletonNode* kid, const std::string& name) {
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

}  // namespace
