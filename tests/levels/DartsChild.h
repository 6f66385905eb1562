// A child playing the darts: it waits until the hand holds the next dart, then swipes from the hand, either
// straight up at the board or drifting off to the side. When a swipe throws nothing (the game was not ready
// yet) it waits a moment and swipes again.
#pragma once

#include "tests/levels/LevelSession.h"

class phase6_hitview;

namespace levels_test {

class DartsChild {
  public:
    enum class Swipe { Straight, Sideways };
    enum class Outcome { NextStage, Failed, Completed, Nothing };

    explicit DartsChild(LevelSession& session) : s_(session) {}

    /// Waits until the dart in play rests in the closed hand and swipes until it flies (at most `tries`
    /// swipes). Returns true when it flew.
    bool throwDart(Swipe how, int tries = 6);
    /// Throws the stage's five darts and waits for the judgment: the next stage's scene, the fail popup, or
    /// (after stage 5) the completed level.
    Outcome playStage(Swipe how);
    /// Taps the popup's replay button where the scene shows it.
    void tapReplay();
    /// Waits (up to `maxSeconds`) until a stage other than `previous` runs and takes input.
    phase6_hitview* waitForStage(const phase6_hitview* previous, double maxSeconds = 4);

    /// Swipes made and darts that flew so far.
    int swipes = 0;
    int thrown = 0;
    /// When set, playStage writes a screenshot of this name after this many darts of the stage.
    std::string screenshotName;
    int screenshotAfterDarts = 0;

  private:
    phase6_hitview* stage() const;

    LevelSession& s_;
};

}  // namespace levels_test
