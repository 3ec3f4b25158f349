// MissLayer: the wrong-answer overlay. It plays the wrong-answer sound and shows the miss title
// and icon with a close button; closing hides the result advertisement, runs onClose (which
// opens the retry popup) and removes the overlay.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"

#include <functional>

class MissLayer : public engine::Layer {
public:
    static MissLayer* create();
    /// Every image this popup can show: what the play screen decodes ahead.
    static std::vector<std::string> imageNames();
    /// Declares the images this popup always draws scaled down, so that they are decoded and
    /// kept at the size they are shown (engine::TextureCache::setDrawnScale). Once, at launch.
    static void declareDrawnScales();

    ~MissLayer() override;
    bool init() override;

    /// Run when the close button is released, before the overlay removes itself.
    std::function<void()> onClose;

protected:
    friend class engine::Node;
    MissLayer() = default;
};
