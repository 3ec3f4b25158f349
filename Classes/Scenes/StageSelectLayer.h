// StageSelectLayer: the stage list of the stage-select screen, one row per stage of the
// catalogue ("FILE.%02d" and the stage's name), drawn closed, open or cleared by the stage's
// derived status. A tap on a row that is not closed runs onSelect with the stage id.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {
class ScrollView;
class Sprite;
} // namespace engine

class StageSelectLayer : public engine::Layer {
public:
    /// The list, built at once from the catalogue and the statuses of the moment; or null.
    static StageSelectLayer* create();
    bool init() override;

    /// Rebuilds every row from the catalogue and the statuses of the moment and shows the top.
    void resetScroll();

    /// Run with the stage id of the chosen row; set by the screen. The list plays no sound.
    std::function<void(int stageId)> onSelect;

    engine::ScrollView* scrollView = nullptr;
    std::vector<engine::Sprite*> cells;     ///< rows of the current build, top first
    engine::Sprite* selectedCell = nullptr; ///< row armed by the current touch
    engine::Vec2 touchStart;                ///< where the last touch on a row began

protected:
    StageSelectLayer() = default;
    friend class engine::Node;
};
