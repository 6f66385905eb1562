// Timers through nodes: methods as keys, timers set up before the node runs, leaving and re-entering the
// scene, and pausing one node.
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"
#include "runtime/scene/Node.h"

namespace {

using cftest::DirectorFixture;
using Steps = std::vector<int>;

/// A node whose methods note the step they run in.
class Ticker : public cf::Node {
  public:
    // The node keeps the pointer without owning it, so the counter must outlive every ticker that
    // may still be called.
    static Ticker* create(const int* frame) {
        auto* t = new Ticker();
        t->frame_ = frame;
        t->init();
        t->autorelease();
        return t;
    }
    // The step number is read when the timer fires, so the list shows exactly which steps ran it.
    void tick(float) { ticks.push_back(*frame_); }
    void tock() { tocks.push_back(*frame_); }
    void update(float) override { ++updates; }

    Steps ticks, tocks;
    int updates = 0;

  private:
    const int* frame_ = nullptr;
};

class NodeTimerTest : public DirectorFixture {
  protected:
    NodeTimerTest() {
        // The hook copies the step number into the counter that all tickers share. It has to run
        // before the timers of that step, or they would note the previous number.
        director.addStepHook([this] { now = frame(); });
    }
    Ticker* addTicker(cf::Node* parent) {
        Ticker* t = Ticker::create(&now);
        parent->addChild(t);
        return t;
    }
    int now = 0;  // the step being run, for the tickers
};

TEST_F(NodeTimerTest, EachMethodOfEachNodeHasItsOwnPendingTimer) {
    cf::Scene* scene = startScene();
    Ticker* a = addTicker(scene);
    Ticker* b = addTicker(scene);
    // At 60 steps a second, 0.5 s falls on step 30. Had the second request replaced this one, the
    // tick would come at step 6.
    a->scheduleOnce(&Ticker::tick, 0.5f);
    a->scheduleOnce(&Ticker::tick, 0.1f);  // pending: dropped
    a->scheduleOnce(&Ticker::tock, 0.25f);
    b->scheduleOnce(&Ticker::tick, 1.0f);
    EXPECT_TRUE(a->isScheduled(&Ticker::tick));
    EXPECT_TRUE(a->isScheduled(&Ticker::tock));
    steps(90);
    EXPECT_EQ(a->ticks, Steps{30});
    EXPECT_EQ(a->tocks, Steps{15});
    EXPECT_EQ(b->ticks, Steps{60});
    EXPECT_FALSE(a->isScheduled(&Ticker::tick));
}

TEST_F(NodeTimerTest, TimerSetUpBeforeTheSceneRunsCountsFromEntering) {
    // Built the way screens are: the scene's children schedule in their set-up, then the scene runs.
    cf::RefPtr<cf::Scene> scene = cf::Scene::create();  // held across the steps before it runs
    Ticker* t = addTicker(scene.get());
    t->scheduleOnce(&Ticker::tick, 2.0f);
    // The last argument limits the timer to two calls, at 10 + 30 and 10 + 60. The run goes on to
    // step 140, so a third call at step 100 would show.
    t->schedule(&Ticker::tock, 0.5f, 2);
    t->scheduleUpdate();
    steps(10);  // nothing runs yet
    EXPECT_EQ(t->updates, 0);
    director.runWithScene(scene.get());
    steps(130);
    EXPECT_EQ(t->ticks, Steps{130});
    EXPECT_EQ(t->tocks, (Steps{40, 70}));
    EXPECT_EQ(t->updates, 130);
}

TEST_F(NodeTimerTest, TwoSecondTimerOfARunningNodeFiresOnStep120) {
    cf::Scene* scene = startScene();
    Ticker* t = addTicker(scene);
    t->scheduleOnce(&Ticker::tick, 2.0f);
    // The five spare steps let a late firing appear as a wrong step number instead of an empty
    // list.
    steps(125);
    EXPECT_EQ(t->ticks, Steps{120});
}

TEST_F(NodeTimerTest, RemovedWithoutCleanupKeepsRemainingTimeWithCleanupLosesTimers) {
    cf::Scene* scene = startScene();
    // These references keep both nodes alive while they have no parent.
    cf::RefPtr<Ticker> kept = addTicker(scene);
    cf::RefPtr<Ticker> cleaned = addTicker(scene);
    kept->scheduleOnce(&Ticker::tick, 1.0f);
    cleaned->scheduleOnce(&Ticker::tick, 1.0f);
    cleaned->schedule(&Ticker::tock, 0.25f);
    steps(30);
    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParent();
    EXPECT_FALSE(cleaned->isScheduled(&Ticker::tick));
    steps(60);
    EXPECT_TRUE(kept->ticks.empty()) << "a node out of the scene is paused";
    scene->addChild(kept.get());
    scene->addChild(cleaned.get());
    // The kept node resumes after step 90 with 30 steps left, hence 120. The cleaned one is back
    // in the scene too, but its timers are gone for good.
    steps(60);
    EXPECT_EQ(kept->ticks, Steps{120}) << "0.5 s were left when it left at step 30";
    EXPECT_TRUE(cleaned->ticks.empty());
    EXPECT_EQ(cleaned->tocks, (Steps{15, 30}));
}

TEST_F(NodeTimerTest, PausingANodeLeavesItsChildrenAndSiblingsRunning) {
    cf::Scene* scene = startScene();
    Ticker* parent = addTicker(scene);
    Ticker* child = addTicker(parent);
    Ticker* sibling = addTicker(scene);
    for (Ticker* t : {parent, child, sibling}) {
        t->schedule(&Ticker::tick, 0.5f);
        t->scheduleUpdate();
    }
    steps(15);
    // The pause comes halfway through the 30-step interval, and the elapsed half is kept: after
    // resuming at step 60, the tick is due at 75, not 90.
    parent->pauseSchedulerAndActions();
    steps(45);
    EXPECT_TRUE(parent->ticks.empty());
    EXPECT_EQ(parent->updates, 15);
    EXPECT_EQ(child->ticks, (Steps{30, 60}));
    EXPECT_EQ(sibling->ticks, (Steps{30, 60}));
    EXPECT_EQ(child->updates, 60);
    parent->resumeSchedulerAndActions();
    steps(15);
    EXPECT_EQ(parent->ticks, Steps{75}) << "15 steps were left when it paused";
    EXPECT_EQ(parent->updates, 30);
}

}  // namespace
