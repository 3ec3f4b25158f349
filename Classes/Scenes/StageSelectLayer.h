// StageSelectLayer: the stage list of the stage-select screen, one row per stage of the
// catalogue ("FILE.%02d" and the stage's name), drawn closed, open or cleared by the stage's
// derived status. A tap on a row that is not closed runs onSelect with the stage id.
//
// The rows outlive the list: when the list goes (back to the title) they are kept, with what
// they were made from, and the next list made for the same catalogue takes them over, so that
// entering the screen from the title builds only the rows whose stage was written since, as
// coming back from a stage does. They are kept while the game's director runs, and let go when
// a list is built for another catalogue or the director ends (StageSelect::releaseKept).
#pragma once

#include "Scenes/SelectList.h"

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
    ~StageSelectLayer() override;

    /// Shows the rows of the catalogue with the statuses of the moment, and the top. With the
    /// catalogue of the previous call, only the statuses of the stages whose progress was
    /// written since are read again, and only rows that changed are built again.
    void resetScroll();

    /// Run with the stage id of the chosen row; set by the screen. The list plays no sound.
    std::function<void(int stageId)> onSelect;

    /// Lets go of the rows kept for the next list.
    static void releaseKeptRows();

    engine::ScrollView* scrollView = nullptr;
    std::vector<engine::Sprite*> cells;     ///< rows of the current build, top first
    engine::Sprite* selectedCell = nullptr; ///< row armed by the current touch
    engine::Vec2 touchStart;                ///< where the last touch on a row began

protected:
    StageSelectLayer() = default;

private:
    std::vector<SelectList::Row> rows_;                 ///< as shown by the last resetScroll
    const StageManager::StageData* builtFor_ = nullptr; ///< the catalogue they were made from
    std::uint64_t builtSerial_ = 0;                     ///< the progress serial they were read at
    /// Takes over the kept rows when they were made for the catalogue of the moment.
    void takeKeptRows();
    friend class engine::Node;
};
