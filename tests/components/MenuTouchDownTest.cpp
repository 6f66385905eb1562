// The touch-down menu: its press band, the travel rule that decides activation, touches that end outside
// the band, and that it leaves touches to the layers under it.
#include <gtest/gtest.h>

#include "game/components/MenuTouchDown.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::PlainLevel;

namespace {

/// A level with one tall item (x 250..350, y 50..750) in a touch-down menu placed at the origin.
struct MenuFixture {
    ComponentSession s;
    PlainLevel* level;
    MenuTouchDown* menu;
    cf::MenuItem* item;
    int fired = 0;

    explicit MenuFixture(const std::string& name) : s(name) {
        level = s.enter<PlainLevel>();
        item = cf::MenuItem::create([this](cf::Node*) { ++fired; });
        item->setContentSize({100, 700});
        item->setPosition(300, 400);
        menu = MenuTouchDown::create(item, static_cast<cf::MenuItem*>(nullptr));
        menu->setPosition(0, 0);
        level->addChild(menu, 10);
        s.driver().step();
    }
    /// Down at y0, optional moves, up at y1 (one step between events).
    void touch(float y0, std::vector<float> moves, float y1) {
        s.driver().down(1, 300, y0);
        s.driver().step();
        for (float y : moves) {
            s.driver().move(1, 300, y);
            s.driver().step();
        }
        s.driver().up(1, 300, y1);
        s.driver().step();
    }
};

}  // namespace

TEST(MenuTouchDown, CreateVariantsAndRegistration) {
    MenuFixture f("touchdown-create");
    EXPECT_EQ(f.menu->getTouchPriority(), MenuTouchDown::kTouchPriority);
    EXPECT_FALSE(f.menu->isSwallowsTouches());
    auto item = [] { return cf::MenuItem::create(nullptr); };
    // Items after the end marker are not taken.
    EXPECT_EQ(MenuTouchDown::create(item(), item(), static_cast<cf::MenuItem*>(nullptr), item())
                  ->getChildrenCount(),
              2u);
    EXPECT_EQ(MenuTouchDown::createWithItems(item(), {item(), item()})->getChildrenCount(), 3u);
    EXPECT_EQ(MenuTouchDown::create()->getChildrenCount(), 0u);
}

TEST(MenuTouchDown, PressBand) {
    struct Case {
        float y;
        bool claimed;
    } cases[] = {{150, false}, {159, false}, {161, true}, {400, true},
                 {669, true},  {671, false}, {700, false}};
    MenuFixture f("touchdown-band");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        f.s.driver().down(1, 300, c.y);
        f.s.driver().step();
        EXPECT_EQ(f.item->isSelected(), c.claimed);
        f.s.driver().cancel(1, 300, c.y);
        f.s.driver().step();
        EXPECT_FALSE(f.item->isSelected());
    }
}

TEST(MenuTouchDown, TravelRuleDecidesActivation) {
    struct Case {
        float start;
        std::vector<float> moves;
        float end;
        bool fires;
        const char* note;
    } cases[] = {
        {400, {405}, 405, false, "5 up"},
        {400, {404}, 404, true, "4 up"},
        {400, {396}, 396, true, "4 down"},
        {400, {395}, 395, false, "5 down"},
        {400, {420, 400}, 400, false, "last move back to the start"},
        {400, {430}, 390, true, "last move up, ends below the start"},
        {400, {380, 410}, 430, false, "down then up, ends 30 above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        MenuFixture f("touchdown-travel");
        f.touch(c.start, c.moves, c.end);
        EXPECT_EQ(f.fired, c.fires ? 1 : 0);
        EXPECT_EQ(f.menu->touchStartY, static_cast<int>(c.start));
        EXPECT_EQ(f.menu->touchEndY, static_cast<int>(c.end));
        EXPECT_FALSE(f.item->isSelected());
    }
}

TEST(MenuTouchDown, TapsAreJudgedAgainstTheLastMoveOfAnEarlierTouch) {
    MenuFixture f("touchdown-tap");
    // No move yet: lastMoveY is 0, below any start, so a still tap counts as a downward one.
    f.touch(400, {}, 400);
    EXPECT_EQ(f.fired, 1);
    // A touch that ends below the band fires nothing...
    f.touch(300, {200, 150}, 150);
    EXPECT_EQ(f.fired, 1);
    EXPECT_EQ(f.menu->lastMoveY, 150);
    // ...and the next one is taken normally, judged by that touch's last move.
    f.touch(400, {}, 400);
    EXPECT_EQ(f.fired, 2);
    // With the last move above the start a still tap fires too; equal to it, nothing fires.
    f.touch(400, {500}, 500);
    EXPECT_EQ(f.fired, 2);
    f.touch(450, {}, 450);
    EXPECT_EQ(f.fired, 3);
    f.touch(500, {}, 500);
    EXPECT_EQ(f.fired, 3);
}

TEST(MenuTouchDown, LayersUnderneathStillGetTheTouches) {
    MenuFixture f("touchdown-through");
    int before = f.level->touchesSeen;
    f.touch(400, {380}, 300);
    EXPECT_EQ(f.level->touchesSeen, before + 1);
}
