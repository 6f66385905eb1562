#include <gtest/gtest.h>

#include "game/levels/Phase10_ShootView.h"
#include "tests/levels/LevelSession.h"

using levels_test::LevelSession;

TEST(Shooting, Smoke) {
    LevelSession s("smoke9");
    auto* level = s.open<Phase10_ShootView>();
    ASSERT_NE(level, nullptr);
    s.driver().wait(4.0);
    s.screenshot("p9-mid.png");
    for (auto& m : s.missingFiles()) ADD_FAILURE() << m;
}
