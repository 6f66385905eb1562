// A child on the boat ride: it watches the stones coming down the river and taps the up and down arrows,
// either to keep the boat clear of them or, on purpose, to meet one.
#pragma once

#include "tests/levels/LevelSession.h"

class Phase13_Boat_rides;

namespace levels_test {

class BoatChild {
  public:
    explicit BoatChild(LevelSession& session) : s_(session) {}

    /// Steers clear of every stone, and back to the middle of the river when none is coming, until the ride
    /// has ended (the bar is full, or a crash) or `maxSeconds`
    /// passed. Returns true when the ride ended with a full bar.
    bool rideToTheEnd(double maxSeconds = 45);
    /// Steers the boat into the lane of the next stone and waits for the crash; returns true when the fail
    /// popup is up.
    bool steerIntoAStone(double maxSeconds = 20);
    /// Waits (up to `maxSeconds`) until a ride other than `previous` runs; nullptr when none came.
    Phase13_Boat_rides* waitForRide(const Phase13_Boat_rides* previous, double maxSeconds = 3);

    /// Taps on the arrows so far.
    int taps = 0;
    /// Stones that passed the boat while it rode.
    int stonesPassed = 0;

    /// When set, rideToTheEnd writes a screenshot of this name once it has ridden this long.
    std::string screenshotName;
    double screenshotAfter = 0;

  private:
    /// One tap on the up (+1) or down (-1) arrow, where the scene shows it.
    void tapArrow(int direction);
    /// The boat's height (design units) and whether it is still moving from the last tap.
    Phase13_Boat_rides* ride() const;

    LevelSession& s_;
    double lastTap_ = -1;
};

}  // namespace levels_test
