// A child playing the groundhog memory game: it watches the groundhogs pop up one after another, remembers
// the order and then taps the head of each in that order. When a tap does not make the hammer swing (the
// groundhogs are not ready yet, or the hammer is still busy) it waits a moment and taps again.
#pragma once

#include <array>
#include <vector>

#include "tests/levels/LevelSession.h"

class phase_9;

namespace levels_test {

class HammeringChild {
  public:
    explicit HammeringChild(LevelSession& session);

    /// Watches until four different groundhogs have popped up (or `maxSeconds` passed); returns them in the
    /// order they came (groundhog numbers 1-4). Pops that follow the child's own hits are not counted.
    std::vector<int> watch(double maxSeconds = 15);
    /// Taps the head of groundhog `g` (1-4) until the hammer swings (or `maxSeconds` passed); true when it
    /// swung. Afterwards waits until the hammer is back at rest.
    bool hammer(int g, double maxSeconds = 6);
    /// Watches a demonstration and hammers the order it showed; returns the order seen.
    std::vector<int> playRound();
    /// Where the child taps for groundhog `g`: the middle of its head, as the scene shows it when it is up.
    cf::Vec2 headOf(int g) const;

    /// Steps until `done` holds or `maxSeconds` passed; true when it held.
    template <class F>
    bool waitUntil(F done, double maxSeconds) {
        const double until = s_.director().getTime() + maxSeconds;
        while (s_.director().getTime() < until) {
            if (done()) return true;
            step();
        }
        return done();
    }
    /// One step of the game, with the child's eyes on the groundhogs.
    void step();
    /// Lets `seconds` pass while watching.
    void wait(double seconds);

  private:
    phase_9* level() const;
    /// Notes which groundhogs started popping up since the last look.
    void look();

    LevelSession& s_;
    struct Seen {
        const void* entry = nullptr;
        std::string name;
        float time = 0;
    };
    std::array<Seen, 4> seen_{};
    /// Simulated time of the child's last hit on each groundhog (-100: none).
    std::array<double, 4> lastHit_{-100, -100, -100, -100};
    /// Groundhogs seen popping up since the watch began, in order (with repeats).
    std::vector<int> pops_;
    const phase_9* watched_ = nullptr;
};

}  // namespace levels_test
