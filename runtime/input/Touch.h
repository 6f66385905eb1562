// One finger on the screen. Locations are design points ("GL coordinates": origin bottom-left, y up).
#pragma once

#include "runtime/base/Ref.h"
#include "runtime/base/Types.h"

namespace cf {

class Touch : public Ref {
  public:
    Touch(int id, Vec2 location, Vec2 viewLocation)
        : id_(id), location_(location), previous_(location), start_(location), view_(viewLocation) {}

    int getID() const { return id_; }
    /// Current location in design points.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// Current location in window pixels, y down, as the frontend delivered it.
    Vec2 getLocationInView() const { return view_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void moveTo(Vec2 location, Vec2 viewLocation) {
        previous_ = location_;
        location_ = location;
        view_ = viewLocation;
    }

  private:
    int id_;
    Vec2 location_, previous_, start_, view_;
};

}  // namespace cf
