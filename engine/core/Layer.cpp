/*
 * Creates a node and stretches it over the visible screen.
 */
#include "engine/core/Layer.h"

namespace engine {

Layer* Layer::create() {
    return createWith<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    fillScreen();
    return true;
}

} // namespace engine
