// Where recording backends report what the game asked of them (music played, key stored, ...).
// The headless driver writes each event as one JSON line with the frame number and time added.
#pragma once

#include <string>

#include "runtime/formats/Json.h"

namespace cf {

class EventSink {
  public:
    virtual ~EventSink() = default;
    /// `type` is the event name ("music.play"); `fields` an object of the event's own fields.
    virtual void record(const std::string& type, Json fields) = 0;
};

}  // namespace cf
