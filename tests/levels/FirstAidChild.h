// A child giving first aid in level 3: one finger picks a tool from where it is drawn and drags it to where
// the scene shows the injury now (the patient keeps moving), rubbing where rubbing is needed. A treatment
// that did not take (the patient had moved away from its spot) is tried again a moment later.
#pragma once

#include <string>

#include "runtime/base/Types.h"
#include "tests/levels/LevelSession.h"

class Phase_4;
namespace cf {
class Node;
}

namespace levels_test {

class FirstAidChild {
  public:
    explicit FirstAidChild(LevelSession& session) : s_(session) {}

    /// The running level, or nullptr.
    Phase_4* level() const;

    // One finger.
    void press(cf::Vec2 p);
    /// Moves along a line from where the finger is, one move per step.
    void slideTo(cf::Vec2 p, double seconds);
    /// Small moves back and forth around `p`.
    void rub(cf::Vec2 p, int moves, float amplitude = 5);
    void lift();
    /// Waits until the level takes touches again (at most `maxSeconds`).
    void waitForTouches(double maxSeconds = 8);

    /// Where the node is drawn now: the centre of its box in design points.
    static cf::Vec2 shown(const cf::Node* node);

    // The six treatments; each returns true once the level counts it. `rightFirst` / `firstOne` choose
    // which of a pair goes first; `order` is the dust spots' order (0-based, e.g. "210").
    bool treatEyes(bool rightFirst);
    /// One eye's drop (the level counts it when the drop lands).
    bool treatEye(bool right) { return oneEye(right); }
    bool pluckThorns(bool firstOne);
    bool applyBandAid();
    bool treatBites(bool firstOne);
    bool cleanDust(const std::string& order);
    bool wipeNose();

    /// When set, a screenshot of this name is taken in the middle of the next treatment.
    std::string midTreatmentShot;

    /// Tries per treatment before giving up.
    int tries = 6;

  private:
    bool oneEye(bool right);
    bool oneThorn(int which);
    void shootIfAsked();

    LevelSession& s_;
    cf::Vec2 finger_;
};

}  // namespace levels_test
