/*
 * Each start binds a target under a new serial; stop keeps originalTarget_.
 */
#include "runtime/action/Action.h"

namespace cf {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    ++runSerial_;
}

void Action::stop() {
    target_ = nullptr;
}

}  // namespace cf
