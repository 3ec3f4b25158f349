// RetryLayer: the retry popup after a wrong answer, with one of three titles chosen at random
// and three ways on: again (the same question from its start), list (back to the selection
// screen) and see-answer (unlocked by sharing a help-me message).
#pragma once

#include "Play/LifeToken.h"
#include "engine/core/Layer.h"

#include <functional>

class RetryLayer : public engine::Layer {
public:
    static RetryLayer* create();

    ~RetryLayer() override;
    bool init() override;

    /// Run by the again button, before the popup removes itself.
    std::function<void()> onAgain;
    /// Run by the list button; the popup stays.
    std::function<void()> onList;
    /// Run by the see-answer button; the popup stays.
    std::function<void()> onAnswer;

    const LifeToken& lifeToken() const { return life_; }

protected:
    friend class engine::Node;
    RetryLayer() = default;

private:
    LifeToken life_;
};
