/*
 * Implements counted deletion and the pool of pending releases.
 */
#include "runtime/base/Ref.h"

#include <cassert>

namespace cf {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* obj) {
    pool().push_back(obj);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    // Emptying the pool first lets destructors autorelease more objects without disturbing the
    // loop; those wait for the next drain.
    objects.swap(pool());
    for (Ref* obj : objects) obj->release();
}

size_t AutoreleasePool::size() {
    return pool().size();
}

}  // namespace cf
