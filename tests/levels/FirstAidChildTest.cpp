// Two children playing level 3 from the title screen to its end, through touches alone, each in its own
// order, while the patient keeps moving.
#include <gtest/gtest.h>

#include "game/app/StoredKeys.h"
#include "game/levels/Phase_4.h"
#include "game/menus/level_screen.h"
#include "runtime/render/ParticleSystem.h"
#include "tests/levels/FirstAidChild.h"
#include "tests/levels/LevelSession.h"

using levels_test::FirstAidChild;
using levels_test::LevelSession;

namespace {

/// A seed whose level draws patient `wanted`.
uint64_t seedFor(int wanted) {
    for (uint64_t seed = 1; seed < 40; ++seed) {
        LevelSession probe("first-aid-seed", seed);
        probe.playFromTitle(3);
        if (Phase_4* l = probe.layer<Phase_4>(); l && l->patient == wanted) return seed;
    }
    return 0;
}

/// After the last treatment: the check (every 3 s) celebrates, level selection follows 4 s later.
void expectTheEnd(LevelSession& s, const std::string& shot) {
    Phase_4* level = s.layer<Phase_4>();
    ASSERT_NE(level, nullptr);
    for (double t = 0; t < 3.2 && !level->celebration; t += 0.1) s.driver().wait(0.1);
    ASSERT_NE(level->celebration, nullptr) << "no celebration within 3 s";
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(s.app().store().getInteger(stored_key::kLevelNoSeq), 4);
    s.driver().wait(1.5);
    s.screenshot(shot);
    s.driver().wait(2.6);
    EXPECT_NE(s.layer<level_screen>(), nullptr);
    EXPECT_EQ(s.scenes(),
              (std::vector<std::string>{"Main_screen", "level_screen", "Phase_4", "level_screen"}));
    EXPECT_EQ(s.stored(stored_key::kLevelNoSeq), (std::vector<double>{1, 4}));
    EXPECT_TRUE(s.missingFiles().empty());
}

TEST(FirstAidChildren, TreatsEyesThornsScratchBitesDustAndNose) {
    const uint64_t seed = seedFor(0);
    ASSERT_NE(seed, 0u);
    LevelSession s("child3-a", seed);
    s.playFromTitle(3);
    Phase_4* level = s.layer<Phase_4>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->patient, 0);
    EXPECT_EQ(s.count("effect.play", "the boy is injured let's help him .mp3"), 1u);
    s.screenshot("level3-start.png");

    FirstAidChild child(s);
    ASSERT_TRUE(child.treatEyes(true));
    s.driver().wait(1.0);  // the patient is happy: arms up, the thorns and the scratch go with the hands
    s.screenshot("level3-happy.png");
    child.midTreatmentShot = "level3-thorn-in-tweezers.png";
    ASSERT_TRUE(child.pluckThorns(true));
    ASSERT_TRUE(child.applyBandAid());
    ASSERT_TRUE(child.treatBites(true));
    child.midTreatmentShot = "level3-dusting.png";
    ASSERT_TRUE(child.cleanDust("012"));
    ASSERT_TRUE(child.wipeNose());
    expectTheEnd(s, "level3-complete.png");
}

TEST(FirstAidChildren, TreatsNoseBitesDustScratchThornsAndEyesTheOtherWayRound) {
    const uint64_t seed = seedFor(1);
    ASSERT_NE(seed, 0u);
    LevelSession s("child3-b", seed);
    s.playFromTitle(3);
    Phase_4* level = s.layer<Phase_4>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->patient, 1);

    FirstAidChild child(s);
    child.midTreatmentShot = "level3-wiping.png";
    ASSERT_TRUE(child.wipeNose());
    ASSERT_TRUE(child.treatBites(false));
    ASSERT_TRUE(child.cleanDust("210"));
    ASSERT_TRUE(child.applyBandAid());
    ASSERT_TRUE(child.pluckThorns(false));
    child.midTreatmentShot = "level3-eye-drops.png";
    ASSERT_TRUE(child.treatEyes(false));
    expectTheEnd(s, "level3-complete-b.png");
}

}  // namespace
