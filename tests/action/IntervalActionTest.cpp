// Single actions: end values, midpoints, timing against the scheduler, rotate-to's way round, jumps.
#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/scene/Sprite.h"
#include "tests/action/ActionTestSupport.h"

namespace cf::test {
namespace {

// Every property action of 0.5 s (30 steps) on a node at (10, 20), scale 1, rotation 30, opacity 200,
// white: the value halfway and the exact end value.
struct PropertyCase {
    // Shown through SCOPED_TRACE, so a failure inside a shared check still tells which action it
    // belongs to.
    const char* name;
    // A factory, not a ready action: the loop steps the scheduler between cases, and an action
    // created together with the table would be released when the pool drains, before its turn
    // came.
    std::function<FiniteTimeAction*()> make;
    // Called after step 15 with atEnd false, then after steps 30 and 35 with atEnd true.
    std::function<void(Node*, bool atEnd)> check;
};

TEST_F(ActionTest, PropertyActionsPassTheMidpointAndEndExactlyOnTheirEndValue) {
    const PropertyCase cases[] = {
        {"MoveTo",
         [] {
             return MoveTo::create(0.5f, {100.3f, -40.7f});
         },
         [](Node* n, bool end) {
             if (end) {
                 // Compared exactly: the last step has to leave the target itself, not a start
                 // plus offset that can differ from it in the last bit.
                 EXPECT_EQ(n->getPosition(), Vec2(100.3f, -40.7f));
             } else {
                 // From (10, 20), half of the way is 10 + 90.3 / 2 = 55.15 and 20 - 60.7 / 2 =
                 // -10.35.
                 EXPECT_NEAR(n->getPositionX(), 55.15f, 1e-3);
                 EXPECT_NEAR(n->getPositionY(), -10.35f, 1e-3);
             }
         }},
        {"MoveBy",
         [] {
             return MoveBy::create(0.5f, {0.1f, 0.7f});
         },
         [](Node* n, bool end) {
             if (end) {
                 // The expected sum is computed in float like the move itself; a literal such as
                 // 10.1 could round differently and fail the exact comparison.
                 EXPECT_EQ(n->getPosition(), Vec2(10, 20) + Vec2(0.1f, 0.7f));
             } else {
                 EXPECT_NEAR(n->getPositionX(), 10.05f, 1e-4);
             }
         }},
        {"ScaleTo uniform", [] { return ScaleTo::create(0.5f, 0.3f); },
         [](Node* n, bool end) {
             // A tolerance of 0 turns EXPECT_NEAR into an exact check at the end, while the
             // midpoint, 1 - 0.7 / 2 = 0.65, is allowed some rounding. The cases below use the
             // same device.
             EXPECT_NEAR(n->getScaleX(), end ? 0.3f : 0.65f, end ? 0 : 1e-4);
             EXPECT_NEAR(n->getScaleY(), end ? 0.3f : 0.65f, end ? 0 : 1e-4);
         }},
        {"ScaleTo x/y", [] { return ScaleTo::create(0.5f, 2, 3); },
         [](Node* n, bool end) {
             // The axes run independently: x goes from 1 to 2 and is halfway at 1.5, y goes from 1
             // to 3 and is halfway at 2.
             EXPECT_NEAR(n->getScaleX(), end ? 2 : 1.5, end ? 0 : 1e-4);
             EXPECT_NEAR(n->getScaleY(), end ? 3 : 2, end ? 0 : 1e-4);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 0.5f, 4); },
         [](Node* n, bool end) {
             // The factors multiply the starting scale, which is 1 here, so they are also the end
             // values: halfway is 0.75 for x and 2.5 for y.
             EXPECT_NEAR(n->getScaleX(), end ? 0.5 : 0.75, end ? 0 : 1e-4);
             EXPECT_NEAR(n->getScaleY(), end ? 4 : 2.5, end ? 0 : 1e-4);
         }},
        {"RotateBy", [] { return RotateBy::create(0.5f, -90); },
         [](Node* n, bool end) { EXPECT_NEAR(n->getRotation(), end ? -60 : -15, end ? 0 : 1e-3); }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 0); },
         [](Node* n, bool end) { EXPECT_EQ(n->getOpacity(), end ? 0 : 100); }},
        {"FadeIn", [] { return FadeIn::create(0.5f); },
         [](Node* n, bool end) { EXPECT_EQ(n->getOpacity(), end ? 255 : 228); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); },
         [](Node* n, bool end) { EXPECT_EQ(n->getOpacity(), end ? 0 : 100); }},
        {"TintTo", [] { return TintTo::create(0.5f, 0, 255, 101); },
         [](Node* n, bool end) {
             // Halfway from white, red is 127.5 and blue is 178. The expected 128 means that
             // halves round up, as does the 228 for FadeIn, which is halfway from 200 to 255 at
             // 227.5.
             EXPECT_EQ(n->getColor(), (end ? Color3B{0, 255, 101} : Color3B{128, 255, 178}));
         }},
        {"JumpTo",
         [] {
             return JumpTo::create(0.5f, {110, 20}, 40, 1);
         },
         [](Node* n, bool end) {
             // One hop of height 40 between two points at the same level: halfway, x is 10 + 50 =
             // 60 and y is at its peak, 20 + 40 = 60.
             EXPECT_NEAR(n->getPositionX(), end ? 110 : 60, end ? 0 : 1e-3);
             EXPECT_NEAR(n->getPositionY(), end ? 20 : 60, end ? 0 : 1e-3);
         }},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case, so no case starts from values an earlier one left behind.
        Node* n = addNode();
        n->setRotation(30);
        // Below 255 on purpose: FadeOut has to start from the current opacity to be at 100
        // halfway, and FadeIn has some way to go.
        n->setOpacity(200);
        n->runAction(c.make());
        // 15 steps of 1/60 s are 0.25 s, half of the duration.
        steps(15);
        c.check(n, false);
        // Stops one step short of the end, so that an action finishing a step early is caught as
        // well as one finishing late.
        steps(14);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "still running after 29 of 30 steps";
        steps(1);
        c.check(n, true);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "done on step 30";
        steps(5);
        c.check(n, true);  // nothing moves afterwards
    }
}

TEST_F(ActionTest, ZeroDurationActionsFinishInTheirFirstStep) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0, {5, 6}));
    n->runAction(FadeTo::create(0, 7));
    n->runAction(DelayTime::create(0));
    // runAction only registers the actions; all three still count as running until a step takes
    // place, even with no duration.
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    steps(1);
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
    EXPECT_EQ(n->getOpacity(), 7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantActionsSetTheirPropertyInOneStep) {
    Sprite* s = Sprite::create();
    scene_->addChild(s);
    Node* plain = addNode();
    // The sprite cases share one sprite and run in table order, so moving a row can change what it
    // proves. Show follows Hide, which gives it something to show; FlipX checks that y is not
    // flipped and so has to come before FlipY; the reversed FlipX undoes the flip set earlier.
    const struct {
        const char* name;
        Node* target;
        std::function<FiniteTimeAction*()> make;  // made when run: the pool drains at every step
        // Evaluated after the step, on the state the action left behind.
        std::function<bool()> holds;
    } cases[] = {
        {"Hide", s, [] { return Hide::create(); }, [s] { return !s->isVisible(); }},
        {"Place", s,
         [] {
             return Place::create({-3, 4});
         },
         [s] { return s->getPosition() == Vec2(-3, 4); }},
        {"FlipX", s, [] { return FlipX::create(true); }, [s] { return s->isFlipX() && !s->isFlipY(); }},
        {"FlipY", s, [] { return FlipY::create(true); }, [s] { return s->isFlipY(); }},
        {"FlipX reversed", s, [] { return FlipX::create(true)->reverse(); }, [s] { return !s->isFlipX(); }},
        {"Show", s, [] { return Show::create(); }, [s] { return s->isVisible(); }},
        {"Hide reversed", s, [] { return Hide::create()->reverse(); }, [s] { return s->isVisible(); }},
        // Flipping something that is not a sprite does nothing (and does not crash).
        {"FlipX on a node", plain, [] { return FlipX::create(true); },
         [plain] { return plain->isVisible(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.target->runAction(c.make());
        steps(1);
        EXPECT_TRUE(c.holds());
        EXPECT_EQ(c.target->getNumberOfRunningActions(), 0u);
    }
}

// A 2.0 s delay then a callback, and a 2.0 s timer, started at the same moment fire in the same step —
// whether started before a step (like input), from an action's callback or from a timer.
TEST_F(ActionTest, DelayThenCallbackFiresInTheSameStepAsATimerOfTheSameDelay) {
    Node* n = addNode();
    uint64_t actionFrame = 0, timerFrame = 0;
    // Starts the action and the timer within one call, so both see the same moment whoever the
    // caller is. Both callbacks write to locals of the test body, which outlive the steps run
    // below.
    auto startBoth = [&](const std::string& key) {
        // Cleared for every round; otherwise the frames of the previous round could hide a
        // callback that did not fire.
        actionFrame = timerFrame = 0;
        n->runAction(
            Sequence::create(DelayTime::create(2.0f), CallFunc::create([&] { actionFrame = frame(); })));
        n->scheduleOnceKey(
            key, [&](float) { timerFrame = frame(); }, 2.0f);
    };

    uint64_t start = frame();
    startBoth("outside");
    // One step more than the 120 needed, so a callback that is one step late is reported with its
    // frame number instead of as 0.
    steps(121);
    // 2.0 s at 60 steps a second is 120 steps, and the first step after the start already counts.
    EXPECT_EQ(actionFrame, start + 120);
    EXPECT_EQ(timerFrame, actionFrame);

    start = frame();
    // The callback runs in step start + 1, and the 120 steps are counted from there. The 122 steps
    // below are that one, the 120 and a spare.
    n->runAction(CallFunc::create([&] { startBoth("from an action"); }));
    steps(122);
    EXPECT_EQ(actionFrame, start + 1 + 120);
    EXPECT_EQ(timerFrame, actionFrame);

    start = frame();
    // A delay of 0 fires in the next step, so the expected frame is the same as for the start from
    // an action.
    n->scheduleOnceKey(
        "starter", [&](float) { startBoth("from a timer"); }, 0);
    steps(122);
    EXPECT_EQ(actionFrame, start + 1 + 120);
    EXPECT_EQ(timerFrame, actionFrame);
}

// Rotate-to goes the short way round with one whole-turn correction, and ends on the angle it was given.
TEST_F(ActionTest, RotateToTakesTheShortWayAndEndsOnTheGivenAngle) {
    // The halfway values come from bringing the start within one turn, then adding or taking one
    // turn if the way is longer than 180. For 540 to 90 the start becomes 180, the way is -90 and
    // halfway is 135. For 350 to 10 the way of -340 becomes 20, so halfway is 360. Exactly 180
    // either way is left alone. For 0 to -720 one correction leaves -360, so halfway is -180.
    const struct {
        float from, to, halfway;
    } cases[] = {
        {0, 90, 45},
        {350, 10, 360},
        {10, 350, 0},
        {540, 90, 135},
        {-200, 170, -195},
        {90, 90, 90},
        {0, -180, -90},
        {0, 180, 90},
        // More than a turn away: still whole turns (the title's play button spins once per run).
        {0, -720, -180},
        {-720, -720, -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0f, c.to));
        // Half of the 60 steps that make up 1 s.
        steps(30);
        EXPECT_NEAR(n->getRotation(), c.halfway, 0.01);
        steps(30);
        // Exact, and the given angle itself: going from 350 to 10 the node turns up towards 370,
        // yet it has to read 10 when done.
        EXPECT_EQ(n->getRotation(), c.to);
    }
}

TEST_F(ActionTest, RotateToMinus720RepeatedForeverTurnsOncePerRun) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(RotateTo::create(2.0f, -720)));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Half of a 2.0 s run of 120 steps.
        steps(60);
        // Halfway through every run the button is upside down: it turns, it does not stand still.
        EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), -180, 0.1);
        steps(60);
        // fmod folds both -720, where a run ends, and 0 to zero. A run turns 360 degrees in 120
        // steps, 3 degrees a step, so the tolerance of 0.1 also catches a drift of a single step
        // over the three runs.
        EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 0, 0.1);
    }
}

TEST_F(ActionTest, JumpByHopsOverTheStraightLineAndLandsOnTheOffset) {
    // With t the share of the time passed and f the fractional part of t * jumps, the hop adds 4 *
    // height * f * (1 - f) to the straight move from (10, 20). With two jumps at step 15, t is
    // 0.25 and f is 0.5, so y is 20 + 20 = 40; at step 30, f is back at 0.
    const struct {
        Vec2 delta;
        float height;
        unsigned jumps;
        int step;  // of 60 (1 s)
        Vec2 expected;
    } cases[] = {
        {{100, 0}, 50, 1, 30, {60, 70}},     // top of the single hop, halfway along
        {{100, 0}, 50, 1, 15, {35, 57.5f}},  // 4h * 0.25 * 0.75 = 0.75 h
        {{0, 0}, 20, 2, 15, {10, 40}},       // top of the first of two hops
        {{0, 0}, 20, 2, 30, {10, 20}},       // between the hops: on the ground
        {{0, -30}, 10, 4, 60, {10, -10}},    // landed
        {{40, 40}, 0, 3, 30, {30, 40}},      // no height: a straight move
        {{40, 0}, 25, 0, 30, {30, 20}},      // no jumps: a straight move
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "jumps " << c.jumps << " step " << c.step);
        Node* n = addNode();
        // Lasts 1 s, so the step column counts sixtieths of the action.
        n->runAction(JumpBy::create(1.0f, c.delta, c.height, c.jumps));
        steps(c.step);
        EXPECT_NEAR(n->getPositionX(), c.expected.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), c.expected.y, 1e-3);
    }
}

// The least a progress action can drive: a node that also implements PercentageNode and just
// stores the value.
class Bar : public Node, public PercentageNode {
  public:
    static Bar* create() { return makeAutoreleased<Bar>(); }
    // Keeps the value within 0 to 100 whatever the action passes in.
    void setPercentage(float p) override { percent = std::clamp(p, 0.0f, 100.0f); }
    float getPercentage() const override { return percent; }
    float percent = 0;
};

TEST_F(ActionTest, ProgressFromToDrivesAPercentageNodeAndLeavesOtherNodesAlone) {
    Bar* bar = Bar::create();
    scene_->addChild(bar);
    bar->runAction(ProgressFromTo::create(0.5f, 20, 45));
    steps(15);
    // Halfway from 20 to 45 is 20 + 12.5.
    EXPECT_NEAR(bar->getPercentage(), 32.5f, 1e-3);
    steps(15);
    EXPECT_EQ(bar->getPercentage(), 45);
    // Reversing swaps the ends: the bar goes from 10 to 90, passes 50 halfway and stops on 90.
    bar->runAction(ProgressFromTo::create(0.5f, 90, 10)->reverse());
    steps(15);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
    steps(15);
    EXPECT_EQ(bar->getPercentage(), 90);

    Node* plain = addNode();
    // A plain node has no percentage to set, but the action must still run out its 0.1 s, 6 steps,
    // and be removed.
    plain->runAction(ProgressFromTo::create(0.1f, 0, 100));
    steps(6);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace cf::test
