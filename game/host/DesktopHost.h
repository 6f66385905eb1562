// The host on the desktop, where there is no host application: every method is "found", each call is
// written to the log as a debug line, and the services do the least that keeps the game going.
// - The share sheet opens nothing and reports itself closed at once: it posts the host's
//   "ChangeLabelSelector" message to the message bridge, so a level paused for sharing resumes next step.
// - The store page is logged and, with a sink, reported as `host.url` {url}.
// - A message box is logged.
#pragma once

#include "game/host/Host.h"
#include "game/host/MessageBridge.h"
#include "runtime/base/EventSink.h"

class DesktopHost : public Host {
  public:
    /// Neither pointer is owned; `bridge` (for the share sheet's answer) and `sink` may be nullptr.
    explicit DesktopHost(MessageBridge* bridge, cf::EventSink* sink = nullptr)
        : bridge_(bridge), sink_(sink) {}

    bool findStaticMethod(const HostMethod&) override { return true; }
    void callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) override;
    void openUrl(const std::string& url) override;
    void showMessageBox(const std::string& title, const std::string& text) override;

  private:
    MessageBridge* bridge_;
    cf::EventSink* sink_;
};
