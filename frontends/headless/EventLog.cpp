/*
 * Stamps each event with the director's current frame and time, then writes it to the optional
 * file and keeps it in memory.
 */
#include "frontends/headless/EventLog.h"

#include "runtime/scene/Director.h"

namespace cf {

EventLog::EventLog(Director& director, const std::string& path) : director_(director), path_(path) {
    // A failed open leaves file_ null beside a non-empty path_, which isOpen reports as false;
    // lines still collect in memory.
    if (!path.empty()) file_ = std::fopen(path.c_str(), "w");
}

EventLog::~EventLog() {
    if (file_) std::fclose(file_);
}

void EventLog::record(const std::string& type, Json fields) {
    Json line = Json::object();
    line.set("frame", static_cast<uint64_t>(director_.getFrameCount()));
    line.set("t", director_.getTime());
    line.set("type", type);
    for (const auto& [key, value] : fields.members()) line.set(key, value);
    std::string text = line.dump();
    if (file_) {
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
    }
    lines_.push_back(std::move(text));
}

void EventLog::flush() {
    if (file_) std::fflush(file_);
}

}  // namespace cf
