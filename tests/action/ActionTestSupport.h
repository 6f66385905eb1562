// Shared fixture of the action tests: a director with a running scene, stepped in fixed 1/60 s steps.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "runtime/action/Actions.h"
#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Node.h"

namespace cf::test {

constexpr float kStep = 1.0f / 60.0f;

/// Records what the action manager does with an action: starts, stops and the progress it was given.
struct ProbeLog {
    int starts = 0;
    int stops = 0;
    int updates = 0;
    float lastT = -1;
};

class Probe : public ActionInterval {
  public:
    static Probe* create(float duration, ProbeLog* log) { return makeAutoreleased<Probe>(duration, log); }
    Probe(float duration, ProbeLog* log) : ActionInterval(duration), log_(log) {}

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++log_->starts;
    }
    void stop() override {
        ++log_->stops;
        ActionInterval::stop();
    }
    void update(float t) override {
        ++log_->updates;
        log_->lastT = t;
    }
    Probe* clone() const override { return create(duration_, log_); }
    Probe* reverse() const override { return clone(); }

  private:
    ProbeLog* log_;
};

/// A node that counts its living instances, to see when it is freed.
class CountedNode : public Node {
  public:
    static CountedNode* create(int* alive) { return makeAutoreleased<CountedNode>(alive); }
    explicit CountedNode(int* alive) : alive_(alive) { ++*alive_; }
    ~CountedNode() override { --*alive_; }

  private:
    int* alive_;
};

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousSink_ = Log::setSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Error) errors_.push_back(text);
        });
        scene_ = Scene::create();
        director_.runWithScene(scene_);
        AutoreleasePool::drain();
    }
    void TearDown() override { Log::setSink(previousSink_); }

    /// A plain node in the running scene at (10, 20).
    Node* addNode() {
        Node* n = Node::create();
        n->setPosition(10, 20);
        scene_->addChild(n);
        return n;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) director_.step(kStep);
    }
    uint64_t frame() const { return director_.getFrameCount(); }
    ActionManager& actions() { return director_.getActionManager(); }
    /// A probe log that outlives the director (actions still running at the end are stopped by its teardown).
    ProbeLog& newLog() { return logs_.emplace_back(); }

    // Declared before the director: nodes and actions that it frees at the end still write here.
    std::deque<ProbeLog> logs_;
    int alive_ = 0;  // CountedNode instances
    std::vector<std::string> errors_;
    Director director_;
    Scene* scene_ = nullptr;

  private:
    LogSink previousSink_;
};

}  // namespace cf::test
