// The scheduler on its own, stepped as the director steps it: one pending timer per method, repeat counts,
// first-call delays, pausing, callbacks that change the timer set while it runs, and step-exact deadlines.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/schedule/Scheduler.h"

namespace {

using cf::Scheduler;
constexpr float kStep = 1.0f / 60.0f;
constexpr unsigned kForever = Scheduler::kRepeatForever;

class SchedulerTest : public ::testing::Test {
  protected:
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            ++step;
            scheduler.update(kStep);
        }
    }
    /// A callback that notes the step it runs in under `name`.
    Scheduler::Callback note(const std::string& name) {
        return [this, name](float) { calls[name].push_back(step); };
    }
    std::vector<int> callsOf(const std::string& name) { return calls[name]; }

    Scheduler scheduler;
    int step = 0;
    std::map<std::string, std::vector<int>> calls;
    // Targets are compared by address only.
    int targetA = 0, targetB = 0;
    const void* A = &targetA;
    const void* B = &targetB;
};

using Steps = std::vector<int>;

TEST_F(SchedulerTest, OneShotWhilePendingKeepsTheFirstTimer) {
    scheduler.scheduleOnce(A, "m", note("first"), 1.0f, false);
    run(30);
    // Still pending: both a later and an earlier deadline are dropped, as is the new callback.
    scheduler.scheduleOnce(A, "m", note("second"), 3.0f, false);
    scheduler.scheduleOnce(A, "m", note("third"), 0.1f, false);
    EXPECT_EQ(scheduler.timerCount(), 1u);
    run(240);
    EXPECT_EQ(callsOf("first"), Steps{60});
    EXPECT_TRUE(callsOf("second").empty());
    EXPECT_TRUE(callsOf("third").empty());

    // Once it has fired the method is free again.
    scheduler.scheduleOnce(A, "m", note("again"), 0.5f, false);
    run(60);
    EXPECT_EQ(callsOf("again"), Steps{300});
}

TEST_F(SchedulerTest, TimersAreKeyedByTargetAndMethod) {
    scheduler.scheduleOnce(A, "m", note("A.m"), 0.5f, false);
    scheduler.scheduleOnce(A, "n", note("A.n"), 0.25f, false);
    scheduler.scheduleOnce(B, "m", note("B.m"), 1.0f, false);
    EXPECT_EQ(scheduler.timerCount(), 3u);
    run(90);
    EXPECT_EQ(callsOf("A.m"), Steps{30});
    EXPECT_EQ(callsOf("A.n"), Steps{15});
    EXPECT_EQ(callsOf("B.m"), Steps{60});
}

TEST_F(SchedulerTest, RepeatRescheduleChangesOnlyTheInterval) {
    scheduler.schedule(A, "m", note("m"), 1.0f, 4, -1, false);
    run(60);
    ASSERT_EQ(callsOf("m"), Steps{60});
    // Same method again: new interval, but neither a second timer, nor a new count, delay or callback.
    scheduler.schedule(A, "m", note("other"), 0.5f, kForever, 0, false);
    EXPECT_EQ(scheduler.timerCount(), 1u);
    run(600);
    Steps got = callsOf("m");
    EXPECT_TRUE(callsOf("other").empty());
    ASSERT_EQ(got.size(), 4u) << "the count of the first request (4 calls in all) stays";
    EXPECT_EQ(got[3] - got[2], 30);
    EXPECT_EQ(got[2] - got[1], 30);
}

struct RepeatCase {
    const char* what;
    float interval;
    unsigned repeats;
    float delay;
    Steps expected;  // steps of the calls within the first 200 steps
};
void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.what;
}

class SchedulerRepeatTest : public SchedulerTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(SchedulerRepeatTest, CallsComeAfterTheDelayThenEveryInterval) {
    const RepeatCase& c = GetParam();
    scheduler.schedule(A, "m", note("m"), c.interval, c.repeats, c.delay, false);
    run(200);
    EXPECT_EQ(callsOf("m"), c.expected) << c.what;
    if (c.repeats != kForever) {
        EXPECT_FALSE(scheduler.isScheduled(A, "m")) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerRepeatTest,
    ::testing::Values(RepeatCase{"3 calls, first after the interval", 0.5f, 3, -1, {30, 60, 90}},
                      RepeatCase{"1 call in all", 0.5f, 1, -1, {30}},
                      RepeatCase{"delay before the first call", 0.5f, 3, 0.25f, {15, 45, 75}},
                      RepeatCase{"zero delay: the very next step", 0.5f, 2, 0, {1, 30}},
                      RepeatCase{"zero interval: every step", 0, 4, -1, {1, 2, 3, 4}},
                      RepeatCase{"forever after a long delay", 0.25f, kForever, 2.5f, {150, 165, 180, 195}}));

TEST_F(SchedulerTest, UnscheduleAllCancelsOneShotRepeatingAndUpdate) {
    scheduler.scheduleOnce(A, "once", note("A.once"), 1.0f, false);
    scheduler.schedule(A, "rep", note("A.rep"), 0.25f, kForever, -1, false);
    scheduler.scheduleUpdate(A, 0, note("A.update"), false);
    scheduler.scheduleOnce(B, "once", note("B.once"), 1.0f, false);
    run(20);
    scheduler.unscheduleAll(A);
    EXPECT_FALSE(scheduler.isScheduled(A, "once"));
    EXPECT_FALSE(scheduler.isScheduled(A, "rep"));
    run(120);
    EXPECT_TRUE(callsOf("A.once").empty());
    EXPECT_EQ(callsOf("A.rep"), Steps{15});
    EXPECT_EQ(callsOf("A.update").size(), 20u);
    EXPECT_EQ(callsOf("B.once"), Steps{60});
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, PauseKeepsRemainingTimeAndLeavesOtherTargetsAlone) {
    scheduler.scheduleOnce(A, "once", note("A.once"), 1.0f, false);
    scheduler.schedule(A, "rep", note("A.rep"), 0.5f, kForever, -1, false);
    scheduler.scheduleUpdate(A, 0, note("A.update"), false);
    scheduler.scheduleOnce(B, "once", note("B.once"), 1.0f, false);
    run(15);
    scheduler.pauseTarget(A);
    EXPECT_TRUE(scheduler.isTargetPaused(A));
    EXPECT_FALSE(scheduler.isTargetPaused(B));
    run(15);
    // A timer created for a paused target waits too; its delay counts from the resume.
    scheduler.scheduleOnce(A, "late", note("A.late"), 0.25f, false);
    run(45);  // step 75
    EXPECT_TRUE(callsOf("A.once").empty());
    EXPECT_TRUE(callsOf("A.rep").empty());
    EXPECT_EQ(callsOf("A.update").size(), 15u);
    EXPECT_EQ(callsOf("B.once"), Steps{60});

    scheduler.resumeTarget(A);
    run(60);  // step 135
    // 0.75 s and 0.25 s were left of A's timers when it paused at step 15.
    EXPECT_EQ(callsOf("A.once"), Steps{120});
    EXPECT_EQ(callsOf("A.rep"), (Steps{90, 120}));
    EXPECT_EQ(callsOf("A.late"), Steps{90});
    EXPECT_EQ(callsOf("A.update").size(), 75u);
}

TEST_F(SchedulerTest, CallbackTimeIsRunningTimeSinceTheLastCall) {
    // Game code moves things by the dt its timer gets; a pause must not turn into one big jump.
    std::vector<float> everyStep, halfSecond;
    scheduler.schedule(
        A, "step", [&](float dt) { everyStep.push_back(dt); }, 0, kForever, -1, false);
    scheduler.schedule(
        B, "half", [&](float dt) { halfSecond.push_back(dt); }, 0.5f, kForever, -1, false);
    run(3);
    scheduler.pauseTarget(A);
    scheduler.pauseTarget(B);
    run(60);
    scheduler.resumeTarget(A);
    scheduler.resumeTarget(B);
    run(60);  // step 123: B was paused for 60 steps, so its first call is at step 90 and then at 120
    ASSERT_EQ(everyStep.size(), 63u);
    ASSERT_EQ(halfSecond.size(), 2u);
    for (size_t i = 0; i < everyStep.size(); ++i) EXPECT_NEAR(everyStep[i], kStep, 1e-4) << "call " << i;
    EXPECT_NEAR(halfSecond[0], 0.5f, 1e-4);
    EXPECT_NEAR(halfSecond[1], 0.5f, 1e-4);
}

TEST_F(SchedulerTest, CallbacksThatUnscheduleThemselvesOrOthers) {
    int repCalls = 0;
    scheduler.schedule(
        A, "self",
        [&](float) {
            if (++repCalls == 3) scheduler.unschedule(A, "self");
        },
        0, kForever, -1, false);
    // Both due in step 30; the first (created first) cancels the second before it runs.
    scheduler.scheduleOnce(
        A, "first", [&](float) { scheduler.unschedule(B, "second"); }, 0.5f, false);
    scheduler.scheduleOnce(B, "second", note("second"), 0.5f, false);
    // A one-shot that re-arms itself under its own key, twice.
    int rearms = 0;
    std::function<void(float)> rearm = [&](float) {
        calls["rearm"].push_back(step);
        if (++rearms < 3) scheduler.scheduleOnce(B, "rearm", rearm, 10 * kStep, false);
    };
    scheduler.scheduleOnce(B, "rearm", rearm, 10 * kStep, false);

    run(120);
    EXPECT_EQ(repCalls, 3);
    EXPECT_FALSE(scheduler.isScheduled(A, "self"));
    EXPECT_TRUE(callsOf("second").empty());
    EXPECT_EQ(callsOf("rearm"), (Steps{10, 20, 30}));
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, CallbackThatDestroysAnotherTargetWithATimerDueInTheSameStep) {
    // B's state dies inside A's callback, the way a node dies: it unschedules itself first. B's timer is
    // due in the same step and must not run (ASan reports the read if it does).
    auto bState = std::make_unique<int>(7);
    int seen = 0;
    scheduler.scheduleOnce(
        A, "kill",
        [&](float) {
            scheduler.unscheduleAll(B);
            bState.reset();
        },
        0.5f, false);
    scheduler.scheduleOnce(
        B, "use", [&](float) { seen = *bState; }, 0.5f, false);
    run(60);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(bState, nullptr);
}

TEST_F(SchedulerTest, TimerCreatedInsideACallbackStartsCountingInTheNextStep) {
    scheduler.scheduleOnce(
        A, "parent",
        [&](float) {
            calls["parent"].push_back(step);
            scheduler.scheduleOnce(A, "now", note("now"), 0, false);
            scheduler.scheduleOnce(A, "second", note("second"), 1.0f, false);
            scheduler.schedule(A, "every", note("every"), 0, 3, -1, false);
        },
        5 * kStep, false);
    // Per-frame updates run before timers; a timer created there waits for the next step as well.
    bool made = false;
    scheduler.scheduleUpdate(
        B, 0,
        [&](float) {
            if (step == 3 && !made) {
                made = true;
                scheduler.scheduleOnce(B, "fromUpdate", note("fromUpdate"), 0, false);
            }
        },
        false);
    // Many new timers at once (the timer list grows while it is walked).
    scheduler.scheduleOnce(
        B, "many",
        [&](float) {
            for (int i = 0; i < 200; ++i)
                scheduler.scheduleOnce(B, "m" + std::to_string(i), note("many"), 0, false);
        },
        10 * kStep, false);
    run(100);
    EXPECT_EQ(callsOf("parent"), Steps{5});
    EXPECT_EQ(callsOf("now"), Steps{6});
    EXPECT_EQ(callsOf("second"), Steps{65});
    EXPECT_EQ(callsOf("every"), (Steps{6, 7, 8}));
    EXPECT_EQ(callsOf("fromUpdate"), Steps{4});
    EXPECT_EQ(callsOf("many"), Steps(200, 11));
}

TEST_F(SchedulerTest, AtMostOneCallPerStep) {
    // Intervals shorter than a step still give one call a step, never a burst to catch up.
    scheduler.schedule(A, "fast", note("fast"), 0.005f, kForever, -1, false);
    scheduler.schedule(B, "fast", note("B.fast"), 0.001f, 10, 0.001f, false);
    run(60);
    Steps every(60);
    for (int i = 0; i < 60; ++i) every[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(callsOf("fast"), every);
    EXPECT_EQ(callsOf("B.fast"), (Steps{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

struct DriftCase {
    float interval;
    int steps;
    size_t expectedCalls;
};
void PrintTo(const DriftCase& c, std::ostream* os) {
    *os << "every " << c.interval << " s for " << c.steps << " steps";
}

class SchedulerDriftTest : public SchedulerTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(SchedulerDriftTest, DeadlinesAdvanceByTheIntervalWithoutDrift) {
    const DriftCase& c = GetParam();
    scheduler.schedule(A, "tick", note("tick"), c.interval, kForever, -1, false);
    run(c.steps);
    Steps got = callsOf("tick");
    ASSERT_EQ(got.size(), c.expectedCalls) << "interval " << c.interval;
    // Call k is in the first step whose time reaches k intervals.
    for (size_t k = 1; k <= got.size(); ++k) {
        int want = static_cast<int>(std::ceil(static_cast<double>(k) * c.interval * 60 - 1e-4));
        ASSERT_EQ(got[k - 1], want) << "call " << k << " of interval " << c.interval;
    }
}

// 0.025 s is 1.5 steps: counting from the late step instead of the deadline would give 300 calls, not 400.
INSTANTIATE_TEST_SUITE_P(Table, SchedulerDriftTest,
                         ::testing::Values(DriftCase{0.1f, 6000, 1000}, DriftCase{0.025f, 600, 400},
                                           DriftCase{0.75f, 4500, 100}, DriftCase{0.35f, 2100, 100}));

struct DeadlineCase {
    float delay;
    int step;
};
void PrintTo(const DeadlineCase& c, std::ostream* os) {
    *os << c.delay << " s";
}

class SchedulerDeadlineTest : public SchedulerTest, public ::testing::WithParamInterface<DeadlineCase> {};

TEST_P(SchedulerDeadlineTest, WholeStepDelaysFireOnTheirStep) {
    scheduler.scheduleOnce(A, "m", note("m"), GetParam().delay, false);
    run(GetParam().step + 5);
    EXPECT_EQ(callsOf("m"), Steps{GetParam().step}) << "delay " << GetParam().delay;
}

INSTANTIATE_TEST_SUITE_P(Table, SchedulerDeadlineTest,
                         ::testing::Values(DeadlineCase{kStep, 1}, DeadlineCase{0.5f, 30},
                                           DeadlineCase{1.0f, 60}, DeadlineCase{2.0f, 120},
                                           DeadlineCase{3.0f, 180}, DeadlineCase{10.0f, 600},
                                           DeadlineCase{0.7f, 42}));

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationAndBeforeTimers) {
    std::vector<std::string> order;
    auto log = [&](const char* what) { return [&order, what](float) { order.push_back(what); }; };
    int c = 0, d = 0;
    scheduler.scheduleOnce(A, "timer", log("timer"), 0, false);
    scheduler.scheduleUpdate(A, 1, log("A:1"), false);
    scheduler.scheduleUpdate(B, -1, log("B:-1"), false);
    scheduler.scheduleUpdate(&c, 1, log("C:1"), false);
    scheduler.scheduleUpdate(&d, 0, log("D:0"), false);
    run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"B:-1", "D:0", "A:1", "C:1", "timer"}));
}

}  // namespace
