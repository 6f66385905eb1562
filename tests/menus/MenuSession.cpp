#include "tests/menus/MenuSession.h"

#include "game/menus/MenuScenes.h"

namespace menus_test {

MenuSession::MenuSession(const std::string& name, const std::string& keepDir, const std::string& assetsDir)
    : GameTestSession({"menus-" + name, keepDir, assetsDir, 7, {1024, 768}}) {
    registerMenuScenes();
}

void MenuSession::playToLevelList(bool waitForSlide) {
    driver().tap(536, 396);
    driver().wait(1.0);                    // the 0.8 s delay before the list
    if (waitForSlide) driver().wait(3.6);  // the slide (3.0 s) and the strip's lock (3.5 s)
}

}  // namespace menus_test
