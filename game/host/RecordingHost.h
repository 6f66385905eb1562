// A host for tests and the headless driver: finds every method unless told otherwise and reports each call
// to an EventSink: `host.call` {class, method, signature, args}, `host.url` {url},
// `host.messageBox` {title, text}. Skipped calls (methods marked "not found") report nothing, as on a device.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/host/Host.h"
#include "runtime/base/EventSink.h"

class RecordingHost : public Host {
  public:
    struct Call {
        HostMethod method;
        std::vector<HostArg> args;
    };

    /// `sink` is not owned and must outlive the host; nullptr keeps the records in memory only.
    explicit RecordingHost(cf::EventSink* sink = nullptr) : sink_(sink) {}

    /// Makes lookups of `method` fail; with an empty `className` in every class.
    void markNotFound(const std::string& method, const std::string& className = "");

    bool findStaticMethod(const HostMethod& method) override;
    void callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) override;
    void openUrl(const std::string& url) override;
    void showMessageBox(const std::string& title, const std::string& text) override;

    const std::vector<Call>& calls() const { return calls_; }
    const std::vector<std::string>& urls() const { return urls_; }
    const std::vector<std::pair<std::string, std::string>>& messageBoxes() const { return messageBoxes_; }
    /// Lookups that answered "not found", as "class.method".
    const std::vector<std::string>& skipped() const { return skipped_; }

  private:
    cf::EventSink* sink_;
    std::set<std::pair<std::string, std::string>> notFound_;  // (class or "", method)
    std::vector<Call> calls_;
    std::vector<std::string> urls_;
    std::vector<std::pair<std::string, std::string>> messageBoxes_;
    std::vector<std::string> skipped_;
};
