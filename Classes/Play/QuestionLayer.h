// QuestionLayer: the question card of the play screen. A dark full-screen layer with a card
// that shows "QUESTION.<n>" and the question text, and a close button. On the first question
// of a stage, when the card opens because the question starts, the card first shows a plate
// with the stage's name, which the player taps away to read the question. The card swallows
// every touch while open and removes itself when closed.
#pragma once

#include <functional>

#include "Data/StageManager.h"
#include "Play/ModalLayer.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Sprite;
} // namespace engine

class QuestionLayer : public ModalLayer {
public:
    /// `showTitle` is 1 when the card opens because a question starts, 0 when the player asks
    /// for it. The caller places the card at the centre of the play layer.
    static QuestionLayer* create(int showTitle, StageManager::StageData stage,
                                 StageManager::SectionData question);

    /// Every image the card can show (with and without the stage-title plate).
    static std::vector<std::string> imageNames();

    ~QuestionLayer() override;
    using ModalLayer::init;
    virtual bool init(int showTitle, StageManager::StageData stage,
                      StageManager::SectionData question);

    /// The stage-title plate, or null when the card has none.
    engine::Sprite* titlePlate = nullptr;
    /// Transparent button over the card that hides the plate (in the tree only with the plate).
    engine::Button* revealButton = nullptr;
    engine::Button* closeButton = nullptr;
    /// Run by the close button, before the card removes itself.
    std::function<void()> onClose;

protected:
    friend class engine::Node;
    QuestionLayer() = default;

private:
    static bool decideShowTitle(int showTitle, const StageManager::SectionData& question);
};
