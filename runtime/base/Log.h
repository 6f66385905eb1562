// The runtime log: two levels, one replaceable sink. Debug lines carry no behaviour.
#pragma once

#include <functional>
#include <string>

namespace cf {

enum class LogLevel { Debug, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

class Log {
  public:
    /// Replaces the sink (nullptr restores the default, stderr). Returns the previous sink.
    static LogSink setSink(LogSink sink);
    static void write(LogLevel level, const std::string& text);
    static void debug(const std::string& text) { write(LogLevel::Debug, text); }
    static void error(const std::string& text) { write(LogLevel::Error, text); }
};

/// printf-style formatting helper for log lines.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace cf
