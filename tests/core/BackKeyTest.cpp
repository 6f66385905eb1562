// The device back key: it reaches every layer of the running scene that enabled it, wherever the layer sits
// in the tree, and handlers may tear the scene down while it is delivered.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "RecordingLayer.h"

namespace {

using cftest::EventLog;
using cftest::RecordingLayer;

class BackKeyTest : public cftest::DirectorFixture {
  protected:
    RecordingLayer* layer(const char* name, bool backKey) {
        RecordingLayer* l = RecordingLayer::create(name, &log);
        l->setBackKeyEnabled(backKey);
        return l;
    }
    EventLog log;
};

TEST_F(BackKeyTest, ReachesEveryEnabledLayerOfTheRunningScene) {
    cf::Scene* scene = startScene();
    RecordingLayer* top = layer("top", true);
    RecordingLayer* off = layer("off", false);
    RecordingLayer* nested = layer("nested", true);
    RecordingLayer* noTouch = layer("noTouch", true);
    noTouch->setTouchEnabled(false);  // the back key does not depend on touches
    cf::Node* plain = cf::Node::create();
    scene->addChild(top);
    scene->addChild(off);
    top->addChild(plain);
    plain->addChild(nested);
    off->addChild(noTouch);
    cf::RefPtr<RecordingLayer> removed = layer("removed", true);
    scene->addChild(removed.get());
    removed->removeFromParent();
    // A layer of a scene that is not running.
    cf::Scene* other = cf::Scene::create();
    RecordingLayer* elsewhere = layer("elsewhere", true);
    other->addChild(elsewhere);
    cf::RefPtr<cf::Scene> keepOther = other;

    director.queueBackKey();
    EXPECT_EQ(top->backKeys, 0) << "queued keys arrive with the next step";
    steps(1);
    EXPECT_EQ(top->backKeys, 1);
    EXPECT_EQ(nested->backKeys, 1);
    EXPECT_EQ(noTouch->backKeys, 1);
    EXPECT_EQ(off->backKeys, 0);
    EXPECT_EQ(removed->backKeys, 0);
    EXPECT_EQ(elsewhere->backKeys, 0);

    off->setBackKeyEnabled(true);
    top->setBackKeyEnabled(false);
    backKey();
    backKey();
    EXPECT_EQ(top->backKeys, 1);
    EXPECT_EQ(off->backKeys, 2);
    EXPECT_EQ(nested->backKeys, 3);
}

TEST_F(BackKeyTest, HandlersMayRemoveLayersOrReplaceTheScene) {
    cf::Scene* scene = startScene();
    RecordingLayer* first = layer("first", true);
    RecordingLayer* second = layer("second", true);
    RecordingLayer* third = layer("third", true);
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(third);
    auto tearDown = [this, scene](RecordingLayer* self) {
        self->removeFromParent();
        scene->removeAllChildren();
        director.replaceScene(cf::Scene::create());
    };
    first->onBack = tearDown;
    second->onBack = tearDown;
    third->onBack = tearDown;
    backKey();
    // Whichever handler ran first removed the others: exactly one got the key, and nothing was freed early.
    EXPECT_EQ(log.size(), 1u);
    steps(2);
    backKey();
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
