// The paged strip: geometry, the swipe threshold, the last page, page memory, the touch rectangle, the
// introductory slide, per-frame scaling and the rules that tell a tap on the centred button from a swipe.
#include <gtest/gtest.h>

#include "game/app/App.h"
#include "game/menus/QIMScrollingMenuNew.h"
#include "game/menus/ScrollLayer.h"
#include "game/menus/level_screen.h"
#include "runtime/scene/Menu.h"
#include "tests/menus/MenuSession.h"

using menus_test::MenuSession;

namespace {

// The menu sits at y 384 and its items at y 3 within it, so 387 is the buttons' centre line. Taps
// here hit a button, and drags here start inside the strip's touch rectangle.
constexpr float kRowY = 387;

/// A level list opened straight from the title screen, with its slide and lock over.
struct StripFixture {
    // Googletest's ASSERT macros cannot be used in a constructor, so a missing level list leaves
    // both pointers null and each test asserts on one before using it. The pointers are borrowed:
    // they are good only while that list is the running scene.
    explicit StripFixture(const std::string& name) : s(name) {
        s.launch(2.0);
        s.playToLevelList();
        screen = s.layer<level_screen>();
        strip = screen ? screen->scrollLayer : nullptr;
    }
    /// A horizontal swipe along the button row: down, moves for 0.2 s, up; then the page move settles.
    void swipe(float fromX, float toX, float y = kRowY) {
        s.driver().drag(fromX, y, toX, y, 0.2);
        s.driver().wait(0.5);
    }
    MenuSession s;
    level_screen* screen = nullptr;
    ScrollLayer* strip = nullptr;
};

// Item i lies at i * 512 and page p rests at -(p - 1) * 512, so the two cancel for the current
// page. On page 6 that is 2560 - 2560, which leaves the button at the menu's own x of 512, the
// middle of a 1024 wide window. Tags count from 1 like pages, while the items vector counts from
// 0.
TEST(ScrollStrip, PagesAreHalfAWindowApartAroundTheCentre) {
    StripFixture f("strip-geometry");
    ASSERT_NE(f.strip, nullptr);
    EXPECT_EQ(f.strip->pageCount, 11);
    EXPECT_EQ(f.strip->screenWidth, 1024);
    EXPECT_EQ(f.strip->scrollMenu->getPosition(), cf::Vec2(512, 384));
    for (size_t i = 0; i < f.strip->items.size(); ++i) {
        EXPECT_EQ(f.strip->items[i]->getPosition(), cf::Vec2(static_cast<float>(i) * 512, 3)) << i;
        EXPECT_EQ(f.strip->items[i]->getTag(), static_cast<int>(i) + 1);
    }
    for (int page : {1, 2, 6, 11}) EXPECT_EQ(f.strip->restingX(page), -(page - 1) * 512) << page;
    EXPECT_EQ(f.strip->getPositionX(), 0.0f);
    EXPECT_EQ(f.strip->scrollState, ScrollLayer::kReady);
}

// The move must be greater than 170 units to turn a page, and the sound plays only when the page
// really changes.
TEST(ScrollStrip, SwipeOf170SnapsBackAnd171MovesAPage) {
    StripFixture f("strip-threshold");
    ASSERT_NE(f.strip, nullptr);
    struct Case {
        float from, to;
        int pageAfter;
        size_t sounds;
    };
    // The rows run on one strip and build on each other: the page goes 1, 1, 2, 2, 1, 1.
    // Reordering or removing a row changes the starting page of those after it.
    const Case cases[] = {
        {700, 530, 1, 0},  // -170: back to page 1
        {700, 529, 2, 1},  // -171: page 2
        {400, 570, 2, 0},  // +170 on page 2: stays
        {400, 571, 1, 1},  // +171: page 1
        {400, 800, 1, 0},  // a right swipe on page 1: nowhere to go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Taken before the swipe, so that only this row's sounds are counted.
        size_t from = f.s.mark();
        f.swipe(c.from, c.to);
        EXPECT_EQ(f.strip->currentPage, c.pageAfter);
        // Compared exactly: the settling move has to end on the resting position itself, or small
        // errors would add up over several swipes.
        EXPECT_EQ(f.strip->getPositionX(), static_cast<float>(f.strip->restingX(c.pageAfter)));
        EXPECT_EQ(f.s.count("effect.play", "play button.mp3", from), c.sounds);
        EXPECT_EQ(f.strip->scrollState, ScrollLayer::kReady);
    }
}

TEST(ScrollStrip, LastPageSnapsBackOnALeftSwipe) {
    StripFixture f("strip-last");
    ASSERT_NE(f.strip, nullptr);
    // Each swipe covers 400 units, well over the threshold, and moves one page, so ten of them
    // lead from page 1 to page 11.
    for (int i = 0; i < 10; ++i) f.swipe(800, 400);
    ASSERT_EQ(f.strip->currentPage, 11);
    f.swipe(800, 300);
    EXPECT_EQ(f.strip->currentPage, 11);
    // The resting place of page 11: -(11 - 1) * 512 = -5120. The stored page must not run past the
    // end either.
    EXPECT_EQ(f.strip->getPositionX(), -5120.0f);
    EXPECT_EQ(f.s.state().Which_Page, 11);
}

// The page lives in the shared state and not in the layer, so a newly built list can open on it.
// Five swipes from page 1 give page 6.
TEST(ScrollStrip, PageIsRememberedForTheNextVisitWithoutTheSlide) {
    StripFixture f("strip-memory");
    ASSERT_NE(f.strip, nullptr);
    for (int i = 0; i < 5; ++i) f.swipe(800, 400);
    EXPECT_EQ(f.s.state().Which_Page, 6);
    EXPECT_TRUE(f.s.logged("Which Page = 6"));
    f.s.driver().tap(512, kRowY);  // level 6: no scene registered, so the list stays
    f.s.driver().wait(1.2);
    EXPECT_EQ(f.s.state().isScrollLayerFirstTime, 1);

    // From here on the fixture's screen and strip belong to the replaced scene. The old screen
    // pointer is only compared, never followed.
    f.s.director().replaceScene(level_screen::scene());  // as a level returns
    f.s.driver().step();
    auto* again = f.s.layer<level_screen>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, f.screen);
    EXPECT_EQ(again->scrollLayer->currentPage, 6);
    // Read after a single step: the strip is put straight at -(6 - 1) * 512 and does not travel
    // there.
    EXPECT_EQ(again->scrollLayer->getPositionX(), -2560.0f);
    EXPECT_EQ(again->scrollLayer->getNumberOfRunningActions(), 0u) << "no slide";
    for (cf::MenuItemImage* item : again->levelItems) EXPECT_TRUE(item->isEnabled());
    // Without the slide the strip is ready within 0.15 s, where the introductory lock would hold
    // it for 3.5 s.
    f.s.driver().wait(0.15);
    EXPECT_EQ(again->scrollLayer->scrollState, ScrollLayer::kReady);
    EXPECT_FLOAT_EQ(again->levelItems[5]->getScaleX(), 1.0f) << "the centred button is full size";
}

TEST(ScrollStrip, TouchesAboveTheRectangleNeverDrag) {
    StripFixture f("strip-rect");
    ASSERT_NE(f.strip, nullptr);
    // 501 is one unit above the rectangle's top edge at 500; the others are well clear of it.
    for (float y : {501.0f, 560.0f, 700.0f}) {
        SCOPED_TRACE(y);
        f.s.driver().down(1, 800, y);
        f.s.driver().step();
        for (int i = 1; i <= 10; ++i) {
            f.s.driver().move(1, 800 - 40.0f * static_cast<float>(i), y);
            f.s.driver().step();
            // Checked after every move, since a strip that followed the finger and snapped back on
            // release would still pass the page check below.
            EXPECT_EQ(f.strip->getPositionX(), 0.0f);
        }
        f.s.driver().up(1, 400, y);
        f.s.driver().wait(0.5);
        EXPECT_EQ(f.strip->currentPage, 1);
    }
    f.swipe(800, 400, 500);  // the rectangle's edge counts as inside
    EXPECT_EQ(f.strip->currentPage, 2);
}

TEST(ScrollStrip, FingerIsFollowedFromTheRestingPosition) {
    StripFixture f("strip-follow");
    ASSERT_NE(f.strip, nullptr);
    f.swipe(800, 400);  // page 2, resting at -512
    f.s.driver().down(1, 600, kRowY);
    f.s.driver().step();
    f.s.driver().move(1, 550, kRowY);
    f.s.driver().step();
    // The finger's offset is added to the resting position: -512 + (550 - 600) = -562. A strip
    // that measured from zero would stand at -50.
    EXPECT_EQ(f.strip->getPositionX(), -562.0f);
    // While the strip is off its page, every button is at 80 %.
    for (cf::MenuItem* item : f.strip->items) EXPECT_FLOAT_EQ(item->getScaleX(), 0.8f);
    // Fifty units are below the threshold, so the release returns the strip to page 2 and its
    // button, index 1, grows back to full size.
    f.s.driver().up(1, 550, kRowY);
    f.s.driver().wait(0.5);
    EXPECT_EQ(f.strip->getPositionX(), -512.0f);
    for (size_t i = 0; i < f.strip->items.size(); ++i)
        EXPECT_FLOAT_EQ(f.strip->items[i]->getScaleX(), i == 1 ? 1.0f : 0.8f) << i;
}

TEST(ScrollStrip, SwipesDoNothingDuringTheIntroductorySlide) {
    MenuSession s("strip-slide");
    s.launch(2.0);
    // The false argument leaves the slide running, unlike in the fixture, so the waits below are
    // measured from its start.
    s.playToLevelList(false);
    auto* screen = s.layer<level_screen>();
    ASSERT_NE(screen, nullptr);
    ScrollLayer* strip = screen->scrollLayer;
    EXPECT_EQ(strip->scrollState, ScrollLayer::kLocked);
    EXPECT_LT(strip->getPositionX(), -4000.0f) << "the strip starts far to the left";
    s.driver().wait(1.5);
    EXPECT_GT(strip->getPositionX(), -4000.0f);
    EXPECT_LT(strip->getPositionX(), 0.0f);
    s.driver().wait(1.4);  // 3.0 s from the start: the slide is home, the lock holds until 3.5 s
    EXPECT_EQ(strip->getPositionX(), 0.0f);
    // This drag runs from about 3.0 s to 3.2 s, wholly inside the lock. Longer waits above would
    // push it past 3.5 s and the test would no longer cover the lock.
    s.driver().drag(800, kRowY, 400, kRowY, 0.2);
    s.driver().wait(0.3);
    EXPECT_EQ(strip->currentPage, 1);
    EXPECT_EQ(strip->getPositionX(), 0.0f);
    s.driver().wait(0.2);
    EXPECT_EQ(strip->scrollState, ScrollLayer::kReady);
    // The same drag once more, now after the lock: that it turns the page shows the first one
    // failed because of its timing.
    s.driver().drag(800, kRowY, 400, kRowY, 0.2);
    s.driver().wait(0.5);
    EXPECT_EQ(strip->currentPage, 2);
}

// A touch activates only if it moves less than 15 units and lies in the central rectangle. The
// drags to 497 and 527 end well inside that rectangle, so distance alone rules them out; the tap
// at 900 does not move, so its place alone rules it out.
TEST(ScrollStrip, OnlyAShortTouchInsideTheCentreActivates) {
    struct Case {
        const char* what;
        float from, to;
        bool activates;
    };
    const Case cases[] = {
        {"tap on the centred button", 512, 512, true},
        {"14 units left", 512, 498, true},
        {"15 units left", 512, 497, false},
        {"14 units right", 512, 526, true},
        {"15 units right", 512, 527, false},
        {"tap on the half-visible neighbour", 900, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh session because an activation leaves chosenLevel set. The end
        // points all differ, which keeps the session names distinct.
        StripFixture f(std::string("strip-tap-") + std::to_string(static_cast<int>(c.to)));
        ASSERT_NE(f.screen, nullptr);
        if (c.from == c.to) {
            f.s.driver().tap(c.from, kRowY);
        } else {
            f.s.driver().drag(c.from, kRowY, c.to, kRowY, 0.1);
        }
        f.s.driver().wait(0.1);
        EXPECT_EQ(f.screen->chosenLevel != 0, c.activates) << "chosen " << f.screen->chosenLevel;
        if (c.activates) {
            // Page 1 is centred in a new session, so the level must be 1.
            EXPECT_EQ(f.screen->chosenLevel, 1);
        }
    }
}

// These bounds are what the tap cases rely on: x 512 and the row at y 387 fall inside, while the
// neighbour tapped at x 900 is beyond the right edge at 758.
TEST(ScrollStrip, CentralRectangleExcludesItsEdges) {
    MenuSession s("strip-central");
    s.launch(0.1);
    const cf::Rect r = QIMScrollingMenuNew::centralRect();
    EXPECT_EQ(r.getMinX(), 276.0f);
    EXPECT_EQ(r.getMaxX(), 758.0f);
    EXPECT_EQ(r.getMinY(), 187.0f);
    EXPECT_EQ(r.getMaxY(), 570.0f);
}

TEST(ScrollStrip, MenuFactoriesKeepTheirItemsInOrder) {
    MenuSession s("strip-menu");
    s.launch(0.1);
    auto make = [] { return cf::MenuItem::create(nullptr); };
    cf::MenuItem* a = make();
    cf::MenuItem* b = make();
    cf::MenuItem* c = make();
    EXPECT_EQ(QIMScrollingMenuNew::create()->getChildrenCount(), 0u);
    // The closing nullptr ends the argument list and is not counted as an item.
    EXPECT_EQ(QIMScrollingMenuNew::create(a, b, c, nullptr)->getChildrenCount(), 3u);
    cf::MenuItem* d = make();
    cf::MenuItem* e = make();
    // The first item is passed apart from the rest and must come before them among the children.
    auto* menu = QIMScrollingMenuNew::createWithItems(d, {e});
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()[0], d);
    EXPECT_EQ(ScrollLayer::create({}, cf::Rect(0, 0, 10, 10)), nullptr) << "a strip needs items";
}

}  // namespace
