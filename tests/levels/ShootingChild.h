// A child playing the shooting gallery: one finger held down in the middle of the screen aims (the
// crosshair follows it), a second finger taps outside the aiming band to shoot when the crosshair covers a
// dish. It looks at the dishes on the screen to choose where to aim.
#pragma once

#include <string>

#include "tests/levels/LevelSession.h"

class Phase10_ShootView;

namespace levels_test {

class ShootingChild {
  public:
    explicit ShootingChild(LevelSession& session) : s_(session) {}

    /// Plays until the round that runs now has ended (won: the next scene or level selection came; lost:
    /// the popup is up) or `maxSeconds` passed. Returns the hits of the round.
    int playRound(double maxSeconds = 50);
    /// Does nothing with the running round until its clock runs out; returns when the popup is up.
    void idleRound(double maxSeconds = 50);
    /// Waits (up to `maxSeconds`) until a round scene other than `previous` runs and takes input.
    Phase10_ShootView* waitForRound(const Phase10_ShootView* previous, double maxSeconds = 5);

    /// Dishes broken so far in `round`.
    static int brokenDishes(const Phase10_ShootView* round);

    /// Seconds between shots: more than the bar's 0.3 s fill, so no hit loses part of its 5 %.
    double shotSpacing = 0.4;

    /// When set, playRound writes a screenshot of this name once the round has been played this long.
    std::string screenshotName;
    double screenshotAfter = 0;

  private:
    void aimFinger(cf::Vec2 p);
    void liftFinger();
    void shoot();

    LevelSession& s_;
    bool fingerDown_ = false;
    cf::Vec2 finger_;
};

}  // namespace levels_test
