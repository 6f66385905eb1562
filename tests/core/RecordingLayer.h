// A layer that writes every touch call it gets into a shared log, as "name:phase:ids".
//
// Targeted calls use lower-case phases ("began", "moved", "ended", "cancelled"), standard calls capitalised
// ones with the ids of the set ("Began:1,2"). `claims` is what touchBegan answers; the hooks run inside the
// callbacks so a test can change the layer (or anything else) in the middle of dispatch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/input/Touch.h"
#include "runtime/scene/Layer.h"

namespace cftest {

using EventLog = std::vector<std::string>;

class RecordingLayer : public cf::Layer {
  public:
    /// A touch-enabled layer; `mode` picks targeted (OneByOne) or standard (AllAtOnce) handling.
    static RecordingLayer* create(const std::string& name, EventLog* log,
                                  cf::TouchMode mode = cf::TouchMode::AllAtOnce, int priority = 0) {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->who_ = name;
        layer->log_ = log;
        layer->setTouchMode(mode);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }

    bool claims = true;
    std::function<void(RecordingLayer*)> onBegan;  // runs inside touchBegan / touchesBegan
    std::function<void(RecordingLayer*)> onEnded;  // runs inside touchEnded / touchesEnded
    std::function<void(RecordingLayer*)> onBack;   // runs inside onBackKey
    std::vector<cf::Vec2> beganAt;                 // design location of every touch that began here
    std::vector<cf::Vec2> beganInView;             // the same in window pixels
    int backKeys = 0;

    bool touchBegan(cf::Touch* touch) override {
        record("began", {touch});
        beganAt.push_back(touch->getLocation());
        beganInView.push_back(touch->getLocationInView());
        if (onBegan) onBegan(this);
        return claims;
    }
    void touchMoved(cf::Touch* touch) override { record("moved", {touch}); }
    void touchEnded(cf::Touch* touch) override {
        record("ended", {touch});
        if (onEnded) onEnded(this);
    }
    void touchCancelled(cf::Touch* touch) override { record("cancelled", {touch}); }
    void touchesBegan(const cf::TouchSet& touches) override {
        record("Began", touches);
        for (cf::Touch* t : touches) {
            beganAt.push_back(t->getLocation());
            beganInView.push_back(t->getLocationInView());
        }
        if (onBegan) onBegan(this);
    }
    void touchesMoved(const cf::TouchSet& touches) override { record("Moved", touches); }
    void touchesEnded(const cf::TouchSet& touches) override {
        record("Ended", touches);
        if (onEnded) onEnded(this);
    }
    void touchesCancelled(const cf::TouchSet& touches) override { record("Cancelled", touches); }
    void onBackKey() override {
        ++backKeys;
        if (log_) log_->push_back(who_ + ":back");
        if (onBack) onBack(this);
    }

  private:
    void record(const char* phase, const cf::TouchSet& touches) {
        if (!log_) return;
        std::string line = who_ + ":" + phase + ":";
        for (size_t i = 0; i < touches.size(); ++i) {
            if (i) line += ",";
            line += std::to_string(touches[i]->getID());
        }
        log_->push_back(line);
    }

    std::string who_;
    EventLog* log_ = nullptr;
};

}  // namespace cftest
