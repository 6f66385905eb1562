// Runs the game with no window: fixed 1/60 s steps, script commands, an event log, node dumps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/Script.h"

namespace cf {

class Director;
class EventSink;

/// What the driver cannot do by itself; the program that composes the game fills these in.
struct HeadlessHooks {
    std::function<void()> background;
    std::function<void()> foreground;
    /// A host message-bridge text.
    std::function<void(const std::string&)> message;
    /// Another host callback; returns false when the event is unknown.
    std::function<bool(const std::string& event, const std::vector<std::string>& args)> hostEvent;
    /// Writes what the screen shows as PNG; returns false when it cannot.
    std::function<bool(const std::string& path)> screenshot;
};

class HeadlessDriver {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    HeadlessDriver(Director& director, HeadlessHooks hooks) : director_(director), hooks_(std::move(hooks)) {}

    /// Runs one step.
    void step();
    void steps(int count);
    /// Advances simulated seconds, rounded to whole steps.
    void wait(double seconds);

    /// Touch events at design points, delivered in the next step.
    void down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id, float x, float y);
    void cancel(int id, float x, float y);
    /// Down, one step, up at the same point (the up is delivered in the next step).
    void tap(float x, float y);
    /// Down at 1, one move per step along the line for `seconds`, up at 2.
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void back();

    /// Writes the running scene's node tree as JSON; false when the file cannot be written.
    bool dump(const std::string& path) const;

    /// Runs every command; stops at the first one that fails, with `error` naming the line.
    bool run(const std::vector<ScriptCommand>& commands, std::string& error);

    /// Called around every step (the scene bench times and renders each frame); either may be empty.
    void setStepHooks(std::function<void()> before, std::function<void()> after) {
        beforeStep_ = std::move(before);
        afterStep_ = std::move(after);
    }

  private:
    Director& director_;
    HeadlessHooks hooks_;
    std::function<void()> beforeStep_, afterStep_;
};

/// Number of whole steps for a duration (rounded to nearest).
int stepsFor(double seconds);

}  // namespace cf
