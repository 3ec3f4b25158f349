// ClearLayer: the correct-answer overlay. It plays the correct-answer sound and shows the clear
// stamp with a sparkle, and a close button; closing hides the result advertisement, runs
// onClose (which opens the explanation) and removes the overlay.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"

#include <functional>

class ClearLayer : public engine::Layer {
public:
    static ClearLayer* create();
    /// Every image this popup can show: what the play screen decodes ahead.
    static std::vector<std::string> imageNames();
    /// Declares the images this popup always draws scaled down, so that they are decoded and
    /// kept at the size they are shown (engine::TextureCache::setDrawnScale). Once, at launch.
    static void declareDrawnScales();

    ~ClearLayer() override;
    bool init() override;

    /// Run when the close button is released, before the overlay removes itself.
    std::function<void()> onClose;

protected:
    friend class engine::Node;
    ClearLayer() = default;
};
