// Instant actions that call back into game code.
#pragma once

#include <functional>
#include <type_traits>

#include "runtime/action/ActionInstant.h"
#include "runtime/base/Ref.h"

namespace cf {

/// Calls a function when it runs. The function may stop this action, remove its target or replace the scene:
/// the action manager keeps the target and the action alive until the step is over.
class CallFunc : public ActionInstant {
  public:
    /// An empty function is allowed and does nothing.
    static CallFunc* create(std::function<void()> fn);
    /// Calls `(object->*method)()`. When T is a Ref the object is retained until the action goes away, so
    /// the call never reaches a freed object.
    template <class T>
    static CallFunc* create(T* object, void (T::*method)()) {
        CallFunc* action = create(object ? std::function<void()>([object, method] { (object->*method)(); })
                                         : std::function<void()>());
        if constexpr (std::is_base_of_v<Ref, T>) action->keepAlive(object);
        return action;
    }

    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    ~CallFunc() override;

    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

  protected:
    CallFunc() = default;
    /// Retains `object` for the lifetime of this action (and of its clones).
    void keepAlive(Ref* object);
    Ref* kept_ = nullptr;

  private:
    std::function<void()> fn_;
};

/// Calls a function with the target node when it runs.
class CallFuncN : public CallFunc {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    template <class T>
    static CallFuncN* create(T* object, void (T::*method)(Node*)) {
        CallFuncN* action =
            create(object ? std::function<void(Node*)>([object, method](Node* n) { (object->*method)(n); })
                          : std::function<void(Node*)>());
        if constexpr (std::is_base_of_v<Ref, T>) action->keepAlive(object);
        return action;
    }

    explicit CallFuncN(std::function<void(Node*)> fn) : fnN_(std::move(fn)) {}

    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

  private:
    std::function<void(Node*)> fnN_;
};

}  // namespace cf
