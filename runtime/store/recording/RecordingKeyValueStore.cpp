/*
 * Each write is recorded before it is forwarded, so the event holds the requested value even when
 * the inner store then drops the write or fails to save it.
 */
#include "runtime/store/recording/RecordingKeyValueStore.h"

namespace cf {

void RecordingKeyValueStore::setInteger(const std::string& key, int value) {
    sink_.record("store.set", Json({{"key", key}, {"kind", "int"}, {"value", value}}));
    inner_.setInteger(key, value);
}

void RecordingKeyValueStore::setBool(const std::string& key, bool value) {
    sink_.record("store.set", Json({{"key", key}, {"kind", "bool"}, {"value", value}}));
    inner_.setBool(key, value);
}

void RecordingKeyValueStore::flush() {
    sink_.record("store.flush", Json::object());
    inner_.flush();
}

}  // namespace cf
