// View: the window or surface the game draws into. Frame size in pixels, design resolution
// with the show-all policy (one scale, the smaller of both ratios; the bands left over stay
// empty), the visible size in design units, and the frame interval.
#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {

class View {
public:
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    /// Size of the window or surface in pixels.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    /// The game's coordinate space; show-all fits all of it into the frame.
    void setDesignResolutionSize(Size design);
    Size getDesignResolutionSize() const { return design_; }
    /// Pixels per design unit (the same on both axes with show-all).
    float getScale() const { return scale_; }
    /// The part of the design space that is visible: the whole design size with show-all.
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    /// Where the design area lands in the frame, in pixels, origin top-left of the frame.
    Rect getViewportInPixels() const {
        const Size area = design_ * scale_;
        return {(frame_.width - area.width) / 2, (frame_.height - area.height) / 2, area.width,
                area.height};
    }
    /// Frame pixel (origin top-left, y down) to design coordinates (origin bottom-left, y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    /// The whole frame in design coordinates: the design area and the bands beside it.
    Rect getFrameInDesign() const {
        const Vec2 bottomLeft = frameToDesign(Vec2(0, frame_.height));
        return {bottomLeft.x, bottomLeft.y, frame_.width / scale_, frame_.height / scale_};
    }
    /// Design coordinates to frame pixels (origin top-left, y down).
    Vec2 designToFrame(Vec2 design) const;

    /// Seconds between frames (usually 1/60).
    void setFrameInterval(float seconds) { interval_ = seconds; }
    float getFrameInterval() const { return interval_; }

private:
    void update();
    // What every frame reads first, together.
    Size frame_{640, 1136};
    Size design_{640, 1136};
    float scale_ = 1;
    float interval_ = 1.0f / 60;
    std::string name_;
};

} // namespace engine
