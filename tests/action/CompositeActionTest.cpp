// Sequences, spawns and repeats: order, timing of instant actions, start values, stop hooks, clone, reverse.
#include <vector>

#include "tests/action/ActionTestSupport.h"

namespace cf::test {
namespace {

// Runs composed actions on nodes of the fixture's scene and checks when, in what order and how
// often their parts ran. mark makes a callback that appends its label and the director's frame
// number to marks_, so order and timing are checked together; starts and stops are counted through
// a probe log instead. The expected numbers follow from the 1/60 s step: 0.25 s is 15 steps, 0.5 s
// is 30 and 1 s is 60. GoogleTest builds a new fixture for each test, so marks_ starts out empty
// every time.
class CompositeTest : public ActionTest {
  protected:
    /// A callback that writes down the frame it ran in under a label.
    CallFunc* mark(const char* label) {
        // The lambda keeps the label pointer, not the text, so the label must live until the
        // callback runs; the tests pass string literals. The frame is read when the callback runs,
        // not when it is made.
        return CallFunc::create([this, label] { marks_.push_back({label, frame()}); });
    }
    struct Mark {
        std::string label;
        uint64_t frame;
        // Lets a whole vector of marks be compared in one EXPECT_EQ, label and frame together.
        bool operator==(const Mark&) const = default;
    };
    std::vector<Mark> marks_;
};

TEST_F(CompositeTest, SequenceRunsInstantActionsInARowInOneStep) {
    Node* n = addNode();
    n->runAction(Sequence::create(mark("a"), Place::create({1, 2}), mark("b"), Hide::create(), mark("c"),
                                  DelayTime::create(0.5f), mark("d"), mark("e"),
                                  MoveBy::create(0.25f, {10, 0}), mark("f")));
    // Instant actions take no time, so the first step runs everything up to the delay, and the
    // later Place and Hide have already acted on the node.
    steps(1);
    EXPECT_EQ(marks_, (std::vector<Mark>{{"a", 1}, {"b", 1}, {"c", 1}}));
    EXPECT_EQ(n->getPosition(), Vec2(1, 2));
    EXPECT_FALSE(n->isVisible());
    steps(29);  // the delay ends in step 30, and the callbacks after it run in that step
    EXPECT_EQ(marks_.size(), 5u);
    EXPECT_EQ(marks_[3], (Mark{"d", 30}));
    EXPECT_EQ(marks_[4], (Mark{"e", 30}));
    // The 0.25 s move began in step 30, so it ends in step 45 and takes x from the placed 1 to 11.
    steps(15);
    EXPECT_EQ(marks_.back(), (Mark{"f", 45}));
    EXPECT_EQ(n->getPosition(), Vec2(11, 2));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SequenceOfOnlyInstantActionsFinishesInItsFirstStep) {
    Node* n = addNode();
    n->runAction(Sequence::create(mark("a"), mark("b")));
    // An empty sequence has nothing to wait for and must also be gone after one step.
    n->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    steps(1);
    EXPECT_EQ(marks_, (std::vector<Mark>{{"a", 1}, {"b", 1}}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SequenceStartsEachActionWhenItsTurnComes) {
    Node* n = addNode();
    // The second move-by starts from where the first left the node, and the move-to from the jump's end.
    n->runAction(Sequence::create(MoveBy::create(0.25f, {10, 0}), MoveBy::create(0.25f, {0, 5}),
                                  JumpBy::create(0.25f, {5, 5}, 30, 2), MoveTo::create(0.25f, {0, 0})));
    // At each boundary the next action has already begun with the step's left-over time.
    auto near = [n](float x, float y) {
        EXPECT_NEAR(n->getPositionX(), x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), y, 1e-3);
    };
    steps(15);
    near(20, 20);
    steps(15);
    near(20, 25);
    steps(15);
    // The jump adds (5, 5) to (20, 25) and is back at height 0 when it ends, so neither its height
    // of 30 nor its two hops show here.
    near(25, 30);
    steps(8);
    // 8 of the move-to's 15 steps are done, so x is 25 * 7 / 15, about 11.67. This holds only if
    // the move took its start from the jump's end and not from the node's position when the
    // sequence began.
    EXPECT_NEAR(n->getPositionX(), 25 * (1 - 8.0f / 15), 1e-3);
    steps(7);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}

TEST_F(CompositeTest, LongSequencesFindChildBoundariesOnTheRightStep) {
    // 100 one-second waits: the callback after wait k must run on step 60 k, not one step late from
    // rounding of a float progress.
    std::vector<FiniteTimeAction*> parts;
    for (int i = 0; i < 100; ++i) {
        parts.push_back(DelayTime::create(1.0f));
        parts.push_back(mark("tick"));
    }
    Node* n = addNode();
    n->runAction(Sequence::create(parts));
    // 100 waits of 60 steps each. The count must be exact, as a last callback that slipped by one
    // step would be missing from marks_.
    steps(6000);
    ASSERT_EQ(marks_.size(), 100u);
    for (size_t k = 0; k < marks_.size(); ++k) EXPECT_EQ(marks_[k].frame, 60 * (k + 1)) << k;
}

TEST_F(CompositeTest, SpawnRunsActionsTogetherAndLastsAsLongAsTheLongest) {
    Node* n = addNode();
    n->runAction(Spawn::create(MoveTo::create(1.0f, {70, 20}), FadeTo::create(0.5f, 0), mark("now"),
                               Sequence::create(DelayTime::create(0.25f), mark("later"))));
    steps(1);
    EXPECT_EQ(marks_, (std::vector<Mark>{{"now", 1}}));
    // At step 30 the fade is over while the move is half way, x = 10 + 60 / 2 = 40, so the spawn
    // still counts as running.
    steps(29);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
    EXPECT_EQ(marks_.back(), (Mark{"later", 15}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    steps(30);
    EXPECT_EQ(n->getPosition(), Vec2(70, 20));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatRunsASequenceAgainFromWhereItEnded) {
    Node* n = addNode();
    n->runAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, {10, 0}), mark("lap")), 3));
    steps(15);
    EXPECT_EQ(marks_, (std::vector<Mark>{{"lap", 15}}));
    // Compared with a tolerance because the second lap may already have begun with the time left
    // over from this step.
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    steps(30);
    // Each lap starts from where the last one ended, so x goes 10, 20, 30, 40, with the callbacks
    // 15 steps apart.
    EXPECT_EQ(marks_, (std::vector<Mark>{{"lap", 15}, {"lap", 30}, {"lap", 45}}));
    EXPECT_EQ(n->getPositionX(), 40);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, RepeatOfInstantActionsRunsThemAllInOneStep) {
    Node* n = addNode();
    n->runAction(Repeat::create(mark("x"), 4));
    // A count of 0 must neither run the inner action once nor leave the repeat on the node.
    n->runAction(Repeat::create(mark("never"), 0));
    steps(1);
    EXPECT_EQ(marks_, (std::vector<Mark>(4, {"x", 1})));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// An action with start and stop hooks (a sound that plays while it runs) sees one start and one stop per
// run, whether it ends, is repeated, or is stopped with the node's actions half way.
TEST_F(CompositeTest, StopHooksRunOncePerRunInsideComposites) {
    // The probe lasts 0.5 s, or 30 steps. For example, "repeat 2, stopped in run 2" stops at step
    // 40: run 1 ended at step 30 with its own stop, run 2 is 10 steps in and gets its stop from
    // stopAllActions, which makes 2 and 2.
    const struct {
        const char* name;
        std::function<Action*(ProbeLog*)> make;
        int stepsBeforeStop;  // then stopAllActions
        int starts, stops;
    } cases[] = {
        {"alone, ends", [](ProbeLog* l) { return Probe::create(0.5f, l); }, 40, 1, 1},
        {"alone, stopped", [](ProbeLog* l) { return Probe::create(0.5f, l); }, 10, 1, 1},
        {"repeat 2, ends", [](ProbeLog* l) { return Repeat::create(Probe::create(0.5f, l), 2); }, 70, 2, 2},
        {"repeat 2, stopped in run 2", [](ProbeLog* l) { return Repeat::create(Probe::create(0.5f, l), 2); },
         40, 2, 2},
        {"sequence, stopped before its turn",
         [](ProbeLog* l) { return Sequence::create(DelayTime::create(1), Probe::create(0.5f, l)); }, 30, 0,
         0},
        {"sequence, stopped during its turn",
         [](ProbeLog* l) { return Sequence::create(DelayTime::create(0.25f), Probe::create(0.5f, l)); }, 20,
         1, 1},
        {"spawn, stopped",
         [](ProbeLog* l) { return Spawn::create(Probe::create(0.5f, l), DelayTime::create(1)); }, 10, 1, 1},
        {"ease, stopped", [](ProbeLog* l) { return EaseSineIn::create(Probe::create(0.5f, l)); }, 10, 1, 1},
        {"forever, three runs then stopped",
         [](ProbeLog* l) { return RepeatForever::create(Probe::create(0.5f, l)); }, 75, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case keeps the counts apart. The logs sit in a deque, where adding
        // one at the end leaves references to the earlier ones valid.
        ProbeLog& log = newLog();
        Node* n = addNode();
        n->runAction(c.make(&log));
        steps(c.stepsBeforeStop);
        // For the cases that have already ended this must not add a second stop.
        n->stopAllActions();
        // Stepping on after the stop shows that nothing starts again or is still updated into a
        // new run.
        steps(2);
        EXPECT_EQ(log.starts, c.starts);
        EXPECT_EQ(log.stops, c.stops);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(CompositeTest, RepeatForeverKeepsItsRhythmWithoutDrift) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.3f), mark("beat"))));
    steps(18 * 50);
    ASSERT_EQ(marks_.size(), 50u);
    // Each beat must fall on a multiple of 18 steps; if the time left over at the end of a run
    // were dropped, the error would add up and later beats would come late.
    for (size_t k = 0; k < marks_.size(); ++k) EXPECT_EQ(marks_[k].frame, 18 * (k + 1)) << k;
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeTest, RepeatForeverOfAnInstantRunRunsOncePerStep) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(Sequence::create(mark("tick"))));
    // A run without duration uses up none of the step's time, so repeating until that time is
    // spent would never return; one run per step is the rule.
    steps(3);
    EXPECT_EQ(marks_, (std::vector<Mark>{{"tick", 1}, {"tick", 2}, {"tick", 3}}));
}

TEST_F(CompositeTest, ClonesRunIndependentlyOfTheirOriginal) {
    Node* a = addNode();
    Node* b = addNode();
    b->setPosition(100, 100);
    auto* seq = Sequence::create(MoveBy::create(0.25f, {10, 0}), ScaleTo::create(0.25f, 2));
    a->runAction(seq);
    steps(5);
    // The clone is taken while the original is 5 steps in, yet it must begin at its own start and
    // from b's position.
    b->runAction(seq->clone());
    steps(25);
    EXPECT_EQ(a->getPosition(), Vec2(20, 20));
    EXPECT_EQ(a->getScale(), 2);
    EXPECT_EQ(b->getPosition(), Vec2(110, 100));
    // The clone has had 25 steps: 15 for the move and 10 of the 15 for scaling from 1 to 2, which
    // gives about 1.667.
    EXPECT_NEAR(b->getScale(), 1 + 10.0f / 15, 1e-4);
}

TEST_F(CompositeTest, ReversedActionsUndoTheOriginalOrHaveNoReverse) {
    const struct {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        bool reversible;
    } cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.25f, {7, -3});
         },
         true},
        {"Sequence",
         [] {
             return Sequence::create(MoveBy::create(0.25f, {7, 0}), ScaleBy::create(0.25f, 2),
                                     RotateBy::create(0.25f, 45), JumpBy::create(0.25f, {0, 4}, 9, 1));
         },
         true},
        {"Spawn",
         [] {
             return Spawn::create(MoveBy::create(0.25f, {7, 0}), ScaleBy::create(0.5f, 0.5f, 4));
         },
         true},
        {"Repeat",
         [] {
             return Repeat::create(MoveBy::create(0.1f, {1, 1}), 3);
         },
         true},
        {"Ease",
         [] {
             return EaseBackOut::create(MoveBy::create(0.25f, {5, 5}));
         },
         true},
        {"Sequence with a MoveTo",
         [] {
             return Sequence::create(MoveBy::create(0.1f, {1, 0}), MoveTo::create(0.1f, {}));
         },
         false},
        {"ScaleBy 0", [] { return ScaleBy::create(0.1f, 0); }, false},
        {"FadeTo", [] { return FadeTo::create(0.1f, 9); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FiniteTimeAction* forward = c.make();
        FiniteTimeAction* back = forward->reverse();
        // Actions with an absolute target have no reverse, as they don't know where they will
        // start, and a scale by 0 can't be undone. One such part makes the whole sequence
        // irreversible.
        ASSERT_EQ(back != nullptr, c.reversible);
        if (!back) continue;
        Node* n = addNode();
        n->runAction(Sequence::create(forward, back));
        // Long enough for the slowest case: the four-part sequence takes 1 s each way, which is
        // exactly 120 steps.
        steps(120);
        // The values are those addNode gave the node, so forward and back together must leave no
        // trace.
        EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
        EXPECT_NEAR(n->getPositionY(), 20, 1e-4);
        EXPECT_NEAR(n->getScaleX(), 1, 1e-6);
        EXPECT_NEAR(n->getScaleY(), 1, 1e-6);
        EXPECT_NEAR(n->getRotation(), 0, 1e-4);
    }
    // Fades reverse into each other.
    Node* n = addNode();
    n->runAction(Sequence::create(FadeOut::create(0.1f), FadeOut::create(0.1f)->reverse()));
    steps(6);
    EXPECT_EQ(n->getOpacity(), 0);
    steps(6);
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(CompositeTest, NullPartsAreLoggedAndSkipped) {
    Node* n = addNode();
    n->runAction(Sequence::create(mark("a"), static_cast<FiniteTimeAction*>(nullptr), mark("b")));
    n->runAction(Spawn::create(static_cast<FiniteTimeAction*>(nullptr), mark("c")));
    // Without a usable inner action the factories return null rather than an action that would
    // fail later while running.
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    n->runAction(nullptr);
    steps(1);
    EXPECT_EQ(marks_, (std::vector<Mark>{{"a", 1}, {"b", 1}, {"c", 1}}));
    EXPECT_EQ(errors_.size(), 7u);
}

}  // namespace
}  // namespace cf::test
