/*
 * Feeds hand-made SDL events to SdlInputTranslator and compares the actions that come out. The
 * main test is a table: each row has a list of events and the actions expected from the whole
 * list, and starts with a fresh translator. Both sides are turned into text before comparing, so a
 * failure shows readable actions. The order of events within a row matters, because the translator
 * remembers which button and fingers are down, the window size and whether the app is in the
 * background.
 */
#include <gtest/gtest.h>

#include "frontends/desktop/SdlInputTranslator.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace cf {
namespace {

using namespace cftest;
using K = InputAction::Kind;

// Expected positions are in window pixels, also for fingers, whose events carry fractions.
InputAction touchAt(TouchPhase phase, int id, float x, float y) {
    InputAction a;
    a.kind = K::Touch;
    a.phase = phase;
    a.id = id;
    a.at = {x, y};
    return a;
}
// For the kinds without a position; describe() prints the kind alone for them, so the untouched
// touch fields play no part in the comparison.
InputAction plain(K kind) {
    InputAction a;
    a.kind = kind;
    return a;
}

// The enum values serve as indexes into both name tables, so the names have to follow the order of
// the enums. A kind added to the enum needs its name here, or the lookup runs past the end.
std::string describe(const InputAction& a) {
    static const char* kinds[] = {"touch", "back", "background", "foreground", "fullscreen", "quit"};
    static const char* phases[] = {"began", "moved", "ended", "cancelled"};
    std::string s = kinds[static_cast<int>(a.kind)];
    if (a.kind == K::Touch)
        s += format(" %s id %d (%g, %g)", phases[static_cast<int>(a.phase)], a.id,
                    static_cast<double>(a.at.x), static_cast<double>(a.at.y));
    return s;
}

std::vector<std::string> describeAll(const std::vector<InputAction>& actions) {
    std::vector<std::string> out;
    for (const auto& a : actions) out.push_back(describe(a));
    return out;
}

struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<InputAction> expected;
};

// The device id SDL gives to mouse events it makes from touches. A finger already arrives as a
// finger event, so taking these as well would count one press twice.
constexpr Uint32 kTouchMouse = SDL_TOUCH_MOUSEID;

// Worked example for the fingers at 1024 x 768: the point (0.5, 0.25) becomes (512, 192). Finger
// 77 gets id 1 and finger 12 gets id 2; lifting 77 frees id 1, which finger 5 then takes while 2
// is still in use. After the resize to 800 x 600 the middle is (400, 300).
TEST(SdlInputTranslator, TranslatesEventSequences) {
    const std::vector<Case> cases = {
        {"left button is touch 0; motion only while pressed",
         {mouseMove(5, 5), mouseDown(10, 20), mouseMove(30, 40), mouseUp(35, 45), mouseMove(50, 50)},
         {touchAt(TouchPhase::Began, 0, 10, 20), touchAt(TouchPhase::Moved, 0, 30, 40),
          touchAt(TouchPhase::Ended, 0, 35, 45)}},
        {"other buttons and releases without a press are ignored",
         {mouseButton(true, 1, 1, SDL_BUTTON_RIGHT), mouseMove(2, 2),
          mouseButton(false, 1, 1, SDL_BUTTON_RIGHT), mouseUp(3, 3)},
         {}},
        {"a second press without release keeps the first touch",
         {mouseDown(1, 1), mouseDown(9, 9), mouseUp(2, 2)},
         {touchAt(TouchPhase::Began, 0, 1, 1), touchAt(TouchPhase::Ended, 0, 2, 2)}},
        {"mouse events synthesised from touches are ignored",
         {mouseButton(true, 10, 10, SDL_BUTTON_LEFT, kTouchMouse), mouseMove(20, 20, kTouchMouse),
          mouseButton(false, 20, 20, SDL_BUTTON_LEFT, kTouchMouse)},
         {}},
        {"fingers get ids from 1, scaled by the window; a freed id is reused",
         {finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 12, 1.0f, 1.0f),
          finger(SDL_FINGERMOTION, 77, 0.25f, 0.5f), finger(SDL_FINGERUP, 77, 0.25f, 0.5f),
          finger(SDL_FINGERDOWN, 5, 0, 0), finger(SDL_FINGERUP, 12, 1, 1)},
         {touchAt(TouchPhase::Began, 1, 512, 192), touchAt(TouchPhase::Began, 2, 1024, 768),
          touchAt(TouchPhase::Moved, 1, 256, 384), touchAt(TouchPhase::Ended, 1, 256, 384),
          touchAt(TouchPhase::Began, 1, 0, 0), touchAt(TouchPhase::Ended, 2, 1024, 768)}},
        {"fingers not seen going down are ignored",
         {finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
         {}},
        {"a resize changes the finger scale",
         {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)},
         {touchAt(TouchPhase::Began, 1, 400, 300)}},
        {"back keys, fullscreen; repeats and other keys are ignored",
         {key(SDLK_ESCAPE), key(SDLK_ESCAPE, true), key(SDLK_BACKSPACE), key(SDLK_AC_BACK), key(SDLK_F11),
          key(SDLK_a), key(SDLK_RETURN)},
         {plain(K::Back), plain(K::Back), plain(K::Back), plain(K::ToggleFullscreen)}},
        {"minimising cancels the touches that are down, once; restoring comes back once",
         {mouseDown(10, 10), finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_SHOWN)},
         {touchAt(TouchPhase::Began, 0, 10, 10), touchAt(TouchPhase::Began, 1, 512, 384),
          touchAt(TouchPhase::Cancelled, 0, 10, 10), touchAt(TouchPhase::Cancelled, 1, 512, 384),
          plain(K::Background), plain(K::Foreground)}},
        {"input while away is ignored; the ended touches do not come back",
         {mouseDown(1, 1), windowEvent(SDL_WINDOWEVENT_HIDDEN), mouseMove(2, 2), mouseUp(2, 2),
          finger(SDL_FINGERDOWN, 1, 0, 0), windowEvent(SDL_WINDOWEVENT_SHOWN), mouseMove(3, 3),
          mouseUp(3, 3)},
         {touchAt(TouchPhase::Began, 0, 1, 1), touchAt(TouchPhase::Cancelled, 0, 1, 1), plain(K::Background),
          plain(K::Foreground)}},
        {"showing a window that never left is nothing; the application events count too",
         {windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_EXPOSED), SDL_Event{},
          [] {
              // An application event has no window part, so the type alone must bring the change
              // to the background.
              SDL_Event e{};
              e.type = SDL_APP_DIDENTERBACKGROUND;
              return e;
          }(),
          [] {
              SDL_Event e{};
              e.type = SDL_APP_DIDENTERFOREGROUND;
              return e;
          }()},
         {plain(K::Background), plain(K::Foreground)}},
        {"closing the window", {quitEvent()}, {plain(K::Quit)}},
    };
    for (const Case& c : cases) {
        // A new translator for each row, so that a touch left down or a background state cannot
        // leak into the next one.
        SdlInputTranslator t;
        // Finger fractions are multiplied by this size, so it has to be set before the first
        // event.
        t.setWindowSize(1024, 768);
        std::vector<InputAction> got;
        // The actions are appended to got and one event may add several: minimising with two
        // touches down adds two cancels and then the background action.
        for (const SDL_Event& e : c.events) t.translate(e, got);
        EXPECT_EQ(describeAll(got), describeAll(c.expected)) << c.name;
    }
}

TEST(SdlInputTranslator, TracksWhatIsDown) {
    SdlInputTranslator t;
    std::vector<InputAction> out;
    t.translate(mouseDown(1, 1), out);
    t.translate(finger(SDL_FINGERDOWN, 4, 0.1f, 0.1f), out);
    // The mouse button and the finger count alike, one each.
    EXPECT_EQ(t.activeTouchCount(), 2u);
    t.translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED), out);
    EXPECT_TRUE(t.isInBackground());
    // Leaving cancels both touches and forgets them at once, without waiting for a release that
    // may never arrive.
    EXPECT_EQ(t.activeTouchCount(), 0u);
    t.translate(windowEvent(SDL_WINDOWEVENT_RESTORED), out);
    EXPECT_FALSE(t.isInBackground());
}

}  // namespace
}  // namespace cf
