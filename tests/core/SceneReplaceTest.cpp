// Scene replacement in the director: the last request of a step wins, the outgoing scene stops, leaves and
// is released, and a fade keeps both scenes running with input off until it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "RecordingLayer.h"
#include "RecordingRenderer.h"

namespace {

using cftest::EventLog;
using cftest::RecordingLayer;

/// A scene that logs "name:enter@frame", "name:exit@frame" and "name:dtor@frame", and counts the steps its
/// per-step timer ran.
class LifeScene : public cf::Scene {
  public:
    static LifeScene* create(const std::string& name, EventLog* log) {
        auto* s = new LifeScene();
        s->name_ = name;
        s->log_ = log;
        s->init();
        s->scheduleKey(
            "tick", [s](float) { ++s->ticks; }, 0);
        s->autorelease();
        return s;
    }
    ~LifeScene() override { note("dtor"); }
    void onEnter() override {
        note("enter");
        cf::Scene::onEnter();
    }
    void onExit() override {
        note("exit");
        cf::Scene::onExit();
    }
    int ticks = 0;

  private:
    void note(const char* what) {
        int frame = cf::Director::current() ? static_cast<int>(cf::Director::current()->getFrameCount()) : -1;
        log_->push_back(name_ + ":" + what + "@" + std::to_string(frame));
    }
    std::string name_;
    EventLog* log_ = nullptr;
};

class SceneReplaceTest : public cftest::DirectorFixture {
  protected:
    // The scenes write into `log` as they leave and die: end them while it still exists.
    ~SceneReplaceTest() override {
        director.purgeScenes();
        cf::AutoreleasePool::drain();
    }
    LifeScene* make(const std::string& name) { return LifeScene::create(name, &log); }
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    bool loggedAny(const std::string& prefix) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    std::string at(const char* what, int frame) const {
        return std::string(what) + "@" + std::to_string(frame);
    }

    EventLog log;
    EventLog touches;
};

TEST_F(SceneReplaceTest, LastRequestOfAStepWins) {
    LifeScene* a = make("A");
    director.runWithScene(a);
    std::vector<std::pair<cf::Scene*, float>> observed;
    director.setSceneObserver([&](cf::Scene* s, float fade) { observed.emplace_back(s, fade); });
    steps(3);
    // Two requests from outside the step and one from a timer inside it: the timer's is the last.
    director.replaceScene(make("B"), 1.0f);
    director.replaceScene(make("C"));
    LifeScene* d = nullptr;
    a->scheduleOnceKey(
        "late",
        [&](float) {
            d = make("D");
            director.replaceScene(d);
        },
        0);
    steps(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(director.getRunningScene(), d);
    EXPECT_FALSE(loggedAny("B:enter"));
    EXPECT_FALSE(loggedAny("C:enter"));
    EXPECT_TRUE(logged(at("A:exit", 4)));
    EXPECT_TRUE(logged(at("D:enter", 4)));
    // The losing requests and the old scene are released within the step.
    EXPECT_TRUE(logged(at("A:dtor", 4)));
    EXPECT_TRUE(logged(at("B:dtor", 4)));
    EXPECT_TRUE(logged(at("C:dtor", 4)));
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].first, d);
    EXPECT_EQ(observed[0].second, 0.0f);
    EXPECT_FALSE(director.isInTransition());
}

TEST_F(SceneReplaceTest, OutgoingSceneStopsItsTimersDropsItsHandlersAndIsReleased) {
    LifeScene* a = make("A");
    director.runWithScene(a);
    // Children kept alive from outside, so only the leaving (not their destruction) can stop them.
    cf::RefPtr<cf::Node> node = cf::Node::create();
    cf::RefPtr<RecordingLayer> layer = RecordingLayer::create("oldLayer", &touches);
    layer->setBackKeyEnabled(true);
    a->addChild(node.get());
    a->addChild(layer.get());
    int everyStep = 0, oneShot = 0;
    node->scheduleKey(
        "every", [&](float) { ++everyStep; }, 0);
    node->scheduleOnceKey(
        "once", [&](float) { ++oneShot; }, 1.0f);
    steps(9);
    director.replaceScene(make("B"));
    EXPECT_FALSE(loggedAny("A:dtor"));
    steps(1);
    EXPECT_EQ(everyStep, 10) << "the timers of the step that applies the change still run";
    EXPECT_TRUE(logged(at("A:exit", 10)));
    EXPECT_TRUE(logged(at("A:dtor", 10)));
    EXPECT_FALSE(director.getTouchDispatcher().hasDelegate(layer.get()));
    EXPECT_FALSE(node->isScheduledKey("every")) << "stopped, not merely paused";
    EXPECT_FALSE(node->isScheduledKey("once"));
    // Even moved into the new scene, the old timers stay stopped.
    director.getRunningScene()->addChild(node.get());
    steps(100);
    tap({100, 100});
    backKey();
    EXPECT_EQ(everyStep, 10);
    EXPECT_EQ(oneShot, 0);
    EXPECT_TRUE(touches.empty());
    EXPECT_EQ(layer->backKeys, 0);
}

TEST_F(SceneReplaceTest, RequestFromATouchTakesOverAfterTheTimersOfThatStep) {
    LifeScene* a = make("A");
    director.runWithScene(a);
    RecordingLayer* button = RecordingLayer::create("button", &touches);
    button->onBegan = [&](RecordingLayer*) { director.replaceScene(make("B")); };
    a->addChild(button);
    int aSteps = 0;  // A dies in the step of the change, so count outside it
    a->scheduleKey(
        "count", [&](float) { ++aSteps; }, 0);
    steps(4);
    down({200, 200});
    EXPECT_EQ(aSteps, 5) << "A's timer ran in step 5 before the change";
    EXPECT_TRUE(logged(at("A:exit", 5)));
    EXPECT_TRUE(logged(at("B:enter", 5)));
}

TEST_F(SceneReplaceTest, FadeRunsBothScenesWithInputOffUntilItEnds) {
    LifeScene* a = make("A");
    director.runWithScene(a);
    steps(5);
    LifeScene* b = make("B");
    RecordingLayer* layer = RecordingLayer::create("B", &touches);
    layer->setBackKeyEnabled(true);
    b->addChild(layer);
    director.replaceScene(b, 1.0f);
    steps(1);  // step 6 starts the fade
    ASSERT_TRUE(director.isInTransition());
    EXPECT_EQ(director.getOutgoingScene(), a);
    EXPECT_EQ(director.getRunningScene(), b);
    EXPECT_TRUE(logged(at("B:enter", 6)));

    tap({300, 300});
    backKey();
    steps(50);  // step 59
    EXPECT_TRUE(touches.empty()) << "no input during the fade";
    EXPECT_EQ(layer->backKeys, 0);
    EXPECT_FALSE(loggedAny("A:exit"));
    EXPECT_EQ(a->ticks, 59) << "the old scene keeps running";
    EXPECT_EQ(b->ticks, 53) << "the new scene runs from the step after it entered";

    steps(7);  // step 66: 60 steps (1 s) after the fade began
    EXPECT_TRUE(logged(at("A:exit", 66)));
    EXPECT_TRUE(logged(at("A:dtor", 66)));
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(director.getOutgoingScene(), nullptr);
    EXPECT_EQ(b->ticks, 60);

    tap({300, 300});
    backKey();
    EXPECT_EQ(touches, (EventLog{"B:Began:0", "B:Ended:0", "B:back"}));
    EXPECT_EQ(layer->backKeys, 1);
}

TEST_F(SceneReplaceTest, FadeShowsTheOldSceneThenTheNewThroughBlack) {
    cf::Scene* a = cf::Scene::create();
    a->addChild(cf::LayerColor::create({255, 0, 0, 255}));
    director.runWithScene(a);
    cf::Scene* b = cf::Scene::create();
    b->addChild(cf::LayerColor::create({0, 0, 255, 255}));
    director.replaceScene(b, 1.0f);
    steps(1);

    struct Look {
        int stepsMore;
        const cf::Color4B* scene;  // nullptr: either (all black)
        int overlayAlpha;          // -1: no overlay
    };
    const cf::Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const Look looks[] = {{15, &red, 128},     // 0.25 s: half way to black over the old scene
                          {15, nullptr, 255},  // 0.5 s: black
                          {15, &blue, 128},    // 0.75 s: half way back, over the new scene
                          {15, &blue, -1}};    // 1 s: done
    for (const Look& look : looks) {
        steps(look.stepsMore);
        cftest::RecordingRenderer renderer;
        director.drawScene(renderer);
        SCOPED_TRACE(::testing::Message() << "at step " << frame());
        ASSERT_GE(renderer.quads.size(), 1u);
        if (look.scene) {
            EXPECT_EQ(renderer.quads[0].color, *look.scene);
        }
        if (look.overlayAlpha < 0) {
            EXPECT_EQ(renderer.quads.size(), 1u);
            continue;
        }
        ASSERT_EQ(renderer.quads.size(), 2u);
        const cf::Color4B overlay = renderer.quads[1].color;
        EXPECT_EQ(overlay.r + overlay.g + overlay.b, 0);
        EXPECT_NEAR(overlay.a, look.overlayAlpha, 1);
        EXPECT_EQ(renderer.quads[1].v[3].pos, cf::Vec2(1024, 768)) << "the overlay covers the window";
    }
}

TEST_F(SceneReplaceTest, NewRequestCutsARunningFadeShort) {
    LifeScene* a = make("A");
    director.runWithScene(a);
    director.replaceScene(make("B"), 2.0f);
    steps(10);
    LifeScene* c = make("C");
    RecordingLayer* layer = RecordingLayer::create("C", &touches);
    c->addChild(layer);
    director.replaceScene(c);
    steps(1);
    EXPECT_TRUE(logged(at("A:exit", 11)));
    EXPECT_TRUE(logged(at("B:exit", 11)));
    EXPECT_TRUE(logged(at("A:dtor", 11)));
    EXPECT_TRUE(logged(at("B:dtor", 11)));
    EXPECT_FALSE(director.isInTransition());
    tap({10, 10});
    EXPECT_EQ(touches, (EventLog{"C:Began:0", "C:Ended:0"})) << "input is back on";
}

class FadeLengthTest : public SceneReplaceTest, public ::testing::WithParamInterface<float> {};

TEST_P(FadeLengthTest, OldSceneLeavesExactlyWhenTheFadeEnds) {
    const float fade = GetParam();
    const int fadeSteps = static_cast<int>(std::lround(fade * 60));
    director.runWithScene(make("A"));
    director.replaceScene(make("B"), fade);
    steps(1);  // the fade begins in step 1
    steps(fadeSteps + 2);
    const std::string expected = at("A:exit", 1 + fadeSteps);
    EXPECT_TRUE(logged(expected)) << "fade of " << fade << " s";
}

INSTANTIATE_TEST_SUITE_P(Table, FadeLengthTest, ::testing::Values(0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 5.0f));

}  // namespace
