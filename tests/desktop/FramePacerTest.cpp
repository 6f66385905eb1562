#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frontends/desktop/FramePacer.h"

namespace cf {
namespace {

// Runs `seconds` of frames at `hz` and returns the steps paid out.
long stepsAt(double hz, double seconds) {
    FramePacer p;
    long steps = 0;
    long frames = std::lround(seconds * hz);
    for (long i = 0; i < frames; ++i) {
        int n = p.advance(1.0 / hz);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, FramePacer::kMaxStepsPerFrame);
        steps += n;
    }
    return steps;
}

TEST(FramePacer, GameSpeedDoesNotDependOnTheRefreshRate) {
    struct Rate {
        double hz;
    };
    for (Rate r : {Rate{60}, Rate{120}, Rate{144}, Rate{75}, Rate{30}, Rate{59.94}}) {
        // Ten seconds of play are 600 steps on every screen (within the step still accumulating).
        long steps = stepsAt(r.hz, 10.0);
        EXPECT_NEAR(static_cast<double>(steps), 10.0 * 60.0 * (std::lround(10.0 * r.hz) / (10.0 * r.hz)), 1.0)
            << r.hz << " Hz";
    }
    // At exactly 60 Hz every frame runs exactly one step (no drift from rounding).
    FramePacer p;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p.advance(1.0 / 60.0), 1) << "frame " << i;
}

TEST(FramePacer, CatchUpAfterAStallIsCapped) {
    FramePacer p;
    EXPECT_EQ(p.advance(1.0), FramePacer::kMaxStepsPerFrame);
    // The debt beyond the cap is gone: the next ordinary frame runs one step, not another five.
    EXPECT_EQ(p.advance(1.0 / 60.0), 1);
    // A short hitch of three steps is caught up in full.
    EXPECT_EQ(p.advance(3.0 / 60.0), 3);
}

TEST(FramePacer, IgnoresBadClockReadingsAndReportsTheWait) {
    FramePacer p;
    EXPECT_EQ(p.advance(-1.0), 0);
    EXPECT_EQ(p.advance(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(p.advance(std::numeric_limits<double>::infinity()), 0);
    EXPECT_DOUBLE_EQ(p.untilNextStep(), FramePacer::kStep);
    EXPECT_EQ(p.advance(0.01), 0);
    EXPECT_NEAR(p.untilNextStep(), FramePacer::kStep - 0.01, 1e-12);
    p.reset();
    EXPECT_DOUBLE_EQ(p.accumulated(), 0.0);
}

}  // namespace
}  // namespace cf
