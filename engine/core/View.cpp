/*
 * Keeps one scale derived from the frame and design sizes, recomputed by both setters, and maps
 * points between the two spaces with it.
 */
#include "engine/core/View.h"

#include "engine/core/Redraw.h"

#include <algorithm>

namespace engine {

void View::setFrameSize(Size pixels) {
    if (frame_ != pixels) Redraw::request();
    frame_ = pixels;
    update();
}

void View::setDesignResolutionSize(Size design) {
    if (design_ != design) Redraw::request();
    design_ = design;
    update();
}

void View::update() {
    // Show-all: the whole design area fits; the axis with room to spare gets bands.
    if (design_.width <= 0 || design_.height <= 0 || frame_.width <= 0 || frame_.height <= 0) {
        // Keeps the division by scale_ in frameToDesign away from zero while either size is empty.
        scale_ = 1;
        return;
    }
    // A 1280 x 1136 frame over a 640 x 1136 design gives min(2, 1) = 1, leaving bands of 320
    // pixels left and right.
    scale_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
}

Vec2 View::frameToDesign(Vec2 pixel) const {
    const Rect viewport = getViewportInPixels();
    return {(pixel.x - viewport.origin.x) / scale_,
            design_.height - (pixel.y - viewport.origin.y) / scale_};
}

Vec2 View::designToFrame(Vec2 design) const {
    const Rect viewport = getViewportInPixels();
    return {viewport.origin.x + design.x * scale_,
            viewport.origin.y + (design_.height - design.y) * scale_};
}

} // namespace engine
