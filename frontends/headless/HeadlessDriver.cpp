/*
 * Plays parsed script commands against the director. Touches and the back key are only queued, and
 * time moves solely through step, so a queued input takes effect when a later command or gesture
 * steps. run maps each command to one of these methods or to a hook supplied by the owner, and
 * stops at the first failure.
 */
#include "frontends/headless/HeadlessDriver.h"

#include <cmath>
#include <fstream>

#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"

namespace cf {

int stepsFor(double seconds) {
    // 0.5 s gives 30 steps; 0.01 s is 0.6 of a step and gives 1; 0.005 s is 0.3 and gives 0, so a
    // very short wait does not step at all.
    return static_cast<int>(std::llround(seconds * 60.0));
}

void HeadlessDriver::step() {
    if (beforeStep_) beforeStep_();
    director_.step(kStep);
    if (afterStep_) afterStep_();
}

void HeadlessDriver::steps(int count) {
    for (int i = 0; i < count; ++i) step();
}

void HeadlessDriver::wait(double seconds) {
    steps(stepsFor(seconds));
}

void HeadlessDriver::down(int id, float x, float y) {
    // Callers use design points while the queue takes UI coordinates, so all four touch methods
    // convert first.
    director_.queueTouch(TouchPhase::Began, id, director_.convertToUI({x, y}));
}
void HeadlessDriver::move(int id, float x, float y) {
    director_.queueTouch(TouchPhase::Moved, id, director_.convertToUI({x, y}));
}
void HeadlessDriver::up(int id, float x, float y) {
    director_.queueTouch(TouchPhase::Ended, id, director_.convertToUI({x, y}));
}
void HeadlessDriver::cancel(int id, float x, float y) {
    director_.queueTouch(TouchPhase::Cancelled, id, director_.convertToUI({x, y}));
}

void HeadlessDriver::tap(float x, float y) {
    down(0, x, y);
    // Separates press from release, so the game sees them in different steps. The release stays
    // queued until something steps again.
    step();
    up(0, x, y);
}

void HeadlessDriver::drag(float x1, float y1, float x2, float y2, double seconds) {
    down(0, x1, y1);
    // At least one move, even for a duration of 0; this also keeps the division by n below valid.
    int n = std::max(1, stepsFor(seconds));
    for (int i = 1; i <= n; ++i) {
        // Stepping first delivers what the previous round queued, so no two moves share a step.
        // For 0.05 s, n is 3 and the moves land at 1/3, 2/3 and the full distance.
        step();
        float t = static_cast<float>(i) / static_cast<float>(n);
        move(0, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    // Delivers the final move before the release is queued, so a drag takes n + 1 steps in all.
    step();
    up(0, x2, y2);
}

void HeadlessDriver::back() {
    director_.queueBackKey();
}

bool HeadlessDriver::dump(const std::string& path) const {
    std::ofstream out(path);
    if (!out) return false;
    // With no running scene the file still gets written, holding a default Json value.
    Json tree = director_.getRunningScene() ? director_.getRunningScene()->dump() : Json();
    out << tree.dump() << "\n";
    return static_cast<bool>(out);
}

bool HeadlessDriver::run(const std::vector<ScriptCommand>& commands, std::string& error) {
    using K = ScriptCommand::Kind;
    for (const ScriptCommand& c : commands) {
        // Always returns false, so a case can set the error and leave run in one statement.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(c.line) + ": " + why;
            return false;
        };
        switch (c.kind) {
            case K::Wait:
                wait(c.number);
                break;
            case K::Frames:
                // The cast is exact for parsed scripts: parseScript admits only whole counts up to
                // ten million.
                steps(static_cast<int>(c.number));
                break;
            case K::Down:
                down(c.id, c.x, c.y);
                break;
            case K::Move:
                move(c.id, c.x, c.y);
                break;
            case K::Up:
                up(c.id, c.x, c.y);
                break;
            case K::Cancel:
                cancel(c.id, c.x, c.y);
                break;
            case K::Tap:
                tap(c.x, c.y);
                break;
            case K::Drag:
                drag(c.x, c.y, c.x2, c.y2, c.number);
                break;
            case K::Back:
                back();
                break;
            case K::Background:
                // An empty std::function throws when called, so every hook is tested first. A
                // missing hook never ends the run; only a screenshot or dump that cannot be
                // written does.
                if (hooks_.background) hooks_.background();
                break;
            case K::Foreground:
                if (hooks_.foreground) hooks_.foreground();
                break;
            case K::Message:
                if (hooks_.message) {
                    hooks_.message(c.text);
                } else {
                    Log::error("script: no message bridge; message dropped");
                }
                break;
            case K::Host:
                // The host entry logs an unknown event or bad arguments itself, once.
                if (hooks_.hostEvent) {
                    // The returned flag is ignored, so an unknown event does not stop the script.
                    hooks_.hostEvent(c.text, c.args);
                } else {
                    Log::error("script: no host bridge; host event \"" + clipped(c.text) + "\" dropped");
                }
                break;
            case K::Screenshot:
                if (!hooks_.screenshot) {
                    Log::error("script: screenshots are not available in this build");
                } else if (!hooks_.screenshot(c.text)) {
                    return fail("cannot write screenshot \"" + c.text + "\"");
                }
                break;
            case K::Dump:
                if (!dump(c.text)) return fail("cannot write dump \"" + c.text + "\"");
                break;
        }
    }
    return true;
}

}  // namespace cf
