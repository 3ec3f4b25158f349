#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return createWith<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorAffectsPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getView().getVisibleSize());
    return true;
}

} // namespace engine
