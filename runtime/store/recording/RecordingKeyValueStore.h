// A settings-store decorator that reports every write to an EventSink and forwards it to an inner store:
// `store.set` {key, kind: "int" | "bool", value} and `store.flush` {}. Reads are forwarded silently.
#pragma once

#include <memory>
#include <string>

#include "runtime/base/EventSink.h"
#include "runtime/store/KeyValueStore.h"

namespace cf {

class RecordingKeyValueStore : public KeyValueStore {
  public:
    /// Neither `inner` nor `sink` is owned; both must outlive this store.
    RecordingKeyValueStore(KeyValueStore& inner, EventSink& sink) : inner_(inner), sink_(sink) {}
    /// Owns `inner` (which must not be null); `sink` is not owned and must outlive this store.
    RecordingKeyValueStore(std::unique_ptr<KeyValueStore> inner, EventSink& sink)
        : owned_(std::move(inner)), inner_(*owned_), sink_(sink) {}

    int getInteger(const std::string& key) const override { return inner_.getInteger(key); }
    void setInteger(const std::string& key, int value) override;
    bool getBool(const std::string& key) const override { return inner_.getBool(key); }
    void setBool(const std::string& key, bool value) override;
    void flush() override;

  private:
    std::unique_ptr<KeyValueStore> owned_;
    KeyValueStore& inner_;
    EventSink& sink_;
};

}  // namespace cf
