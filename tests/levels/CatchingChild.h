// A child catching butterflies: it looks for a butterfly flying on the screen, away from the bee, and taps
// it. Between two catches it waits for the bar to show the last one in full, so that every catch counts
// its whole tenth.
#pragma once

#include <string>

#include "tests/levels/LevelSession.h"

class Phase_7;

namespace levels_test {

class CatchingChild {
  public:
    explicit CatchingChild(LevelSession& session) : s_(session) {}

    /// Taps the big butterfly of the opening prompt; false when there is none.
    bool tapPrompt();
    /// Plays the running stage until it ended (won: touches off or another scene; lost: the popup is up)
    /// or `maxSeconds` passed. Returns the catches of the stage.
    int playStage(double maxSeconds = 40);
    /// Touches nothing until the stage's clock ran out and the popup is fully up.
    void idleStage(double maxSeconds = 40);
    /// Waits (up to `maxSeconds`) until a stage scene other than `previous` runs and takes input.
    Phase_7* waitForStage(const Phase_7* previous, double maxSeconds = 6);

    /// The node's box in screen (design) coordinates.
    static cf::Rect screenBox(const cf::Node* node);

    /// Seconds between catches: more than the bar's 0.1 s wait and 0.7 s fill.
    double catchSpacing = 0.85;
    /// When set, playStage writes a screenshot of this name after this many catches.
    std::string screenshotName;
    int screenshotAfter = 0;

  private:
    LevelSession& s_;
};

}  // namespace levels_test
