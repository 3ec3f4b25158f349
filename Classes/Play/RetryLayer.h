// RetryLayer: the retry popup after a wrong answer, with one of three titles chosen at random
// and three ways on: again (the same question from its start), list (back to the selection
// screen) and see-answer (unlocked by sharing a help-me message).
#pragma once

#include <string>
#include <vector>

#include "Play/LifeToken.h"
#include "engine/core/Layer.h"

#include <functional>

class RetryLayer : public engine::Layer {
public:
    static RetryLayer* create();
    /// The images this popup always shows: what the play screen decodes ahead. Its title, one
    /// of three large images picked when the popup opens, is left out: holding all three for
    /// the whole play screen would keep 7.5 MB for the one that shows.
    static std::vector<std::string> imageNames();
    /// The three titles. The miss overlay before the popup decodes them ahead; the popup lets
    /// go of the two it did not pick.
    static std::vector<std::string> titleImageNames();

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
