#include "runtime/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace cf {

namespace {
void stderrSink(LogLevel level, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", level == LogLevel::Error ? "error" : "debug", text.c_str());
}
LogSink& currentSink() {
    static LogSink sink = stderrSink;
    return sink;
}
}  // namespace

LogSink Log::setSink(LogSink sink) {
    LogSink old = currentSink();
    currentSink() = sink ? std::move(sink) : LogSink(stderrSink);
    return old;
}

void Log::write(LogLevel level, const std::string& text) {
    currentSink()(level, text);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

}  // namespace cf
