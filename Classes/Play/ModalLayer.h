// ModalLayer: the colour layer that the play screen's colour-layer popups derive from. It
// covers the visible size with black at the popup's alpha, is placed by its centre, and draws
// its content (the card, its texts and buttons) fully opaque above the dimmed screen. The
// engine's colour layer takes its colour's alpha as the node's opacity, which cascades to the
// children; here the alpha dims the fill alone.
#pragma once

#include "engine/core/Layer.h"

#include <cstdint>

class ModalLayer : public engine::ColorLayer {
public:
    void draw(engine::Renderer& renderer, const engine::Transform& nodeToWorld) override;
    /// Alpha of the black fill (0..255); the node's own opacity stays 255.
    std::uint8_t getFillAlpha() const { return fillAlpha_; }

protected:
    /// Initialises the colour layer black, of the visible size, anchored at its centre for
    /// positioning. False when the colour layer's own set-up fails.
    bool initModal(std::uint8_t fillAlpha);

private:
    std::uint8_t fillAlpha_ = 255;
};
