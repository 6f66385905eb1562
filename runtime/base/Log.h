// The runtime log: four levels, one replaceable sink and a threshold below which lines are dropped before
// they reach the sink. Debug lines carry no behaviour.
#pragma once

#include <functional>
#include <string>

namespace cf {

enum class LogLevel { Debug, Info, Warning, Error };

/// "debug", "info", "warning", "error".
const char* logLevelName(LogLevel level);

using LogSink = std::function<void(LogLevel, const std::string&)>;

class Log {
  public:
    /// Replaces the sink (nullptr restores the default, stderr). Returns the previous sink.
    static LogSink setSink(LogSink sink);
    static void write(LogLevel level, const std::string& text);
    /// Lines below `level` are dropped (default: Debug, every line). Returns the previous threshold.
    static LogLevel setThreshold(LogLevel level);
    static LogLevel threshold();
    static void debug(const std::string& text) { write(LogLevel::Debug, text); }
    static void info(const std::string& text) { write(LogLevel::Info, text); }
    static void warning(const std::string& text) { write(LogLevel::Warning, text); }
    static void error(const std::string& text) { write(LogLevel::Error, text); }
};

/// printf-style formatting helper for log lines.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Outside text as it is quoted in log lines: at most `maxBytes` (cut between characters, "..." added).
std::string clipped(const std::string& text, size_t maxBytes = 120);

}  // namespace cf
