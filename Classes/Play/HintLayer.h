// HintLayer: the hint card. A dark layer with a panel titled "ヒント" that shows the question's
// hint text and a close button; closing only removes the card.
#pragma once

#include <string>
#include <vector>

#include "Data/StageManager.h"
#include "Play/ModalLayer.h"

class HintLayer : public ModalLayer {
public:
    static HintLayer* create(StageManager::SectionData section);
    /// Every image this popup can show: what the play screen decodes ahead.
    static std::vector<std::string> imageNames();

    ~HintLayer() override;
    using ModalLayer::init;
    virtual bool init(StageManager::SectionData section);

protected:
    friend class engine::Node;
    HintLayer() = default;
};
