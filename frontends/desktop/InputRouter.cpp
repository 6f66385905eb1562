/*
 * Turns window actions into script command lines, runs each line through the headless driver and
 * records the ones that were accepted. An action passes from apply() through commandFor() to
 * run(), which parses the text again instead of using the action directly. Host messages are only
 * recorded here, and step() brackets the driver's step so that the recorder can tell which of them
 * were posted during it.
 */
#include "frontends/desktop/InputRouter.h"

#include <algorithm>

#include "frontends/desktop/InputRecorder.h"
#include "frontends/desktop/Letterbox.h"
#include "frontends/headless/Script.h"
#include "game/app/HostEntry.h"
#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"

namespace cf {

namespace {
HeadlessHooks entryHooks(HostEntry& entry) {
    HeadlessHooks hooks;
    hooks.background = [&entry] { entry.onEnterBackground(); };
    hooks.foreground = [&entry] { entry.onEnterForeground(); };
    return hooks;
}

const char* phaseVerb(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "down";
        case TouchPhase::Moved:
            return "move";
        case TouchPhase::Ended:
            return "up";
        case TouchPhase::Cancelled:
            return "cancel";
    }
    return "cancel";
}
}  // namespace

// Until setWindowSize() is called the window counts as exactly the frame's size, so the letterbox
// has no bars and touches map one to one.
InputRouter::InputRouter(Director& director, HostEntry& entry, InputRecorder* recorder)
    : director_(director),
      recorder_(recorder),
      driver_(director, entryHooks(entry)),
      windowSize_(director.getFrameSize()) {}

std::string InputRouter::commandFor(const InputAction& action) const {
    using K = InputAction::Kind;
    switch (action.kind) {
        case K::Touch: {
            // Through the letterbox the presenter draws with: window units -> the picture -> the frame.
            Size frame = director_.getFrameSize();
            Viewport view = letterbox(frame, windowSize_);
            // Undoes the letterbox's offset and scale. A 1280x720 frame in a 640x480 window is
            // shown 640x360 at y 60, so sx and sy are 2 and a touch at (320, 240) becomes (640,
            // 360) in the frame. An empty view would divide by zero, hence the factor 1.
            float sx = view.width > 0 ? frame.width / view.width : 1;
            float sy = view.height > 0 ? frame.height / view.height : 1;
            Vec2 design = director_.convertToGL({(action.at.x - view.x) * sx, (action.at.y - view.y) * sy});
            // Nine significant digits give every float back exactly when the script is read.
            return format("%s %d %.9g %.9g", phaseVerb(action.phase), action.id,
                          static_cast<double>(design.x), static_cast<double>(design.y));
        }
        case K::Back:
            return "back";
        case K::Background:
            return "background";
        case K::Foreground:
            return "foreground";
        case K::ToggleFullscreen:
        case K::Quit:
            return "";
    }
    return "";
}

// A line is recorded only after the driver has run it, so one that fails to parse or run is logged
// and stays out of the script.
void InputRouter::run(const std::string& line) {
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(line, commands, error) || !driver_.run(commands, error)) {
        Log::error("input: cannot deliver \"" + line + "\": " + error);
        return;
    }
    if (recorder_) recorder_->command(line);
}

void InputRouter::apply(const InputAction& action) {
    std::string line = commandFor(action);
    if (!line.empty()) run(line);
}

void InputRouter::hostMessagePosted(const std::string& text) {
    if (!recorder_) return;
    // A script command is one line; bridge messages are JSON, where a line break is only white space.
    std::string oneLine = text;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    recorder_->commandFromStep("message " + oneLine);
}

void InputRouter::step() {
    // Marks the step as running first, so messages posted from inside driver_.step() are held and
    // written after the step's own count.
    if (recorder_) recorder_->beginStep();
    driver_.step();
    if (recorder_) recorder_->endStep();
}

}  // namespace cf
