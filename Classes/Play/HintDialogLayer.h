// HintDialogLayer: the hint offer popup. An opaque black layer with a panel that asks
// "ヒントを見ますか？", a see-hint button and a close button. The opener decides what seeing
// the hint costs (onSee) and what closing does besides removing the popup (onClose).
#pragma once

#include <string>
#include <vector>

#include "Play/ModalLayer.h"

#include <functional>

class HintDialogLayer : public ModalLayer {
public:
    static HintDialogLayer* create();
    /// Every image this popup can show: what the play screen decodes ahead.
    static std::vector<std::string> imageNames();

    ~HintDialogLayer() override;
    bool init() override;

    /// Run by the see-hint button, before the popup removes itself.
    std::function<void()> onSee;
    /// Run by the close button, if set, before the popup removes itself.
    std::function<void()> onClose;

protected:
    friend class engine::Node;
    HintDialogLayer() = default;
};
