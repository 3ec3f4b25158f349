/*
 * Keeps the popup's alpha apart from the node's opacity: initModal stores it and draw applies it
 * to the fill, so a derived init calls initModal first.
 */
#include "Play/ModalLayer.h"

#include "Play/PopupLayout.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

bool ModalLayer::initModal(std::uint8_t fillAlpha) {
    engine::Size visible = engine::Director::getInstance()->getView().getVisibleSize();
    if (!initWithColor(engine::Color4B{0, 0, 0, 255}, visible.width, visible.height)) return false;
    fillAlpha_ = fillAlpha;
    fillScreenCentred(this);
    return true;
}

void ModalLayer::draw(engine::Renderer& renderer, const engine::Transform& nodeToWorld) {
    const engine::Color3B color = getColor();
    // Fading the node still fades the fill: 200 at opacity 128 gives 200 * 128 / 255 = 100.
    const auto alpha =
        static_cast<std::uint8_t>(unsigned(fillAlpha_) * getDisplayedOpacity() / 255);
    renderer.drawRect(getContentSize(), nodeToWorld,
                      engine::Color4B{color.r, color.g, color.b, alpha});
}
