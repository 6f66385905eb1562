// The one list of the scenes the game knows: every level of level selection and the scenes nothing starts.
// Each entry has the scene's class name (as the node dump and the scene event show it), a factory and, for
// the levels, the number of its button on the level strip. Level selection finds its levels here; the
// program's --scene and --list-scenes read the same list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cf {
class Scene;
}

namespace scene_registry {

/// Makes a new scene (autoreleased, as `scene()` factories return it); null when it could not be built.
using Factory = std::function<cf::Scene*()>;

struct Entry {
    std::string name;
    /// 1-11 for a level on the strip, 0 for a scene level selection never starts.
    int level = 0;
    Factory factory;
};

/// Adds a scene, replacing an entry of the same name (and, for a level, any other entry of that level).
/// An empty factory removes the entry of that name.
void add(const std::string& name, Factory factory, int level = 0);
/// The entry of a name, or null.
const Entry* find(const std::string& name);
/// The entry of level `level`, or null.
const Entry* findLevel(int level);
/// Every entry: the levels by number, then the other scenes by name.
std::vector<Entry> all();
/// Empties the list (tests).
void clear();

}  // namespace scene_registry
