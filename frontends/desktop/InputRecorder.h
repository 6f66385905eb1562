// Writes a session's input as a headless script: the commands in the order the game received them, with
// `frames N` lines for the steps that ran in between, so `campfire --headless --script FILE` (with the seed
// and frame of the header) replays the session step for step.
//
// Input that arrives between steps is written at once. What the host sends while a step runs (the share
// sheet's answer) is held until that step ends: replayed between the same two steps it is dispatched in the
// same step as it was live.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cf {

class InputRecorder {
  public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Writes to `path` as well as to memory; false (and nothing written) when it cannot be created.
    bool open(const std::string& path);
    /// Comment lines (without the '#'), written where the script is now: the header goes first.
    void comment(const std::string& text);

    /// One script command (without newline), taking effect before the next step.
    void command(const std::string& line);
    /// A command caused by the game inside the running step; written after the step.
    void commandFromStep(const std::string& line);

    void beginStep() { inStep_ = true; }
    void endStep();

    /// Writes the steps run since the last command and closes the file. Later calls do nothing.
    void finish();

    /// Everything written so far.
    const std::string& text() const { return text_; }
    uint64_t stepCount() const { return steps_; }

  private:
    void write(const std::string& line);
    void writePendingFrames();

    std::FILE* file_ = nullptr;
    std::string text_;
    std::string held_;  // commands from the running step
    uint64_t steps_ = 0;
    uint64_t pendingFrames_ = 0;
    bool inStep_ = false;
    bool finished_ = false;
};

}  // namespace cf
