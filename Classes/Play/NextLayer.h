// NextLayer: the explanation popup after a correct answer (or after the answer was unlocked by
// sharing). It shows the question's number, the heading "浮気の証拠", the answer image and the
// explanation text, with share, list and next buttons. It has no close button: it is left by
// next (which removes it) or list (which leaves the play screen).
#pragma once

#include <string>
#include <vector>

#include "Data/StageManager.h"
#include "engine/core/Layer.h"

#include <functional>

class NextLayer : public engine::Layer {
public:
    static NextLayer* create(StageManager::SectionData section);
    /// Every image this popup can show: what the play screen decodes ahead.
    static std::vector<std::string> imageNames();
    /// "image/answer/<answerImage>": a question's close-up.
    static std::string answerImagePath(const std::string& answerImage);

    ~NextLayer() override;
    using engine::Layer::init;
    virtual bool init(StageManager::SectionData section);

    /// Run by the share button; the popup stays.
    std::function<void()> onShare;
    /// Run by the next button, before the popup removes itself.
    std::function<void()> onNext;
    /// Run by the list button; the popup stays (the screen is left).
    std::function<void()> onList;

protected:
    friend class engine::Node;
    NextLayer() = default;
};
