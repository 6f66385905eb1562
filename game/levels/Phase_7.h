// Level 6: catching the butterflies. Two bushes stand on a meadow; butterflies (and now and then a bee) fly
// out of them in arcs and leave at the bottom edge. Each caught butterfly pops and fills a tenth of the bar;
// ten catches with the bar at 90 % or more win the stage before its 30 s clock runs out, else the fail popup
// comes. Each of the ten stages is a fresh scene, numbered by the global Level_count, with its bushes
// elsewhere; the first stage of a visit opens with a prompt butterfly to tap.
#pragma once

#include <array>
#include <cstdint>

#include "game/components/LevelFrame.h"
#include "runtime/base/Types.h"

namespace cf {
class Label;
class Layer;
class ParticleSystem;
class ProgressTimer;
class Scene;
class SkeletonNode;
class Sprite;
}  // namespace cf

class Phase_7 : public LevelFrame {
  public:
    static constexpr int kStageCount = 10;
    static constexpr int kButterflyCount = 3;
    static constexpr int kLeafBurstCount = 3;
    /// Seconds on the clock of a stage.
    static constexpr int32_t kStageSeconds = 30;
    /// Percent a catch adds to the bar.
    static constexpr float kCatchPercent = 10.0f;

    Phase_7() : LevelFrame(6) {}
    /// A new scene holding one new stage (autoreleased); the stage number is one more than the last.
    static cf::Scene* scene() { return LevelFrame::createScene<Phase_7>(); }

    /// Counts the stage up, builds the meadow with the stage's bushes, the creatures, the clock, the bar and
    /// the (hidden) fail popup; starts the stage, or shows the prompt in the first stage of a visit.
    bool init() override;

    /// One of three flight patterns out of the bushes (nothing while the bar is full).
    void Butturfly_move();
    /// The clock, every second; at 0 the stage is lost.
    void timer();
    /// The bar grows by a tenth from the value it shows.
    void progress_color();
    /// Opens the voice gate again.
    void sound_true();
    /// One of seven voices.
    void Randomly_sound();
    /// A fresh stage scene inside a 1.0 s fade (the next stage, or the same one after a replay).
    void Level_value_increase();

    /// Catches, the prompt butterfly and the bee.
    void touchesBegan(const cf::TouchSet& touches) override;
    void touchesMoved(const cf::TouchSet& touches) override;
    void touchesEnded(const cf::TouchSet& touches) override;

    /// Sharing a picture pauses the stage until the share sheet closes.
    bool pausesWhileSharing() const override { return true; }

    // Children owned by the scene graph; these pointers do not own.
    /// Only in the first stage of a visit (null otherwise).
    cf::Layer* promptLayer = nullptr;
    cf::SkeletonNode* promptButterfly = nullptr;
    cf::ParticleSystem* completionBurst = nullptr;
    cf::Sprite* bush1 = nullptr;
    cf::Sprite* bush2 = nullptr;
    std::array<cf::ParticleSystem*, kLeafBurstCount> leafBursts{};
    cf::Sprite* clock = nullptr;
    /// The bar's fill (the frame is LevelFrame::progressFrame).
    cf::ProgressTimer* catchBar = nullptr;
    cf::Label* clockLabel = nullptr;
    cf::Label* stageNumberLabel = nullptr;
    cf::SkeletonNode* bee = nullptr;
    /// Index 0 is butterfly 1.
    std::array<cf::SkeletonNode*, kButterflyCount> butterflies{};

    // Scene state.
    /// Butterflies caught in this stage.
    int32_t catchCount = 0;
    int32_t secondsLeft = kStageSeconds;
    /// 1 for 1 s after a gated catch.
    int32_t voiceGate = 0;
    /// Catches counted while the gate was open; every even value plays a voice.
    int32_t gatedCatches = 0;
    /// The fail popup may still be shown.
    bool popupAllowed = true;
    /// Last touch, in layer coordinates.
    cf::Vec2 touchPoint;

  protected:
    /// Replay plays the same stage again: the fresh instance counts the stage back up.
    void onReplay() override;

  private:
    void buildScene();
    void buildPrompt();
    /// Schedules the flights and the clock; `flightInterval` 3 s after the prompt, else 2.3 s.
    void startGame(float flightInterval);
    /// Creature `c` flies out after `delay` to (endX, -100) at `factor` times s and comes home to `home`.
    void fly(cf::SkeletonNode* c, float delay, float factor, float endX, cf::Sprite* home,
             bool delayAlongside = false);
    /// Moves leaf burst `n` (1-3) to `bush` and starts it again.
    void leavesAt(int n, cf::Sprite* bush);
    void catchButterfly(int k);
    void tapPrompt();
    void popBee();
    void pop(cf::Vec2 at, float scale, int z);
    void stageWon();
    void timeUp();
    /// The three butterflies and the bee out of play (stopped and hidden), leaf burst 1 hidden.
    void stopCreatures();
    cf::Vec2 touchLocation(const cf::TouchSet& touches) const;
};
