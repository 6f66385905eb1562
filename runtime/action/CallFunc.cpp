/*
 * Runs a stored function when the action is updated, with or without the target node as argument.
 * An optional retained object lives as long as the action, and each clone retains it again for
 * itself.
 */
#include "runtime/action/CallFunc.h"

namespace cf {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeAutoreleased<CallFunc>(std::move(fn));
}

CallFunc::~CallFunc() {
    if (kept_) kept_->release();
}

// Retaining before releasing keeps the object alive when it is passed in a second time.
void CallFunc::keepAlive(Ref* object) {
    if (object) object->retain();
    if (kept_) kept_->release();
    kept_ = object;
}

void CallFunc::update(float) {
    if (!fn_) return;
    // Copy first: the callback may drop the last reference to this action.
    std::function<void()> fn = fn_;
    fn();
}

CallFunc* CallFunc::clone() const {
    CallFunc* copy = create(fn_);
    copy->keepAlive(kept_);
    return copy;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return makeAutoreleased<CallFuncN>(std::move(fn));
}

void CallFuncN::update(float) {
    if (!fnN_) return;
    std::function<void(Node*)> fn = fnN_;
    fn(target_);
}

CallFuncN* CallFuncN::clone() const {
    CallFuncN* copy = create(fnN_);
    copy->keepAlive(kept_);
    return copy;
}

}  // namespace cf
