// The touch dispatcher on its own: handler order, claiming and swallowing, where moves and ends of a claimed
// touch go, and handler changes made in the middle of an event.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/input/Touch.h"
#include "runtime/input/TouchDispatcher.h"

namespace {

using Log = std::vector<std::string>;

/// A handler that logs "name:phase:ids" (targeted phases lower-case, standard ones capitalised).
class Probe : public cf::TouchDelegate {
  public:
    Probe(std::string name, Log* log, bool claims = true)
        : name_(std::move(name)), log_(log), claims_(claims) {}

    // The line is logged before the hook runs, so the log keeps the call even when the hook
    // changes the handler list. The return value is the claim.
    bool touchBegan(cf::Touch* t) override {
        note("began", {t});
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(cf::Touch* t) override { note("moved", {t}); }
    void touchEnded(cf::Touch* t) override { note("ended", {t}); }
    void touchCancelled(cf::Touch* t) override { note("cancelled", {t}); }
    // Standard handlers get the whole set in one call and return nothing, so they cannot claim a
    // touch; claims_ has no effect here.
    void touchesBegan(const cf::TouchSet& ts) override {
        note("Began", ts);
        if (onBegan) onBegan();
    }
    void touchesMoved(const cf::TouchSet& ts) override { note("Moved", ts); }
    void touchesEnded(const cf::TouchSet& ts) override { note("Ended", ts); }
    void touchesCancelled(const cf::TouchSet& ts) override { note("Cancelled", ts); }

    std::function<void()> onBegan;

  private:
    void note(const char* phase, const cf::TouchSet& ts) {
        std::string line = name_ + ":" + phase + ":";
        // One call gives one line whatever the number of touches: a set of touches 1 and 2 ends in
        // "1,2", while two separate calls would give two lines.
        for (size_t i = 0; i < ts.size(); ++i) line += (i ? "," : "") + std::to_string(ts[i]->getID());
        log_->push_back(line);
    }
    std::string name_;
    Log* log_;
    bool claims_;
};

class TouchDispatchTest : public ::testing::Test {
  protected:
    // The fixture owns the probe and the test gets a plain pointer, which stays valid when probes_
    // grows because only the unique_ptr moves. That pointer is also the key for removeDelegate and
    // hasDelegate.
    Probe* probe(const std::string& name, bool claims = true) {
        probes_.push_back(std::make_unique<Probe>(name, &log, claims));
        return probes_.back().get();
    }
    cf::TouchDispatcher dispatcher;
    // All probes write to this one log, so the order of its lines is the order of calls across
    // handlers. It is declared before probes_ and so outlives them.
    Log log;
    // In both touches the last y is 768 minus the first one: 10 gives 758 and 20 gives 748.
    cf::Touch one{1, {10, 10}, {10, 758}};
    cf::Touch two{2, {20, 20}, {20, 748}};

  private:
    std::vector<std::unique_ptr<Probe>> probes_;
};

TEST_F(TouchDispatchTest, TargetedBeforeStandardEachByPriorityThenRegistration) {
    dispatcher.addStandardDelegate(probe("S1"), 0);
    // The targeted probes refuse the touch. With swallowing on, a claim by T2 would end the
    // delivery there and leave the rest of the order unseen.
    dispatcher.addTargetedDelegate(probe("T1", false), 5, true);
    dispatcher.addTargetedDelegate(probe("T2", false), -5, true);
    dispatcher.addStandardDelegate(probe("S0"), -1);
    dispatcher.addTargetedDelegate(probe("T3", false), 5, true);
    dispatcher.addStandardDelegate(probe("S2"), 0);
    dispatcher.addStandardDelegate(probe("S3"), -300);  // standard comes after every targeted handler
    dispatcher.touchesBegan({&one});
    // T2 at -5 goes first, then T1 and T3, which tie at 5 and keep their order of registration.
    // The standard group then starts afresh with S3 at -300, S0 at -1, and the tie of S1 and S2 at
    // 0.
    EXPECT_EQ(log, (Log{"T2:began:1", "T1:began:1", "T3:began:1", "S3:Began:1", "S0:Began:1", "S1:Began:1",
                        "S2:Began:1"}));
}

// One row of the table: what "first" answers, the swallow flag it is registered with, and the full
// log of one press.
struct ClaimCase {
    bool claims;
    bool swallows;
    Log expected;
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of ClaimCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << "claims " << c.claims << ", swallows " << c.swallows;
}

class ClaimTest : public TouchDispatchTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, OnlyAClaimThatSwallowsHidesTheTouchFromLaterHandlers) {
    const ClaimCase& c = GetParam();
    dispatcher.addTargetedDelegate(probe("first", c.claims), 0, c.swallows);
    // "second" refuses, so its own swallow flag cannot hide the touch from "layer"; whatever is
    // missing from the log is due to "first".
    dispatcher.addTargetedDelegate(probe("second", false), 1, true);
    dispatcher.addStandardDelegate(probe("layer"), -10);
    dispatcher.touchesBegan({&one});
    EXPECT_EQ(log, c.expected) << "claims " << c.claims << ", swallows " << c.swallows;
}

// Only the row with both flags set stops at "first". The other three share one log, so neither a
// claim nor the flag is enough alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ClaimTest,
    ::testing::Values(ClaimCase{true, true, {"first:began:1"}},
                      ClaimCase{true, false, {"first:began:1", "second:began:1", "layer:Began:1"}},
                      ClaimCase{false, true, {"first:began:1", "second:began:1", "layer:Began:1"}},
                      ClaimCase{false, false, {"first:began:1", "second:began:1", "layer:Began:1"}}));

TEST_F(TouchDispatchTest, MovesAndEndsOfAClaimedTouchReachOnlyItsClaimers) {
    // Claims only touch 1.
    struct OnlyOne : Probe {
        using Probe::Probe;
        // The base call comes first, so a refused touch is logged as well: touch 2 shows up as
        // "picky:began:2" although the answer is false.
        bool touchBegan(cf::Touch* t) override { return Probe::touchBegan(t) && t->getID() == 1; }
    };
    OnlyOne picky("picky", &log);
    dispatcher.addTargetedDelegate(&picky, 0, true);
    dispatcher.addTargetedDelegate(probe("late"), 5, false);  // claims what is left, does not swallow
    dispatcher.addTargetedDelegate(probe("never", false), 6, true);
    dispatcher.addStandardDelegate(probe("layer"), 0);

    dispatcher.touchesBegan({&one, &two});
    // Touch 1 is claimed and swallowed by "picky" and goes no further. Touch 2 is refused there
    // and claimed by "late" without swallowing, so "never" and "layer" still see it.
    EXPECT_EQ(log, (Log{"picky:began:1", "picky:began:2", "late:began:2", "never:began:2", "layer:Began:2"}));
    log.clear();
    dispatcher.touchesMoved({&one, &two});
    // "layer" gets no move of touch 1, so the swallowing at the press holds for as long as the
    // claim does. "never" refused touch 2 and hears no more of it.
    EXPECT_EQ(log, (Log{"picky:moved:1", "late:moved:2", "layer:Moved:2"}));
    log.clear();
    dispatcher.touchesEnded({&one});
    dispatcher.touchesCancelled({&two});
    EXPECT_EQ(log, (Log{"picky:ended:1", "late:cancelled:2", "layer:Cancelled:2"}));
    log.clear();
    // The claims are over: a stray move of the same touches reaches only the standard handler.
    dispatcher.touchesMoved({&one, &two});
    // With the claims gone nothing is held back from "layer", touch 1 included, and both ids
    // arrive in one call.
    EXPECT_EQ(log, (Log{"layer:Moved:1,2"}));
}

TEST_F(TouchDispatchTest, HandlersAddedOrRemovedDuringAnEventCountFromTheNextEvent) {
    Probe* early = probe("early");
    Probe* self = probe("self", false);
    Probe* layer = probe("layer");
    Probe* other = probe("other");
    // The hook makes three changes from inside the first delivery: it removes the running handler,
    // removes one whose turn is still to come, and adds one that would have come first.
    self->onBegan = [&] {
        dispatcher.removeDelegate(self);
        dispatcher.removeDelegate(other);
        dispatcher.addTargetedDelegate(early, -100, true);
    };
    dispatcher.addTargetedDelegate(self, 0, true);
    dispatcher.addStandardDelegate(layer, 0);
    dispatcher.addStandardDelegate(other, 1);
    dispatcher.touchesBegan({&one});
    // "other" is still called although it has been removed, and "early" is not called although it
    // is registered by now.
    EXPECT_EQ(log, (Log{"self:began:1", "layer:Began:1", "other:Began:1"}));
    EXPECT_FALSE(dispatcher.hasDelegate(self));
    EXPECT_TRUE(dispatcher.hasDelegate(early));
    log.clear();
    dispatcher.touchesBegan({&two});
    // "early" claims and swallows touch 2, which is why "layer", still registered, has no line
    // here.
    EXPECT_EQ(log, (Log{"early:began:2"}));
}

TEST_F(TouchDispatchTest, RemovedAndAddedAgainInOneEventTakesTheNewPriority) {
    // What Layer::setTouchPriority does when a touch callback changes it: remove, then add anew.
    Probe* mover = probe("mover", false);
    Probe* fixed = probe("fixed", false);
    mover->onBegan = [&] {
        mover->onBegan = nullptr;
        dispatcher.removeDelegate(mover);
        dispatcher.addTargetedDelegate(mover, -50, true);
    };
    // At first "fixed" at -10 comes before "mover" at 0. Moving to -50 must turn this round, so
    // the second press tells the new priority from the old one.
    dispatcher.addTargetedDelegate(fixed, -10, true);
    dispatcher.addTargetedDelegate(mover, 0, true);
    dispatcher.touchesBegan({&one});
    log.clear();
    dispatcher.touchesBegan({&two});
    EXPECT_EQ(log, (Log{"mover:began:2", "fixed:began:2"}));
}

TEST_F(TouchDispatchTest, DestroyedDelegateGetsNoFurtherCallInTheSameEvent) {
    auto victim = std::make_unique<Probe>("victim", &log);
    Probe* killer = probe("killer", false);
    killer->onBegan = [&] {
        // The dispatcher is told while the object still exists. Unlike removeDelegate, whose
        // effect waits for the next event, this has to work at once, because "victim" is next in
        // line for the same touch.
        dispatcher.delegateDestroyed(victim.get());
        victim.reset();  // ASan reports any later call into it
    };
    dispatcher.addTargetedDelegate(killer, 0, true);
    dispatcher.addTargetedDelegate(victim.get(), 1, true);
    dispatcher.addStandardDelegate(probe("layer"), 0);
    dispatcher.touchesBegan({&one});
    EXPECT_EQ(log, (Log{"killer:began:1", "layer:Began:1"}));
}

TEST_F(TouchDispatchTest, NothingIsDeliveredWhileDispatchIsOff) {
    dispatcher.addTargetedDelegate(probe("T"), 0, true);
    dispatcher.addStandardDelegate(probe("S"), 0);
    dispatcher.setDispatchEvents(false);
    dispatcher.touchesBegan({&one});
    dispatcher.touchesEnded({&one});
    EXPECT_TRUE(log.empty());
    dispatcher.setDispatchEvents(true);
    // A second touch is used, so nothing depends on the undelivered press of the first. "S" stays
    // silent because "T" claims and swallows.
    dispatcher.touchesBegan({&two});
    EXPECT_EQ(log, (Log{"T:began:2"}));
}

}  // namespace
