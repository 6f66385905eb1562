// The action manager: nodes that are not running yet, pause and resume, stopping and removing from inside
// callbacks, actions added while stepping, and who keeps what alive.
#include <vector>

#include "tests/action/ActionTestSupport.h"

namespace cf::test {
namespace {

TEST_F(ActionTest, ActionsOnANodeNotInTheSceneWaitUntilItEnters) {
    Node* n = CountedNode::create(&alive_);
    int calls = 0;
    n->runAction(MoveBy::create(0.5f, {30, 0}));
    n->runAction(CallFunc::create([&] { ++calls; }));
    EXPECT_TRUE(actions().isTargetPaused(n));
    steps(40);  // the pool has let go of the node; the manager keeps it
    ASSERT_EQ(alive_, 1);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(calls, 0);

    scene_->addChild(n);
    EXPECT_FALSE(actions().isTargetPaused(n));
    steps(1);
    EXPECT_EQ(calls, 1);
    steps(14);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    steps(15);
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(ActionTest, PausingOneNodeHoldsOnlyItsActions) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(MoveBy::create(0.5f, {30, 0}));
    b->runAction(MoveBy::create(0.5f, {30, 0}));
    steps(10);
    a->pauseSchedulerAndActions();
    a->runAction(FadeTo::create(0.1f, 0));  // added while paused: waits too
    steps(20);
    EXPECT_NEAR(a->getPositionX(), 20, 1e-3);
    EXPECT_EQ(a->getOpacity(), 255);
    EXPECT_EQ(b->getPositionX(), 40);
    a->resumeSchedulerAndActions();
    steps(19);
    EXPECT_LT(a->getPositionX(), 40);
    steps(1);
    EXPECT_EQ(a->getPositionX(), 40);
    EXPECT_EQ(a->getOpacity(), 0);
}

// A paused node in the scene keeps its pause whether it had actions or had them all stopped, as its timers
// do; a node that leaves the scene with cleanup forgets it.
TEST_F(ActionTest, APausedNodeHoldsTheActionsItRunsNext) {
    for (bool hadActions : {false, true}) {
        SCOPED_TRACE(hadActions ? "actions stopped while paused" : "no actions when paused");
        Node* n = addNode();
        if (hadActions) n->runAction(MoveBy::create(1.0f, {100, 0}));
        n->pauseSchedulerAndActions();
        if (hadActions) n->stopAllActions();
        n->runAction(MoveBy::create(0.1f, {5, 0}));
        steps(10);
        EXPECT_EQ(n->getPositionX(), 10);
        n->resumeSchedulerAndActions();
        steps(6);
        EXPECT_EQ(n->getPositionX(), 15);
    }
    Node* n = addNode();
    n->pauseSchedulerAndActions();
    n->retain();
    n->removeFromParent();
    scene_->addChild(n);  // entering resumes it anyway
    n->release();
    n->runAction(MoveBy::create(0.1f, {5, 0}));
    steps(6);
    EXPECT_EQ(n->getPositionX(), 15);
}

// What a callback may do to the actions around it. Node `n` runs, in this order: the sequence holding the
// callback, then a probe; node `other` runs a move. Nothing may crash, every started action is stopped once,
// and nothing stopped steps again.
TEST_F(ActionTest, CallbacksMayStopActionsAroundThem) {
    const struct {
        const char* name;
        std::function<void(Node* n, Node* other, Action* sequence, Action* probe)> inCallback;
        bool restOfSequenceRuns;
        bool probeRuns;
        bool otherMoves;
    } cases[] = {
        {"stop all of its node", [](Node* n, Node*, Action*, Action*) { n->stopAllActions(); }, false, false,
         true},
        {"stop its own sequence", [](Node* n, Node*, Action* s, Action*) { n->stopAction(s); }, false, true,
         true},
        {"stop its sequence by tag", [](Node* n, Node*, Action*, Action*) { n->stopActionByTag(7); }, false,
         true, true},
        {"stop the probe that steps next", [](Node* n, Node*, Action*, Action* p) { n->stopAction(p); }, true,
         false, true},
        {"stop another node", [](Node*, Node* o, Action*, Action*) { o->stopAllActions(); }, true, true,
         false},
        {"stop everything",
         [](Node*, Node*, Action*, Action*) { Director::current()->getActionManager().removeAllActions(); },
         false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        Node* other = addNode();
        ProbeLog& probeLog = newLog();
        ProbeLog& tailLog = newLog();
        bool called = false;
        Action* sequence = nullptr;
        Action* probe = Probe::create(1.0f, &probeLog);
        sequence = Sequence::create(CallFunc::create([&] {
                                        if (called) return;
                                        called = true;
                                        c.inCallback(n, other, sequence, probe);
                                    }),
                                    Probe::create(1.0f, &tailLog));
        sequence->setTag(7);
        n->runAction(sequence);
        n->runAction(probe);
        other->runAction(MoveBy::create(1.0f, {60, 0}));
        steps(2);
        EXPECT_TRUE(called);
        EXPECT_EQ(tailLog.updates > 0, c.restOfSequenceRuns);
        EXPECT_EQ(probeLog.updates > 0, c.probeRuns);
        EXPECT_EQ(other->getPositionX() > 10, c.otherMoves);
        steps(60);
        for (const ProbeLog* log : {&probeLog, &tailLog}) EXPECT_EQ(log->starts, log->stops);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, ACallbackMayRestartItsOwnSequence) {
    Node* n = addNode();
    int calls = 0;
    Action* sequence = nullptr;
    sequence = Sequence::create(CallFunc::create([&] {
                                    if (++calls == 1) {
                                        n->stopAction(sequence);
                                        n->runAction(sequence);
                                    }
                                }),
                                MoveBy::create(0.1f, {5, 0}));
    n->runAction(sequence);
    steps(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getPositionX(), 10);  // the first run ended inside its callback
    steps(1);
    EXPECT_EQ(calls, 2);  // the second run starts in the next step
    steps(6);
    EXPECT_EQ(n->getPositionX(), 15);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ATargetRemovedInsideItsOwnCallbackIsFreedAfterTheStep) {
    auto* n = CountedNode::create(&alive_);
    scene_->addChild(n);
    ProbeLog& probe = newLog();
    int after = 0;
    n->runAction(Sequence::create(CallFuncN::create([](Node* self) { self->removeFromParent(); }),
                                  MoveBy::create(0.1f, {5, 0}), CallFunc::create([&] { ++after; })));
    n->runAction(Probe::create(1.0f, &probe));
    steps(1);
    EXPECT_EQ(alive_, 0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.stops, 1);
    EXPECT_EQ(probe.updates, 0);  // it came after the removal in the same step
    steps(10);
}

TEST_F(ActionTest, AParentRemovingAChildWithActionsFromACallbackIsSafe) {
    Node* parent = addNode();
    auto* child = CountedNode::create(&alive_);
    parent->addChild(child);
    // The parent's callback runs first (its entry is older) and removes the child, whose actions then
    // must not step.
    parent->runAction(CallFunc::create([child] { child->removeFromParent(); }));
    child->runAction(MoveBy::create(1.0f, {50, 0}));
    steps(1);
    EXPECT_EQ(alive_, 0);
}

TEST_F(ActionTest, ReplacingTheSceneFromACallbackStopsTheOldScenesActions) {
    auto* n = CountedNode::create(&alive_);
    scene_->addChild(n);
    ProbeLog& probe = newLog();
    n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    n->runAction(Probe::create(5.0f, &probe));
    n->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([] { Director::current()->replaceScene(Scene::create()); }),
        MoveBy::create(1.0f, {10, 0})));
    scene_ = nullptr;  // goes with the replacement
    steps(30);
    EXPECT_EQ(alive_, 0);
    EXPECT_EQ(probe.stops, 1);
    steps(5);
    EXPECT_EQ(probe.updates, 30);
}

TEST_F(ActionTest, ANodeHeldOnlyByTheManagerMayStopItselfInACallback) {
    auto* n = CountedNode::create(&alive_);
    n->runAction(CallFuncN::create([](Node* self) { self->stopAllActions(); }));
    n->runAction(MoveBy::create(1.0f, {1, 0}));
    n->resumeSchedulerAndActions();  // let it run although it is not in a scene
    steps(1);
    EXPECT_EQ(alive_, 0);
}

TEST_F(ActionTest, ActionsAddedWhileSteppingStartInTheNextStep) {
    Node* a = addNode();
    Node* b = addNode();  // has an action already: its entry comes after a's
    Node* c = addNode();  // has none yet
    b->runAction(DelayTime::create(10));
    std::vector<uint64_t> marks;
    a->runAction(CallFunc::create([&] {
        b->runAction(MoveBy::create(0.5f, {30, 0}));
        c->runAction(MoveBy::create(0.5f, {30, 0}));
        a->runAction(CallFunc::create([&] { marks.push_back(frame()); }));
    }));
    steps(1);
    EXPECT_EQ(b->getPositionX(), 10);
    EXPECT_EQ(c->getPositionX(), 10);
    EXPECT_TRUE(marks.empty());
    steps(1);
    EXPECT_EQ(marks, std::vector<uint64_t>{2});
    steps(29);
    EXPECT_EQ(b->getPositionX(), 40);
    EXPECT_EQ(c->getPositionX(), 40);
}

TEST_F(ActionTest, TagsFindAndStopTheFirstMatchingAction) {
    Node* n = addNode();
    Action* first = n->runAction(DelayTime::create(1));
    Action* second = n->runAction(DelayTime::create(1));
    first->setTag(3);
    second->setTag(3);
    EXPECT_EQ(n->getActionByTag(3), first);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopActionByTag(3);
    EXPECT_EQ(n->getActionByTag(3), second);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopActionByTag(4);  // no such action: nothing happens
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RunningAnActionThatIsAlreadyRunningIsRefused) {
    Node* a = addNode();
    Node* b = addNode();
    RefPtr<Action> move = a->runAction(MoveBy::create(0.5f, {10, 0}));
    b->runAction(move.get());
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    steps(30);
    EXPECT_EQ(a->getPositionX(), 20);
    // Once finished it may run again, on any node.
    b->runAction(move.get());
    steps(30);
    EXPECT_EQ(b->getPositionX(), 20);
}

TEST_F(ActionTest, CallFuncOnAMemberKeepsItsObjectAlive) {
    struct Owner : public CountedNode {
        Owner(int* alive, int* fired) : CountedNode(alive), fired_(fired) {}
        void fire() { ++*fired_; }
        int* fired_;
    };
    int fired = 0;
    auto* owner = makeAutoreleased<Owner>(&alive_, &fired);
    Node* n = addNode();
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(owner, &Owner::fire)));
    steps(5);  // the pool has let go of the owner; the action keeps it
    EXPECT_EQ(alive_, 1);
    EXPECT_EQ(fired, 0);
    steps(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(alive_, 0);  // the finished action has gone, and the owner with it
}

TEST(ActionManagerLifetime, DestroyingTheDirectorReleasesNodesOnlyItsManagerHolds) {
    int alive = 0;
    ProbeLog log;
    {
        Director director;
        Node* n = CountedNode::create(&alive);
        n->runAction(RepeatForever::create(Probe::create(1.0f, &log)));
        AutoreleasePool::drain();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(log.stops, 0);  // no stop hooks while the director goes away
}

}  // namespace
}  // namespace cf::test

namespace cf::test {
namespace {

// Many targets coming and going (the manager drops forgotten entries in batches): every node still ends
// exactly where its own last action puts it.
TEST_F(ActionTest, ManyTargetsStoppedAndRestartedKeepTheirOwnActions) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 60; ++i) {
        nodes.push_back(addNode());
        nodes.back()->runAction(MoveBy::create(1.0f, {100, 0}));
    }
    // Each step a callback stops the actions of one more node and gives it a short move instead; every
    // third of them leaves the scene altogether.
    int next = 0;
    Node* driver = addNode();
    driver->runAction(Repeat::create(Sequence::create(CallFunc::create([&] {
                                                          Node* n = nodes[static_cast<size_t>(next++)];
                                                          n->stopAllActions();
                                                          n->runAction(MoveBy::create(0.05f, {0, 1}));
                                                          if (next % 3 == 0) n->removeFromParent();
                                                      }),
                                                      DelayTime::create(kStep)),
                                     30));
    steps(90);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        Node* n = nodes[static_cast<size_t>(i)];
        if (i < 30 && (i + 1) % 3 == 0) continue;  // removed: freed with the pool
        EXPECT_NEAR(n->getPositionX(), i < 30 ? 10 + 100.0f * (i + 1) / 60 : 110, 2);
        EXPECT_EQ(n->getPositionY(), i < 30 ? 21 : 20);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

}  // namespace
}  // namespace cf::test
