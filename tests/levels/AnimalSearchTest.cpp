#include <gtest/gtest.h>

#include "game/levels/Phase_2.h"
#include "tests/levels/LevelSession.h"

using levels_test::LevelSession;

TEST(AnimalSearch, Smoke) {
    LevelSession s("smoke2");
    auto* level = s.open<Phase_2>();
    ASSERT_NE(level, nullptr);
    s.driver().wait(0.5);
    s.screenshot("p2-open.png");
    s.driver().tap(738, 142);
    s.driver().wait(0.5);
    s.screenshot("p2-small.png");
    for (auto& m : s.missingFiles()) ADD_FAILURE() << m;
}
