/*
 * Filters log lines by level and hands the rest to the current sink, and holds the text helpers
 * used to build such lines. Threshold and sink are process-wide.
 */
#include "runtime/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "runtime/formats/Json.h"

namespace cf {

namespace {
void stderrSink(LogLevel level, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
}
// A function-local static is set up on first use, so logging works even from constructors of
// globals in other files.
LogLevel& currentThreshold() {
    static LogLevel threshold = LogLevel::Debug;
    return threshold;
}
LogSink& currentSink() {
    static LogSink sink = stderrSink;
    return sink;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "error";
}

LogLevel Log::setThreshold(LogLevel level) {
    LogLevel old = currentThreshold();
    currentThreshold() = level;
    return old;
}

LogLevel Log::threshold() {
    return currentThreshold();
}

LogSink Log::setSink(LogSink sink) {
    LogSink old = currentSink();
    // An empty std::function would throw when called, so the default takes its place and write()
    // needs no check.
    currentSink() = sink ? std::move(sink) : LogSink(stderrSink);
    return old;
}

void Log::write(LogLevel level, const std::string& text) {
    // Relies on LogLevel being declared from least to most severe.
    if (level < currentThreshold()) return;
    currentSink()(level, text);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One extra byte for the terminator, which the assign below leaves out.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string clipped(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The dots come after the cut, so the result can exceed maxBytes by three bytes.
    return text.substr(0, utf8Boundary(text, maxBytes)) + "...";
}

}  // namespace cf
