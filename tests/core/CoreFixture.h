// A director per test, stepped in fixed 1/60 s steps, with touches given at design points.
//
// Touches go through Director::queueTouch with the window pixels that Director::convertToUI gives for the
// design point, so every test also exercises the pixel -> design mapping. Each touch helper queues one event
// and runs the step that delivers it.
#pragma once

#include <gtest/gtest.h>

#include "TestPrinters.h"
#include "runtime/base/Ref.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"

namespace cftest {

inline constexpr float kStep = 1.0f / 60.0f;

class DirectorFixture : public ::testing::Test {
  protected:
    DirectorFixture() {
        director.setFrameSize({1024, 768});
        director.setDesignResolution({1024, 768}, cf::ResolutionPolicy::ExactFit);
    }
    ~DirectorFixture() override {
        director.purgeScenes();
        cf::AutoreleasePool::drain();
    }

    /// Creates an empty scene and makes it the running one.
    cf::Scene* startScene() {
        cf::Scene* scene = cf::Scene::create();
        director.runWithScene(scene);
        return scene;
    }

    /// Runs n steps of 1/60 s.
    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) director.step(kStep);
    }
    /// Number of steps run so far (the step being run, inside a callback).
    int frame() const { return static_cast<int>(director.getFrameCount()); }

    void touch(cf::TouchPhase phase, cf::Vec2 designPoint, int id) {
        director.queueTouch(phase, id, director.convertToUI(designPoint));
        steps(1);
    }
    void down(cf::Vec2 p, int id = 0) { touch(cf::TouchPhase::Began, p, id); }
    void move(cf::Vec2 p, int id = 0) { touch(cf::TouchPhase::Moved, p, id); }
    void up(cf::Vec2 p, int id = 0) { touch(cf::TouchPhase::Ended, p, id); }
    void cancel(cf::Vec2 p, int id = 0) { touch(cf::TouchPhase::Cancelled, p, id); }
    /// Down, then one step later up at the same point.
    void tap(cf::Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }
    void backKey() {
        director.queueBackKey();
        steps(1);
    }

    cf::Director director;
};

}  // namespace cftest
