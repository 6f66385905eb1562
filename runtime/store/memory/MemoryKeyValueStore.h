// A settings store that lives only as long as the object: for tests and for running without a usable file.
#pragma once

#include <map>
#include <string>

#include "runtime/store/KeyValueStore.h"

namespace cf {

class MemoryKeyValueStore : public KeyValueStore {
  public:
    int getInteger(const std::string& key) const override;
    void setInteger(const std::string& key, int value) override { values_[key] = value; }
    bool getBool(const std::string& key) const override { return getInteger(key) != 0; }
    void setBool(const std::string& key, bool value) override { values_[key] = value ? 1 : 0; }
    /// Nothing to write; counts the calls so tests can check that a write was flushed.
    void flush() override { ++flushCount_; }

    /// True when `key` has been set (absent keys read 0 / false but are not stored).
    bool contains(const std::string& key) const { return values_.count(key) != 0; }
    int flushCount() const { return flushCount_; }

  private:
    std::map<std::string, int> values_;
    int flushCount_ = 0;
};

}  // namespace cf
