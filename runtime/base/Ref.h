// Intrusive reference counting with an autorelease pool.
//
// Objects start with one reference. `autorelease()` hands that reference to the pool, which drops it at
// the end of the current frame step (`AutoreleasePool::drain`). Containers (a node's children, an action's
// target list, caches) retain what they hold. `RefPtr` is a retaining smart pointer for C++ code that
// needs to keep an object across steps.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace cf {

class Ref {
  public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Gives the caller's reference to the pool; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

  private:
    unsigned refCount_ = 1;
};

/// The pool of objects whose reference is dropped at the end of the step.
class AutoreleasePool {
  public:
    static void add(Ref* obj);
    /// Releases everything added since the last drain (objects added while draining are kept for the next).
    static void drain();
    static size_t size();
};

/// Creates a T with `new`, autoreleased, as the runtime's `create()` factories do.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    obj->autorelease();
    return obj;
}

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit by design
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

  private:
    T* p_ = nullptr;
};

}  // namespace cf
