/*
 * Keeps the scenes in one process-wide list where no two entries share a name or a nonzero level,
 * because add() removes clashes before it appends. The find functions return pointers into that
 * list, so a later add() or clear() invalidates them; all() returns a sorted copy instead.
 */
#include "game/app/SceneRegistry.h"

#include <algorithm>

namespace scene_registry {

namespace {

std::vector<Entry>& entries() {
    // Built on first use, so a registration made during static initialization finds a constructed
    // list.
    static std::vector<Entry> list;
    return list;
}

}  // namespace

void add(const std::string& name, Factory factory, int level) {
    auto& list = entries();
    // Adding "B" as level 3 drops both an old "B" and whichever entry held level 3.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const Entry& e) { return e.name == name || (level != 0 && e.level == level); }),
        list.end());
    if (factory) list.push_back({name, level, std::move(factory)});
}

const Entry* find(const std::string& name) {
    for (const Entry& e : entries())
        if (e.name == name) return &e;
    return nullptr;
}

const Entry* findLevel(int level) {
    if (level == 0) return nullptr;
    for (const Entry& e : entries())
        if (e.level == level) return &e;
    return nullptr;
}

std::vector<Entry> all() {
    std::vector<Entry> sorted = entries();
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        // Levels first, in strip order; then the scenes no menu starts, by name.
        if ((a.level == 0) != (b.level == 0)) return a.level != 0;
        if (a.level != b.level) return a.level < b.level;
        return a.name < b.name;
    });
    return sorted;
}

void clear() {
    entries().clear();
}

}  // namespace scene_registry
