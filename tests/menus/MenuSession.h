// A headless game for the menu tests, with the way from the title to the level list.
#pragma once

#include <string>

#include "tests/support/GameTestSession.h"

namespace menus_test {

using test_support::Event;

class MenuSession : public test_support::GameTestSession {
  public:
    /// A fresh data directory per session; the store starts empty unless `keepDir` names one to reuse.
    /// Assets come from the generated pack unless `assetsDir` names another folder.
    /// The menu screens are registered (the title first) for the launch.
    explicit MenuSession(const std::string& name, const std::string& keepDir = "",
                         const std::string& assetsDir = CAMPFIRE_TEST_PACK_DIR);

    /// Title screen -> level list: taps play and waits for the list (and, by default, its slide and lock).
    void playToLevelList(bool waitForSlide = true);
};

}  // namespace menus_test
