// The one progression rule every level applies when it is completed.
#pragma once

namespace cf {
class KeyValueStore;
}

/// The unlock write for level `levelNumber` (1-11; level 11 applies it on creation): "levelNoSeq" becomes
/// levelNumber + 1 when it is smaller, so the stored progress never decreases; the store is flushed in
/// every case, also when nothing was written.
void unlockLevel(cf::KeyValueStore& store, int levelNumber);
