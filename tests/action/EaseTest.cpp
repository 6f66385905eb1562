// Easing curves and eased actions.
#include <cmath>

#include "tests/action/ActionTestSupport.h"

namespace cf::test {
namespace {

// Checks the easing curves as plain numbers, then the same curves wrapped around moves and
// sequences on a running node. The curve tests call ease and reverseEase directly and need no
// scene, while the action tests use the shared fixture and step it. An ease keeps the duration of
// what it wraps and changes only the progress passed on, so an eased move from a to b stands at a
// + (b - a) * ease(t). That progress can leave the range 0 to 1 or run backwards, which the
// wrapped actions have to cope with.
TEST(EaseCurves, StartAtZeroEndAtOneAndPassTheirMidpoints) {
    // The in-out values follow from the one-sided curves at half size. BounceInOut at 0.25 is
    // BounceIn at 0.5 halved, 0.234375 / 2 = 0.1171875, and at 0.75 it is 0.5 + 0.765625 / 2 =
    // 0.8828125. In raises t to the rate, while Out raises it to 1 / rate, so Out with rate 2 at
    // 0.25 gives 0.5.
    const struct {
        EaseKind kind;
        double rate;
        double t, expected;
    } cases[] = {
        {EaseKind::Linear, 2, 0.5, 0.5},
        {EaseKind::BounceOut, 2, 0.5, 0.765625},
        {EaseKind::BounceOut, 2, 0.2, 0.3025},
        {EaseKind::BounceIn, 2, 0.5, 0.234375},
        {EaseKind::BounceInOut, 2, 0.25, 0.1171875},
        {EaseKind::BounceInOut, 2, 0.5, 0.5},
        {EaseKind::BounceInOut, 2, 0.75, 0.8828125},
        {EaseKind::BackIn, 2, 0.5, -0.0876975},
        {EaseKind::BackOut, 2, 0.5, 1.0876975},
        {EaseKind::BackInOut, 2, 0.5, 0.5},
        {EaseKind::ExponentialIn, 2, 0.5, 0.03125},
        {EaseKind::ExponentialOut, 2, 0.5, 0.96875},
        {EaseKind::ExponentialInOut, 2, 0.25, 0.015625},
        {EaseKind::ExponentialInOut, 2, 0.5, 0.5},
        {EaseKind::SineIn, 2, 0.5, 1 - std::sqrt(0.5)},
        {EaseKind::SineOut, 2, 0.5, std::sqrt(0.5)},
        {EaseKind::SineInOut, 2, 0.25, (1 - std::sqrt(0.5)) / 2},
        {EaseKind::In, 2, 0.5, 0.25},
        {EaseKind::In, 3, 0.5, 0.125},
        {EaseKind::Out, 2, 0.25, 0.5},
        {EaseKind::InOut, 2, 0.25, 0.125},
        {EaseKind::InOut, 2, 0.75, 0.875},
        {EaseKind::In, 0, 0.3, 0.3},  // a rate of 0 is treated as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << easeName(c.kind) << " rate " << c.rate << " at " << c.t);
        // Both ends are compared exactly, not nearly. The usual exponential formula gives 2 to the
        // power -10 at t = 0, about 0.001, so a curve like that needs its ends set apart.
        EXPECT_EQ(ease(c.kind, 0, c.rate), 0.0);
        EXPECT_EQ(ease(c.kind, 1, c.rate), 1.0);
        EXPECT_NEAR(ease(c.kind, c.t, c.rate), c.expected, 1e-6);
    }
}

TEST(EaseCurves, BounceCurvesStayInsideTheRangeAndBackCurvesOvershoot) {
    // The bounce limits start at the opposite ends of the range so that the samples replace them;
    // the back limits start at the curves' resting values, so only a real overshoot moves them.
    double bounceMin = 1, bounceMax = 0, backInMin = 0, backOutMax = 1;
    for (int i = 0; i <= 1000; ++i) {
        double t = i / 1000.0;
        for (EaseKind k : {EaseKind::BounceIn, EaseKind::BounceOut, EaseKind::BounceInOut}) {
            bounceMin = std::min(bounceMin, ease(k, t));
            bounceMax = std::max(bounceMax, ease(k, t));
        }
        backInMin = std::min(backInMin, ease(EaseKind::BackIn, t));
        backOutMax = std::max(backOutMax, ease(EaseKind::BackOut, t));
    }
    EXPECT_GE(bounceMin, 0);
    // The tiny allowance is for rounding in the sum of the bounce terms.
    EXPECT_LE(bounceMax, 1 + 1e-12);
    EXPECT_NEAR(backInMin, -0.1, 0.01);  // the well-known ten per cent
    EXPECT_NEAR(backOutMax, 1.1, 0.01);
}

TEST_F(ActionTest, EasedMoveFollowsItsCurveAndEndsExactly) {
    const struct {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> wrap;
        double halfway;  // eased progress at t = 0.5
    } cases[] = {
        {"EaseBounce (plain base)", [](ActionInterval* a) { return EaseBounce::create(a); }, 0.5},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.234375},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.765625},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.5},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0876975},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.0876975},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.03125},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.96875},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.5},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5},
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25},
        {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, std::sqrt(0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        ActionEase* eased = c.wrap(MoveTo::create(1.0f, {110, 20}));
        EXPECT_EQ(eased->getDuration(), 1.0f);
        n->runAction(eased);
        steps(30);
        // The move covers 100 units from x = 10, so BounceIn gives 33.4375. BackIn gives about
        // 1.23 and BackOut about 118.77, outside the path, so the move must not clamp its
        // progress.
        EXPECT_NEAR(n->getPositionX(), 10 + 100 * c.halfway, 1e-3);
        steps(30);
        // The end is compared exactly, whatever rounding the curve brings in on the way.
        EXPECT_EQ(n->getPosition(), Vec2(110, 20));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// The title's drop-in: a wait and a move, the whole sequence inside a bounce in-out ease.
TEST_F(ActionTest, EaseAroundASequenceEasesTheWholeSequence) {
    Node* n = addNode();
    n->setPosition(497, 2500);
    n->runAction(
        EaseBounceInOut::create(Sequence::create(DelayTime::create(0.6f), MoveTo::create(1.0f, {497, 629}))));
    // The eased progress stays inside the wait (below 0.6 / 1.6, bounces included) until t = 0.409, that is
    // for 39 steps, then the move starts.
    float lowest = 2500;
    for (int i = 0; i < 39; ++i) {
        steps(1);
        // The lowest y over all the steps is kept because a bounce could dip into the move and
        // return, which a single check after the loop would miss.
        lowest = std::min(lowest, n->getPositionY());
    }
    EXPECT_EQ(lowest, 2500);
    steps(1);
    EXPECT_LT(n->getPositionY(), 2500);
    // 39 + 1 + 56 = 96 steps, the whole 1.6 s of the sequence.
    steps(56);
    EXPECT_EQ(n->getPosition(), Vec2(497, 629));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Eases that go below 0 or back and forth around a sequence: leading callbacks still run at once, every
// child started is stopped, and the sequence still ends on its last end value.
TEST_F(ActionTest, EasesThatGoBackAroundASequenceStayConsistent) {
    const struct {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> wrap;
    } cases[] = {
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
        {"BounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
        {"BounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"BounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        ProbeLog& probe = newLog();
        // The callback holds a reference to this local, so the action has to be finished before
        // the loop body ends; the 60 steps below cover its full second.
        int calls = 0;
        // Boundaries at 0.1 and 0.9 of the time: the bounces cross them both ways.
        n->runAction(
            c.wrap(Sequence::create(CallFunc::create([&] { ++calls; }), MoveTo::create(0.1f, {50, 50}),
                                    Probe::create(0.8f, &probe), MoveTo::create(0.1f, {-5, 7}))));
        steps(1);
        // BackIn starts with negative progress, yet the leading callback must run in the first
        // step all the same.
        EXPECT_EQ(calls, 1);
        steps(59);
        EXPECT_EQ(n->getPosition(), Vec2(-5, 7));
        // Progress that falls back towards the start and rises again must not run the callback a
        // second time.
        EXPECT_EQ(calls, 1);
        EXPECT_GE(probe.starts, 1);
        // The number of starts isn't fixed: BounceOut reaches 1 and falls back to 0.75, below the
        // boundary at 0.9, so the probe can be entered again. What must hold is that each start
        // has its stop.
        EXPECT_EQ(probe.starts, probe.stops);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST(EaseCurves, ReversedEasesMirrorTheirCurve) {
    const struct {
        EaseKind kind;
        double rate;
        EaseKind reversed;
        double reversedRate;
    } cases[] = {
        {EaseKind::BounceIn, 2, EaseKind::BounceOut, 2},
        {EaseKind::BounceOut, 2, EaseKind::BounceIn, 2},
        {EaseKind::BounceInOut, 2, EaseKind::BounceInOut, 2},
        {EaseKind::BackIn, 2, EaseKind::BackOut, 2},
        {EaseKind::ExponentialOut, 2, EaseKind::ExponentialIn, 2},
        {EaseKind::SineIn, 2, EaseKind::SineOut, 2},
        {EaseKind::Linear, 2, EaseKind::Linear, 2},
        {EaseKind::In, 4, EaseKind::In, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(easeName(c.kind));
        // reverseEase changes the rate through its argument, so it gets a copy of the constant
        // table value.
        double rate = c.rate;
        // Most kinds swap in and out, and the symmetric ones return themselves. In keeps its kind
        // and takes the reciprocal rate instead: rate 4 becomes 0.25, so the reverse of t to the
        // power 4 is its fourth root.
        EXPECT_EQ(reverseEase(c.kind, rate), c.reversed);
        EXPECT_DOUBLE_EQ(rate, c.reversedRate);
    }
}

}  // namespace
}  // namespace cf::test
