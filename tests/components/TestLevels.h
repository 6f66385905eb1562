// Small levels standing on the level frame, for the component tests.
#pragma once

#include <vector>

#include "game/app/App.h"
#include "game/components/LevelFrame.h"
#include "game/components/SettingPanel.h"
#include "runtime/scene/Layer.h"

namespace components_test {

/// Level 3 stand-in: the panel at the usual place, a particle layer, a repeating tick that counts while the
/// level runs, and a count of the touches that reach the level layer.
class PlainLevel : public LevelFrame {
  public:
    PlainLevel() : LevelFrame(3) {}
    bool init() override {
        if (!LevelFrame::init()) return false;
        attachSettingPanel(state().btn_satting_panel10);
        addParticleLayer(1000);
        schedule(&PlainLevel::tick, 0.1f);
        return true;
    }
    void tick() { ++ticks; }
    void touchesBegan(const cf::TouchSet& touches) override {
        touchesSeen += static_cast<int>(touches.size());
    }
    void onReplay() override { ++replays; }
    std::vector<cf::Node*> nodesHiddenFromShare() override { return hiddenFromShare; }

    int ticks = 0;
    int touchesSeen = 0;
    int replays = 0;
    std::vector<cf::Node*> hiddenFromShare;
};

/// Level 5 stand-in: sharing pauses it.
class PausingLevel : public PlainLevel {
  public:
    bool pausesWhileSharing() const override { return true; }
};

}  // namespace components_test
