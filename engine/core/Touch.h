// Touch: one finger (or the mouse) in design coordinates of the running scene.
#pragma once

#include "engine/core/Math.h"

namespace engine {

/// Where a touch is in its life: what a window, a page, a script or a test delivers, and what
/// a host's touch filter is offered.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
public:
    Touch(int id, Vec2 location)
        : id_(id), location_(location), start_(location), previous_(location) {}
    int getId() const { return id_; }
    /// Current location in design (world) coordinates.
    Vec2 getLocation() const { return location_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_, start_, previous_;
};

} // namespace engine
