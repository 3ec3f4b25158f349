#include "engine/core/Director.h"
#include "engine/core/Layer.h"

namespace engine {

ColorLayer* ColorLayer::create(Color4B color) {
    const Size visible = Director::getInstance()->getView().getVisibleSize();
    return create(color, visible.width, visible.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    auto* layer = new (std::nothrow) ColorLayer();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ColorLayer::init() {
    const Size visible = Director::getInstance()->getView().getVisibleSize();
    return initWithColor({0, 0, 0, 0}, visible.width, visible.height);
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    // The colour's alpha is the node's own opacity, so it cascades and fades like any node's.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

// ColorLayer::draw lives with the renderer (engine/render/ColorLayer.cpp).

} // namespace engine
