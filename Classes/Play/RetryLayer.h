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
    /// `title` 1 to 3 picks its title; any other draws one at random.
    static RetryLayer* create(int title = 0);
    /// The images this popup always shows: what the play screen decodes ahead. Its title, one
    /// of three large images, is left out: holding all three for the whole play screen would
    /// keep 7.5 MB for the one that shows.
    static std::vector<std::string> imageNames();
    /// Declares the images this popup always draws scaled down, so that they are decoded and
    /// kept at the size they are shown (engine::TextureCache::setDrawnScale). Once, at launch.
    static void declareDrawnScales();
    /// The three titles.
    static std::vector<std::string> titleImageNames();
    /// Draws the title of the next popup at random (1 to 3), so that the miss overlay before
    /// it can decode that one ahead, and only that one.
    static int pickTitle();
    static std::string titleImageName(int title);

    ~RetryLayer() override;
    using engine::Layer::init;
    bool init(int title);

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
    std::string titleImage_;
};
