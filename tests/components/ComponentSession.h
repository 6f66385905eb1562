// A headless game for the component tests: the real game on recording backends, launched, with test levels
// put in place of level selection.
#pragma once

#include <string>

#include "game/components/LevelFrame.h"
#include "game/menus/MenuScenes.h"
#include "tests/support/GameTestSession.h"

namespace components_test {

using test_support::Event;

class ComponentSession : public test_support::GameTestSession {
  public:
    /// A fresh data directory and a launched game (the title screen runs).
    explicit ComponentSession(const std::string& name)
        : GameTestSession({"components-" + name, "", CAMPFIRE_TEST_PACK_DIR, 11, {1024, 768}}) {
        registerMenuScenes();
        launch();
    }

    /// Replaces the running scene with a new scene of level L and lets it take over. Returns the level.
    template <class L>
    L* enter() {
        director().replaceScene(LevelFrame::createScene<L>());
        driver().step();
        return layer<L>();
    }
};

}  // namespace components_test
