// Fixed-step pacing for the window: wall-clock time accumulates and is paid out in whole logic steps, so
// the game runs at the same speed on a 60 Hz and a 120 Hz screen. After a stall (a slow disk, a debugger)
// at most kMaxStepsPerFrame steps are caught up and the rest of the debt is dropped: the game slows down
// for a moment instead of racing through seconds of play at once.
#pragma once

namespace cf {

class FramePacer {
  public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 5;

    /// Adds `elapsedSeconds` of wall-clock time (negative counts as none) and returns how many steps to
    /// run now, 0..kMaxStepsPerFrame.
    int advance(double elapsedSeconds);
    /// Seconds of wall-clock time until the next step is due (0 when one is due now).
    double untilNextStep() const;
    /// Forgets the accumulated time (the game was away; its absence is not to be caught up).
    void reset() { accumulated_ = 0; }
    double accumulated() const { return accumulated_; }

  private:
    double accumulated_ = 0;
};

}  // namespace cf
