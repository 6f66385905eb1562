/*
 * Raises the stored progress to one past the given level: level 3 turns 2 into 4 but leaves 7.
 */
#include "game/app/LevelProgress.h"

#include "game/app/StoredKeys.h"
#include "runtime/store/KeyValueStore.h"

void unlockLevel(cf::KeyValueStore& store, int levelNumber) {
    int next = levelNumber + 1;
    if (store.getInteger(stored_key::kLevelNoSeq) < next) store.setInteger(stored_key::kLevelNoSeq, next);
    store.flush();
}
