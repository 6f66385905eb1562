/*
 * Wraps runtime actions so a menu can build a motion by nesting calls. forever() returns a plain
 * Action, which the other wrappers don't accept, so it has to be the outermost call.
 */
#include "game/menus/MenuActions.h"

#include "runtime/action/ActionEase.h"
#include "runtime/action/Animate.h"
#include "runtime/action/Repeat.h"

namespace menu_actions {

cf::Action* forever(cf::ActionInterval* action) {
    return cf::RepeatForever::create(action);
}

cf::ActionInterval* bounceInOut(cf::ActionInterval* action) {
    return cf::EaseBounceInOut::create(action);
}

cf::ActionInterval* bounceBase(cf::ActionInterval* action) {
    return cf::EaseBounce::create(action);
}

cf::ActionInterval* frames(const std::vector<std::string>& files, float secondsPerFrame) {
    return cf::Animate::create(cf::Animation::create(files, secondsPerFrame));
}

}  // namespace menu_actions
