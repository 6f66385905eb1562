/*
 * Reads stored integers from a map, giving 0 for absent keys.
 */
#include "runtime/store/memory/MemoryKeyValueStore.h"

namespace cf {

int MemoryKeyValueStore::getInteger(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

}  // namespace cf
