/*
 * Fills the gaps in the services handed in, so the accessors can dereference their pointers
 * unchecked, and keeps the one process-wide pointer through which game code finds the running App.
 */
#include "game/app/App.h"

#include "runtime/audio/null/NullAudioEngine.h"
#include "runtime/base/Log.h"
#include "runtime/store/memory/MemoryKeyValueStore.h"

namespace {

App* gCurrent = nullptr;

/// Stands in for a missing host: every method is "not found", so every call is skipped.
class AbsentHost : public Host {
  public:
    bool findStaticMethod(const HostMethod&) override { return false; }
    void callStaticMethod(const HostMethod&, const std::vector<HostArg>&) override {}
    void openUrl(const std::string&) override {}
    void showMessageBox(const std::string&, const std::string&) override {}
};

}  // namespace

App::App(Services services) : services_(std::move(services)) {
    // Tests the member, not the parameter, whose pointers are already null after the move.
    if (!services_.audio) {
        cf::Log::error("app: no audio engine given; sound is off for this run");
        services_.audio = std::make_unique<cf::NullAudioEngine>();
    }
    if (!services_.store) {
        cf::Log::error("app: no settings store given; settings are kept in memory for this run");
        services_.store = std::make_unique<cf::MemoryKeyValueStore>();
    }
    if (!services_.host) {
        cf::Log::error("app: no host given; host calls are skipped");
        services_.host = std::make_unique<AbsentHost>();
    }
    // No error is logged, because an empty bridge is allowed.
    if (!services_.bridge) services_.bridge = std::make_unique<MessageBridge>();
}

App::~App() {
    // Clears only its own registration: if B was made current before A is destroyed, gCurrent
    // still points to B.
    if (gCurrent == this) gCurrent = nullptr;
}

App* App::current() {
    return gCurrent;
}

void App::setCurrent(App* app) {
    gCurrent = app;
}
