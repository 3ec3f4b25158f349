/*
 * Builds the autoreleased root node, sized by fillScreen once Node::init succeeds.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene* Scene::create() {
    return createWith<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    fillScreen();
    return true;
}

} // namespace engine
