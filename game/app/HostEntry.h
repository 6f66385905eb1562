// The entry points the host calls: library load, rendering surface created, background / foreground, and
// the host callbacks by name (as the headless script writes them).
//
// A frontend makes one HostEntry per run, after the App and the Director exist, and calls
// `onSurfaceCreated(w, h)` once its surface has a size: the first call sets the frame size and launches the
// game; later calls (the surface was recreated) only post "event_come_to_foreground".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/AppDelegate.h"

class App;

namespace cf {
class Director;
}

class HostEntry {
  public:
    /// The host interface version reported on library load: 1.4 (major in the high 16 bits).
    static constexpr int kHostInterfaceVersion = 0x00010004;

    /// Neither is owned; both must outlive the entry.
    HostEntry(App& app, cf::Director& director) : app_(app), director_(director) {}

    /// Library load: records the host's virtual machine handle (not owned, may be nullptr on the desktop)
    /// and returns the interface version.
    static int onLibraryLoad(void* virtualMachine);
    /// The handle recorded by `onLibraryLoad`.
    static void* hostVirtualMachine();

    /// The rendering surface exists with this size in pixels. First call: frame size, delegate, launch.
    /// Later calls: the drawing state is rebuilt (nothing to do for the CPU renderer) and the runtime
    /// notification "event_come_to_foreground" is posted; no game state changes.
    void onSurfaceCreated(int width, int height);
    /// The application goes to the background / comes back (ignored before the launch).
    void onEnterBackground();
    void onEnterForeground();

    /// Runs a host callback by its script name: "adcolony-available", "adcolony-shown", "share-finished",
    /// "scale-view" (no arguments) or "surface-created" (W H, positive integers). Returns false and logs an
    /// error for an unknown name or bad arguments.
    bool runHostEvent(const std::string& event, const std::vector<std::string>& args = {});

    bool hasView() const { return delegate_ != nullptr; }
    /// The delegate once the surface exists, else nullptr.
    AppDelegate* delegate() { return delegate_.get(); }

  private:
    App& app_;
    cf::Director& director_;
    std::unique_ptr<AppDelegate> delegate_;
};
