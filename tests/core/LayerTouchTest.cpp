// Layers as touch handlers in a running director: registration follows entering and leaving the running
// scene, and changes made inside a touch callback count from the next touch event.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "RecordingLayer.h"

namespace {

using cf::TouchMode;
using cftest::EventLog;
using cftest::RecordingLayer;

// Checks when a layer is known to the touch dispatcher and what a change made inside a touch
// callback does to the event being delivered. The layers write name, phase and finger id to a
// shared log, and the tests compare the whole log, so order and missing calls count as well.
// One-by-one layers write the phase in lower case, the others with a capital. Each touch helper
// queues one event and runs the step that delivers it, so successive helpers are separate events.
class LayerTouchTest : public cftest::DirectorFixture {
  protected:
    bool registered(cf::Layer* layer) { return director.getTouchDispatcher().hasDelegate(layer); }
    const cf::Vec2 spot{300, 200};
    // Destroyed before the base class purges the scenes, so a layer must not write to it while it
    // is being torn down.
    EventLog log;
};

TEST_F(LayerTouchTest, RegistersOnEnterAndUnregistersOnExit) {
    cf::Scene* scene = startScene();
    // The reference keeps the layer alive while it has no parent, so it can be added again below.
    cf::RefPtr<RecordingLayer> layer = RecordingLayer::create("L", &log);
    EXPECT_FALSE(registered(layer.get())) << "not in the running scene yet";
    cf::Node* holder = cf::Node::create();
    scene->addChild(holder);
    holder->addChild(layer.get());
    EXPECT_TRUE(registered(layer.get()));
    tap(spot);
    EXPECT_EQ(log, (EventLog{"L:Began:0", "L:Ended:0"}));

    log.clear();
    layer->removeFromParent();
    EXPECT_FALSE(registered(layer.get()));
    tap(spot);
    EXPECT_TRUE(log.empty());

    holder->addChild(layer.get());
    // The layer stays in the scene here, so registration depends on the touch switch as well as on
    // being entered.
    layer->setTouchEnabled(false);
    EXPECT_FALSE(registered(layer.get()));
    tap(spot);
    EXPECT_TRUE(log.empty());
    layer->setTouchEnabled(true);
    tap(spot);
    EXPECT_EQ(log, (EventLog{"L:Began:0", "L:Ended:0"}));
}

TEST_F(LayerTouchTest, LayerOfASceneThatIsNotRunningYetIsNotRegistered) {
    startScene();
    cf::Scene* next = cf::Scene::create();
    RecordingLayer* layer = RecordingLayer::create("next", &log);
    next->addChild(layer);
    // With a scene already running, the replacement waits for the next step; until then the new
    // layer has not been entered.
    director.replaceScene(next);
    EXPECT_FALSE(registered(layer));
    steps(1);
    EXPECT_TRUE(registered(layer));
}

TEST_F(LayerTouchTest, SwitchingTouchesOffInsideACallbackTakesEffectForTheNextEvent) {
    cf::Scene* scene = startScene();
    RecordingLayer* targeted = RecordingLayer::create("T", &log, TouchMode::OneByOne, 0);
    // Without this the targeted layer would claim the touch and the other two would not see it.
    targeted->setSwallowsTouches(false);
    targeted->onBegan = [](RecordingLayer* self) { self->setTouchEnabled(false); };
    RecordingLayer* standard = RecordingLayer::create("S", &log);
    standard->onBegan = [](RecordingLayer* self) { self->setTouchEnabled(false); };
    RecordingLayer* witness = RecordingLayer::create("W", &log, TouchMode::AllAtOnce, 5);
    scene->addChild(targeted);
    scene->addChild(standard);
    scene->addChild(witness);

    down(spot);
    EXPECT_EQ(log, (EventLog{"T:began:0", "S:Began:0", "W:Began:0"})) << "this event still reaches everyone";
    log.clear();
    move(spot + cf::Vec2(5, 0));
    up(spot + cf::Vec2(5, 0));
    // T had claimed the touch, yet it gets no move, end or cancel once it is switched off.
    EXPECT_EQ(log, (EventLog{"W:Moved:0", "W:Ended:0"}));
}

TEST_F(LayerTouchTest, NewPressOfAFingerStillDownCancelsTheOldTouchFirst) {
    cf::Scene* scene = startScene();
    scene->addChild(RecordingLayer::create("T", &log, TouchMode::OneByOne, 0));
    down(spot, 4);
    // One queued event makes two log lines: the old touch is cancelled, then the new one begins.
    down(spot + cf::Vec2(10, 10), 4);  // the frontend lost the lift of finger 4
    up(spot, 4);
    up(spot, 4);  // a lift of a finger that is not down goes nowhere
    EXPECT_EQ(log, (EventLog{"T:began:4", "T:cancelled:4", "T:began:4", "T:ended:4"}));
}

TEST_F(LayerTouchTest, LayerAddedInsideACallbackGetsTouchesFromTheNextEvent) {
    cf::Scene* scene = startScene();
    RecordingLayer* first = RecordingLayer::create("first", &log);
    first->onBegan = [&](RecordingLayer*) { scene->addChild(RecordingLayer::create("added", &log)); };
    scene->addChild(first);
    down(spot);
    EXPECT_EQ(log, (EventLog{"first:Began:0"}));
    up(spot);
    // The added layer sees an end without a beginning, so a handler must not count on having seen
    // the start.
    EXPECT_EQ(log, (EventLog{"first:Began:0", "first:Ended:0", "added:Ended:0"}));
}

TEST_F(LayerTouchTest, LayerThatRemovesItselfInItsCallbackStaysSafe) {
    cf::Scene* scene = startScene();
    RecordingLayer* targeted = RecordingLayer::create("T", &log, TouchMode::OneByOne, 0);
    targeted->setSwallowsTouches(false);
    targeted->onEnded = [](RecordingLayer* self) { self->removeFromParent(); };
    RecordingLayer* standard = RecordingLayer::create("S", &log);
    standard->onBegan = [](RecordingLayer* self) { self->removeFromParent(); };
    scene->addChild(targeted);
    scene->addChild(standard);
    tap(spot);
    tap(spot);  // both are gone (and freed) by now; ASan reports any call into them
    // S left during the press and has no end line; T left during the lift. Both raw pointers are
    // dead from here on, so only the log and the scene are checked.
    EXPECT_EQ(log, (EventLog{"T:began:0", "S:Began:0", "T:ended:0"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
