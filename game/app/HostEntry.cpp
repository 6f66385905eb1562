/*
 * Turns calls from the host into game actions. The first surface creates the delegate and launches
 * the game, and the delegate's existence then tells later surface and background calls that the
 * launch is done. Events given by name have their arguments checked first, and "surface-created"
 * then takes the same route as a direct call.
 */
#include "game/app/HostEntry.h"

#include <cerrno>
#include <cstdlib>

#include "game/app/App.h"
#include "game/host/HostCallbacks.h"
#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"

namespace {

// Shared by the whole process, not per HostEntry; null until onLibraryLoad stores a handle.
void* gVirtualMachine = nullptr;

// Accepts a whole decimal number from 1 to 65536 and leaves `out` untouched on failure: "640"
// passes, while "640px", "0" and "70000" fail.
bool parseDimension(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so a leftover error would reject
    // a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v <= 0 || v > 65536) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int HostEntry::onLibraryLoad(void* virtualMachine) {
    gVirtualMachine = virtualMachine;
    return kHostInterfaceVersion;
}

void* HostEntry::hostVirtualMachine() {
    return gVirtualMachine;
}

void HostEntry::onSurfaceCreated(int width, int height) {
    if (!delegate_) {
        // The launch classifies the device from the director's window size, so the frame size must
        // be in place before it runs.
        director_.setFrameSize(cf::Size(static_cast<float>(width), static_cast<float>(height)));
        delegate_ = std::make_unique<AppDelegate>(app_, director_);
        delegate_->applicationDidFinishLaunching();
        return;
    }
    // The surface was recreated (the host came back from the background with a new one). A GPU runtime
    // would reload its shaders and GL state here; the CPU renderer keeps none, so only the notification
    // remains, for nodes that rebuild what they drew.
    director_.postNotification("event_come_to_foreground");
}

void HostEntry::onEnterBackground() {
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void HostEntry::onEnterForeground() {
    if (delegate_) delegate_->applicationWillEnterForeground();
}

bool HostEntry::runHostEvent(const std::string& event, const std::vector<std::string>& args) {
    auto noArgs = [&]() {
        if (args.empty()) return true;
        cf::Log::error(cf::format("host event \"%s\" takes no arguments", cf::clipped(event).c_str()));
        return false;
    };
    if (event == "adcolony-available") {
        if (!noArgs()) return false;
        onAdColonyAdAvailable(app_);
    } else if (event == "adcolony-shown") {
        if (!noArgs()) return false;
        onAdColonyVideoShown(app_);
    } else if (event == "share-finished") {
        if (!noArgs()) return false;
        onShareFinished(app_);
    } else if (event == "scale-view") {
        if (!noArgs()) return false;
        onScaleView(app_);
    } else if (event == "surface-created") {
        int w = 0, h = 0;
        // The count is tested first, so args[0] and args[1] are read only when both exist.
        if (args.size() != 2 || !parseDimension(args[0], w) || !parseDimension(args[1], h)) {
            cf::Log::error("host event \"surface-created\" needs a width and a height in pixels (W H)");
            return false;
        }
        onSurfaceCreated(w, h);
    } else {
        cf::Log::error(cf::format("unknown host event \"%s\"", cf::clipped(event).c_str()));
        return false;
    }
    return true;
}
