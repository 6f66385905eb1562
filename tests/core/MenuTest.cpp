// Menus in a running director: when a button is activated, the pressed item following the finger, when a
// menu claims a touch at all, callbacks that tear the menu down, and the menu's place among touch handlers.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "RecordingLayer.h"
#include "runtime/scene/Menu.h"

namespace {

using cf::Vec2;
using cftest::EventLog;
using cftest::RecordingLayer;

// The menu sits at the window centre (512, 384); its items are placed relative to it.
constexpr Vec2 kA{412, 384};  // centre of item A, 100 x 60 at (-100, 0)
constexpr Vec2 kB{612, 384};  // centre of item B, 100 x 60 at (100, 0)
// Far above both items, which reach only from 354 to 414 in height.
constexpr Vec2 kAway{512, 700};

// Builds a running scene with a recording layer at the bottom and, inside a holder node, a menu
// with two buttons. Button callbacks and the layer write to the same log, so a test can tell
// whether a touch was claimed by the menu or passed on. The scene owns the nodes; the pointers
// here go stale once a test removes them.
class MenuTest : public cftest::DirectorFixture {
  protected:
    MenuTest() {
        scene = startScene();
        below = RecordingLayer::create("below", &log);  // a plain layer under the menu
        scene->addChild(below);
        holder = cf::Node::create();
        scene->addChild(holder);
        a = makeItem("A", {-100, 0});
        b = makeItem("B", {100, 0});
        menu = cf::Menu::create({a, b});
        holder->addChild(menu);
    }
    cf::MenuItem* makeItem(const std::string& name, Vec2 at) {
        // The name is captured by value because the callback outlives this call.
        cf::MenuItem* item = cf::MenuItem::create([this, name](cf::Node*) {
            log.push_back(name + ":activated");
            // Runs after the log entry because the hook may remove the menu and this item; nothing
            // of the item is used afterwards.
            if (onActivate) onActivate(name);
        });
        item->setContentSize({100, 60});
        item->setPosition(at);
        return item;
    }
    /// Down at the first point, a move to each middle one, up at the last.
    void drag(const std::vector<Vec2>& path) {
        down(path.front());
        // Skips the first and last point, so a path of two points sends no move at all. The path
        // must not be empty.
        for (size_t i = 1; i + 1 < path.size(); ++i) move(path[i]);
        up(path.back());
    }
    size_t count(const std::string& line) const {
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }

  public:
    // Open to the case tables, which change the menu from outside.
    using DirectorFixture::director;
    EventLog log;
    // Empty unless a test sets it; runs inside the button's callback, while the touch is still
    // being delivered.
    std::function<void(const std::string&)> onActivate;
    cf::Scene* scene = nullptr;
    RecordingLayer* below = nullptr;
    cf::Node* holder = nullptr;
    cf::Menu* menu = nullptr;
    cf::MenuItem* a = nullptr;
    cf::MenuItem* b = nullptr;
};

struct PathCase {
    const char* what;
    std::vector<Vec2> path;
    size_t activationsA, activationsB;
};
// Lets gtest show the row's name for a failed case instead of its raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.what;
}

class MenuPathTest : public MenuTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MenuPathTest, AnItemIsActivatedOnlyWhenTheFingerEndsOnIt) {
    const PathCase& c = GetParam();
    drag(c.path);
    EXPECT_EQ(count("A:activated"), c.activationsA) << c.what;
    EXPECT_EQ(count("B:activated"), c.activationsB) << c.what;
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
}

// Item A covers x 362 to 462 and y 354 to 414. A point 50 right and 30 up is (462, 414), on the
// corner, and counts; 51 right is 463 and misses. The lift point decides even when no move came
// before it, but the press must have begun on an item, otherwise the menu has not claimed the
// touch.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuPathTest,
    ::testing::Values(PathCase{"tap", {kA, kA}, 1, 0},
                      PathCase{"small slide within the item", {kA, kA + Vec2(30, 20)}, 1, 0},
                      PathCase{"lifted elsewhere, no move events", {kA, kAway}, 0, 0},
                      PathCase{"slid off", {kA, kAway, kAway}, 0, 0},
                      PathCase{"slid off and back", {kA, kAway, kA, kA}, 1, 0},
                      PathCase{"slid onto the other item", {kA, kB, kB}, 0, 1},
                      PathCase{"began on nothing, slid onto an item", {kAway, kA, kA}, 0, 0},
                      PathCase{"edge of the item counts", {kA + Vec2(50, 30), kA + Vec2(50, 30)}, 1, 0},
                      PathCase{"just outside the item", {kA + Vec2(51, 0), kA + Vec2(51, 0)}, 0, 0}));

TEST_F(MenuTest, PressedItemFollowsTheFinger) {
    down(kA);
    EXPECT_TRUE(a->isSelected());
    move(kB);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    move(kAway);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    move(kA);
    EXPECT_TRUE(a->isSelected());
    // A is selected again at this moment, so a lift at this point would have activated it.
    cancel(kA);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(count("A:activated"), 0u) << "a cancelled touch activates nothing";
}

TEST_F(MenuTest, ClaimedTouchesAreSwallowedOthersReachTheLayerBelow) {
    tap(kA);
    EXPECT_EQ(log, (EventLog{"A:activated"}));
    log.clear();
    tap(kAway);
    EXPECT_EQ(log, (EventLog{"below:Began:0", "below:Ended:0"}));
}

TEST_F(MenuTest, TouchSwitchedOffDuringAPressLetsTheItemGoAndLaterTapsWork) {
    // Both rounds drop the menu's registration in mid-press, by different calls, and must leave
    // the same state behind.
    for (int round = 0; round < 2; ++round) {
        log.clear();
        down(kA);
        // A game locks the menu while the finger is on A (round 1: a new priority re-registers it).
        if (round == 0) {
            menu->setTouchEnabled(false);
        } else {
            menu->setTouchPriority(cf::Menu::kHandlerPriority - 1);
        }
        // Tracking ends within the call itself, before any further step runs.
        EXPECT_FALSE(menu->isTrackingTouch());
        EXPECT_FALSE(a->isSelected());
        up(kA);
        EXPECT_EQ(count("A:activated"), 0u);
        menu->setTouchEnabled(true);
        // Works only if the aborted press was fully forgotten, since a menu that still tracks a
        // finger turns down a new one.
        tap(kB);
        EXPECT_EQ(count("B:activated"), 1u) << "round " << round;
    }
}

TEST_F(MenuTest, SecondFingerWhileTrackingIsNotClaimed) {
    down(kA, 1);
    down(kB, 2);
    up(kB, 2);
    up(kA, 1);
    // The second finger lands on B, but the menu is busy with finger 1, so the layer below gets it
    // and B stays silent.
    EXPECT_EQ(log, (EventLog{"below:Began:2", "below:Ended:2", "A:activated"}));
}

TEST_F(MenuTest, HitsFollowTheMenusParentTransform) {
    // Moved by (100, 50) and scaled by 0.5 about the window's bottom-left corner: A's centre (412, 384)
    // is drawn at (100 + 206, 50 + 192).
    holder->setPosition(100, 50);
    holder->setScale(0.5f);
    // Seen from the menu's side, (412, 384) is now ((412 - 100) / 0.5, (384 - 50) / 0.5) = (624,
    // 668), far from both items.
    tap(kA);
    EXPECT_EQ(count("A:activated"), 0u);
    tap({306, 242});
    EXPECT_EQ(count("A:activated"), 1u);
    // x 332 maps back to (332 - 100) / 0.5 = 464, just past A's right edge at 462.
    tap({306 + 26, 242});  // item A is 50 wide on screen now
    EXPECT_EQ(count("A:activated"), 1u);
}

TEST_F(MenuTest, MenuScaledToNothingClaimsNoTouch) {
    // A popup waiting at scale 0 shows nothing; touches anywhere reach the layer below.
    for (float scale : {0.0f, 1e-8f}) {
        holder->setScale(scale);
        log.clear();
        for (Vec2 p : {Vec2{0, 0}, kA, Vec2{512, 384}, Vec2{100, 10}})
            tap(p);  // (100, 10) is B under an identity stand-in
        EXPECT_EQ(count("A:activated") + count("B:activated"), 0u) << "scale " << scale;
        // One beginning for each of the four points, so no tap was swallowed.
        EXPECT_EQ(count("below:Began:0"), 4u) << "scale " << scale;
    }
    holder->setScale(1);
    tap(kA);
    EXPECT_EQ(count("A:activated"), 1u);
}

/// A button that notes when it is freed.
class CountedItem : public cf::MenuItem {
  public:
    // The flag belongs to the caller and must outlive the item.
    explicit CountedItem(bool* freed) : freed_(freed) {}
    ~CountedItem() override { *freed_ = true; }

  private:
    bool* freed_;
};

TEST_F(MenuTest, ItemRemovedByItsOwnCallbackLivesToTheEndOfTheStepThenGoes) {
    bool freed = false;
    auto* item = new CountedItem(&freed);
    int tagSeen = 0;
    item->initWithCallback([&](cf::Node* sender) {
        sender->removeFromParent();
        sender->setTag(42);  // still usable here: ASan reports it otherwise
        tagSeen = sender->getTag();
        EXPECT_FALSE(freed);
    });
    // Hands the creating reference to the pool. Once that is drained, the menu is the only owner,
    // and removal from the menu can free the item.
    item->autorelease();
    item->setContentSize({100, 60});
    item->setPosition(0, -200);
    menu->addChild(item);
    // The item sits 200 below the menu's centre: 384 - 200 = 184. The callback runs in the step
    // that delivers the lift.
    tap({512, 184});
    EXPECT_EQ(tagSeen, 42);
    EXPECT_TRUE(freed) << "nothing holds it after the step";
    tap({512, 184});
    // The item's callback writes no log line, so both lines come from the second tap, which finds
    // no item there any more.
    EXPECT_EQ(log, (EventLog{"below:Began:0", "below:Ended:0"}));
}

// Each row changes one thing from outside before the tap; the tap must then behave as if there
// were no menu.
struct BlockCase {
    const char* what;
    std::function<void(MenuTest&)> apply;
};
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.what;
}

class MenuBlockedTest : public MenuTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(MenuBlockedTest, NoClaimAndTheTouchGoesOnToTheLayerBelow) {
    GetParam().apply(*this);
    tap(kA);
    EXPECT_EQ(log, (EventLog{"below:Began:0", "below:Ended:0"})) << GetParam().what;
    EXPECT_FALSE(a->isSelected());
}

// Hiding the holder or the scene leaves the menu's own flag set, so the menu has to look at its
// ancestors too. In the last two rows the menu itself is usable but has no item to hit at that
// point.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuBlockedTest,
    ::testing::Values(BlockCase{"menu hidden", [](MenuTest& t) { t.menu->setVisible(false); }},
                      BlockCase{"menu disabled", [](MenuTest& t) { t.menu->setEnabled(false); }},
                      BlockCase{"parent hidden", [](MenuTest& t) { t.holder->setVisible(false); }},
                      BlockCase{"scene hidden", [](MenuTest& t) { t.scene->setVisible(false); }},
                      BlockCase{"item disabled", [](MenuTest& t) { t.a->setEnabled(false); }},
                      BlockCase{"item hidden", [](MenuTest& t) { t.a->setVisible(false); }}));

TEST_F(MenuTest, DisabledItemDoesNotBlockTheOneNextToIt) {
    a->setEnabled(false);
    tap(kB);
    EXPECT_EQ(log, (EventLog{"B:activated"}));
    a->setEnabled(true);
    tap(kA);
    EXPECT_EQ(log, (EventLog{"B:activated", "A:activated"}));
}

struct TeardownCase {
    const char* what;
    std::function<void(MenuTest&)> inCallback;
};
void PrintTo(const TeardownCase& c, std::ostream* os) {
    *os << c.what;
}

class MenuTeardownTest : public MenuTest, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(MenuTeardownTest, CallbackThatRemovesItsOwnMenuStaysSafe) {
    // The teardown happens inside A's own callback, with the menu still in the middle of handling
    // the lift.
    onActivate = [this](const std::string&) { GetParam().inCallback(*this); };
    tap(kA);
    // A scene replacement takes effect only with a later step, and objects released by the
    // callback need a step's end to go.
    steps(2);
    log.clear();
    // The menu is gone (and freed, unless its removal was only from the scene); ASan catches stale calls.
    tap(kA);
    tap(kB);
    // The layer below survives in some rows and not in others, so its lines are allowed and only
    // activations are ruled out.
    for (const std::string& line : log) EXPECT_EQ(line.find("activated"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuTeardownTest,
    ::testing::Values(
        TeardownCase{"menu removed", [](MenuTest& t) { t.menu->removeFromParent(); }},
        TeardownCase{"item removed, then menu",
                     [](MenuTest& t) {
                         // The item whose callback is running leaves first, so the menu loses its
                         // pressed item before it is removed itself.
                         t.a->removeFromParent();
                         t.menu->removeFromParent();
                     }},
        TeardownCase{"menu's parent removed", [](MenuTest& t) { t.holder->removeFromParent(); }},
        TeardownCase{"every child of the scene removed", [](MenuTest& t) { t.scene->removeAllChildren(); }},
        TeardownCase{"scene replaced", [](MenuTest& t) { t.director.replaceScene(cf::Scene::create()); }}));

struct PriorityCase {
    const char* what;
    int layerPriority;
    bool layerFirstInScene;
    bool menuWins;
};
void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << c.what;
}

// Doesn't build on MenuTest because the order in which layer and menu enter the scene is part of
// each row.
class MenuPriorityTest : public cftest::DirectorFixture,
                         public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(MenuPriorityTest, MenuAtMinus128AgainstATargetedLayer) {
    const PriorityCase& c = GetParam();
    EventLog log;
    cf::Scene* scene = startScene();
    RecordingLayer* layer = RecordingLayer::create("layer", &log, cf::TouchMode::OneByOne, c.layerPriority);
    cf::MenuItem* item = cf::MenuItem::create([&](cf::Node*) { log.push_back("item:activated"); });
    // The item keeps its default position, the menu's origin, so the tap at the window centre hits
    // it.
    item->setContentSize({100, 60});
    cf::Menu* menu = cf::Menu::create({item});
    // The scene is already running, so adding a node registers it at once and the order of adding
    // is the order of registration.
    if (c.layerFirstInScene) scene->addChild(layer);
    scene->addChild(menu);
    if (!c.layerFirstInScene) scene->addChild(layer);
    tap({512, 384});
    // Winner takes all: the side that claims the touch swallows it, so the loser leaves no line.
    EventLog expected = c.menuWins ? EventLog{"item:activated"} : EventLog{"layer:began:0", "layer:ended:0"};
    EXPECT_EQ(log, expected) << c.what;
}

// The lower number is asked first: -129 beats the menu's -128, and 0 comes after it whatever the
// order. At equal priority the one registered first wins, which is why the two -128 rows differ.
INSTANTIATE_TEST_SUITE_P(Table, MenuPriorityTest,
                         ::testing::Values(PriorityCase{"layer at 0 registered first", 0, true, true},
                                           PriorityCase{"layer at 0 registered after", 0, false, true},
                                           PriorityCase{"layer at -128 registered first", -128, true, false},
                                           PriorityCase{"layer at -128 registered after", -128, false, true},
                                           PriorityCase{"layer at -129", -129, false, false}));

}  // namespace
