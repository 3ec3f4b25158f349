/*
 * Fills the layer's content rectangle with its colour, taking alpha from the displayed opacity.
 */
#include "engine/core/Layer.h"
#include "engine/render/Renderer.h"

namespace engine {

void ColorLayer::draw(Renderer& renderer, const Transform& nodeToWorld) {
    const Color3B color = getColor();
    renderer.drawRect(getContentSize(), nodeToWorld,
                      Color4B{color.r, color.g, color.b, getDisplayedOpacity()});
}

} // namespace engine
