// A settings store kept as one text in a storage slot that can only be read and written whole: the
// browser's page storage (the web frontend gives it a slot on the page's local storage).
//
// The values live in memory; `flush` writes all of them as one text with `save`, so a flushed value is as
// durable as the slot makes a completed save (page storage keeps it once the call returns). A save either
// happens whole or not at all, so the text in the slot is always a complete earlier state.
//
// Text format, one entry a line, keys percent-encoded (every byte outside A-Z a-z 0-9 _ . - as %XX, the empty
// key as a lone %):
//
//     campfire-settings 1
//     i levelNoSeq 3
//     b isFirstTime 1
//     end 2
//
// A text that does not read back whole (another format, a torn or edited line, a count that does not match)
// is handed to `setAside` so that nothing is lost, an error line is logged, and the store starts fresh.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/store/KeyValueStore.h"

namespace cf {

class SerializedKeyValueStore : public KeyValueStore {
  public:
    struct Slot {
        /// The stored text, or nullopt when nothing was stored yet.
        std::function<std::optional<std::string>()> load;
        /// Replaces the stored text; false when the storage refused it (full, switched off).
        std::function<bool(const std::string& text)> save;
        /// Keeps an unreadable text somewhere else; returns where ("" when it could not).
        std::function<std::string(const std::string& text)> setAside;
        /// Names the slot in log lines.
        std::string name;
    };

    /// Reads the slot. Never fails: see the file comment for an unreadable text.
    explicit SerializedKeyValueStore(Slot slot);
    /// Saves what was set but not flushed yet.
    ~SerializedKeyValueStore() override;
    SerializedKeyValueStore(const SerializedKeyValueStore&) = delete;
    SerializedKeyValueStore& operator=(const SerializedKeyValueStore&) = delete;

    int getInteger(const std::string& key) const override;
    void setInteger(const std::string& key, int value) override { write(key, {false, value}); }
    bool getBool(const std::string& key) const override { return getInteger(key) != 0; }
    void setBool(const std::string& key, bool value) override { write(key, {true, value ? 1 : 0}); }
    /// Saves when something changed since the last successful save; a refused save is logged and tried
    /// again at the next flush.
    void flush() override;

    struct Value {
        bool isBool = false;
        int value = 0;
        bool operator==(const Value&) const = default;
    };
    using Values = std::map<std::string, Value>;

    /// The text for `values`.
    static std::string serialize(const Values& values);
    /// Reads a text made by serialize; false (with `error` set) for anything else.
    static bool parse(const std::string& text, Values& out, std::string& error);

  private:
    void write(const std::string& key, Value value);

    Slot slot_;
    Values values_;
    bool dirty_ = false;
};

}  // namespace cf
