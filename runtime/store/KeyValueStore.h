// The persistent settings store: integers and booleans by key.
//
// Backends: memory/ (tests, and the fallback when no file can be used), sqlite/ (the real, durable one),
// recording/ (a decorator that reports every write to an EventSink). Game code sees only this interface.
#pragma once

#include <string>

namespace cf {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    /// The integer stored under `key`; 0 when the key is absent. A key written as a bool reads 1 or 0.
    virtual int getInteger(const std::string& key) const = 0;
    /// Stores a 32-bit signed integer under `key`, replacing any earlier value (of either kind).
    virtual void setInteger(const std::string& key, int value) = 0;
    /// The boolean stored under `key`; false when absent. A key written as an integer reads true when
    /// non-zero.
    virtual bool getBool(const std::string& key) const = 0;
    /// Stores a boolean under `key`, replacing any earlier value (of either kind).
    virtual void setBool(const std::string& key, bool value) = 0;
    /// Makes every value set so far durable: once this returns, a crash of the process (or of the machine,
    /// for backends with a file) loses none of them. Cheap when nothing changed.
    virtual void flush() = 0;
};

}  // namespace cf
