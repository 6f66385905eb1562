// Small helpers for the service tests: an EventSink that keeps what it gets, a log capture, a scratch dir.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/EventSink.h"
#include "runtime/base/Log.h"

namespace cftest {

struct Event {
    std::string type;
    cf::Json fields;
    /// "type {fields}" for compact comparisons.
    std::string text() const { return type + " " + fields.dump(); }
};

class CapturingSink : public cf::EventSink {
  public:
    void record(const std::string& type, cf::Json fields) override {
        events.push_back({type, std::move(fields)});
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.text());
        return out;
    }
    std::vector<Event> events;
};

/// Collects log lines while alive (and keeps them off stderr).
class LogCapture {
  public:
    LogCapture() {
        previous_ = cf::Log::setSink([this](cf::LogLevel level, const std::string& text) {
            lines.push_back({level, text});
        });
    }
    ~LogCapture() { cf::Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors() const { return of(cf::LogLevel::Error); }
    std::vector<std::string> debugs() const { return of(cf::LogLevel::Debug); }
    bool containsError(const std::string& part) const { return contains(errors(), part); }
    bool containsDebug(const std::string& part) const { return contains(debugs(), part); }

    std::vector<std::pair<cf::LogLevel, std::string>> lines;

  private:
    std::vector<std::string> of(cf::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.first == level) out.push_back(l.second);
        return out;
    }
    static bool contains(const std::vector<std::string>& v, const std::string& part) {
        for (const auto& s : v)
            if (s.find(part) != std::string::npos) return true;
        return false;
    }
    cf::LogSink previous_;
};

/// A fresh directory under the system temp dir, removed with everything in it at the end.
class ScratchDir {
  public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cf-services-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace cftest
