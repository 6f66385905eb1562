// The few action shapes the menu screens build again and again, in one place.
#pragma once

#include <string>
#include <vector>

namespace cf {
class Action;
class ActionInterval;
}  // namespace cf

namespace menu_actions {

/// `action` repeated forever (autoreleased).
cf::Action* forever(cf::ActionInterval* action);
/// `action` inside a bounce-in-out ease (autoreleased).
cf::ActionInterval* bounceInOut(cf::ActionInterval* action);
/// `action` inside the plain bounce-ease base, which leaves the motion linear (autoreleased).
cf::ActionInterval* bounceBase(cf::ActionInterval* action);
/// A frame animation over image files, `secondsPerFrame` each, played once (autoreleased).
cf::ActionInterval* frames(const std::vector<std::string>& files, float secondsPerFrame);

}  // namespace menu_actions
