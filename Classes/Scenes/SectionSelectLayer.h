// SectionSelectLayer: the question list of the stage-select screen, one row per question of
// one stage ("QUESTION.%02d" and the question's name), drawn closed, open or cleared by the
// question's stored status. Empty until resetScroll names a stage. A tap on a row that is not
// closed runs onSelect with the stage id and the question id.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {
class ScrollView;
class Sprite;
} // namespace engine

class SectionSelectLayer : public engine::Layer {
public:
    /// An empty list, or null.
    static SectionSelectLayer* create();
    bool init() override;

    /// Lists the questions of stage `stageId` with their statuses of the moment; shows the top.
    void resetScroll(int stageId);

    /// Run with the stage id and the question id of the chosen row; set by the screen.
    std::function<void(int stageId, int sectionId)> onSelect;

    engine::ScrollView* scrollView = nullptr;
    int currentStage = 0;                   ///< the stage whose questions are listed
    std::vector<engine::Sprite*> cells;     ///< rows of the current build, top first
    engine::Sprite* selectedCell = nullptr; ///< row armed by the current touch
    engine::Vec2 touchStart;                ///< where the last touch on a row began

protected:
    SectionSelectLayer() = default;
    friend class engine::Node;
};
