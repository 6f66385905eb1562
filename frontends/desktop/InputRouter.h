// Hands the window's input to the game and, when a recorder is attached, writes it down.
//
// Every event goes the way a replay will take it: the touch is converted to design points, written as a
// script command, read back by the script parser and run through the headless driver's commands. So the
// live session and `campfire --headless --script` of its recording see bit-identical input.
#pragma once

#include <memory>
#include <string>

#include "frontends/desktop/InputAction.h"
#include "frontends/headless/HeadlessDriver.h"

class HostEntry;

namespace cf {

class Director;
class InputRecorder;

class InputRouter {
  public:
    /// None is owned; all must outlive the router. `recorder` may be nullptr.
    InputRouter(Director& director, HostEntry& entry, InputRecorder* recorder);

    /// The window's size in the units of touch positions; touches are mapped from it onto the director's
    /// frame through the letterbox the presenter shows the picture in (the frame keeps its launch size when
    /// the window is resized).
    void setWindowSize(Size size) { windowSize_ = size; }

    /// Touch, Back, Background and Foreground reach the game; the window commands are the caller's.
    void apply(const InputAction& action);
    /// A bridge message the desktop host posted while the game ran (recorded as `message TEXT`).
    void hostMessagePosted(const std::string& text);

    /// One logic step of HeadlessDriver::kStep seconds.
    void step();

    /// The script command for an action ("" for window commands), with touches in design points.
    std::string commandFor(const InputAction& action) const;

  private:
    void run(const std::string& line);

    Director& director_;
    InputRecorder* recorder_;
    HeadlessDriver driver_;
    Size windowSize_;
};

}  // namespace cf
