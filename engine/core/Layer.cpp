#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer* Layer::create() {
    return createWith<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorAffectsPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getView().getVisibleSize());
    return true;
}

} // namespace engine
