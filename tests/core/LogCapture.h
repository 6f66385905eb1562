// Captures the runtime log while it lives and restores the previous sink afterwards.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/base/Log.h"

namespace cftest {

class LogCapture {
  public:
    LogCapture() {
        previous_ = cf::Log::setSink([this](cf::LogLevel level, const std::string& text) {
            (level == cf::LogLevel::Error ? errors : debugs).push_back(text);
        });
    }
    ~LogCapture() { cf::Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Error lines that contain `part`.
    size_t errorsMentioning(const std::string& part) const {
        return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    std::vector<std::string> errors;
    std::vector<std::string> debugs;

  private:
    cf::LogSink previous_;
};

}  // namespace cftest
