// The headless event log: JSON lines with `frame`, `t` (seconds) and `type`, then the event's own fields.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/base/EventSink.h"

namespace cf {

class Director;

class EventLog : public EventSink {
  public:
    /// Lines go to `path` ("" keeps them in memory only). The director gives frame and time.
    explicit EventLog(Director& director, const std::string& path = "");
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool isOpen() const { return file_ != nullptr || path_.empty(); }
    void record(const std::string& type, Json fields) override;
    /// Every line written so far (also kept when writing to a file), for tests.
    const std::vector<std::string>& lines() const { return lines_; }
    void flush();

  private:
    Director& director_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace cf
