#include "StageSelectLayer.h"

#include "Scenes/SelectList.h"
#include "Scenes/SelectListRows.h"
#include "Tools/CustomDirector.h"

#include <utility>

namespace {

/// The row container of the newest stage list (one reference held) and, once that list has
/// gone, the rows as it showed them, the catalogue they were made from and the progress serial
/// they were read at.
struct KeptRows {
    SelectList::Rows* container = nullptr;
    std::vector<SelectList::Row> rows;
    const StageManager::StageData* builtFor = nullptr;
    std::size_t builtCount = 0;
    std::uint64_t builtSerial = 0;
};
KeptRows kept;

// Keeps `container` (the list's rows after a build) in place of what was kept before. Only
// under the game's director, whose end lets them go: a container kept past the director it
// was made under would hold nodes of a finished run.
void keep(SelectList::Rows* container) {
    if (kept.container == container) return;
    StageSelectLayer::releaseKeptRows();
    if (!container || !CustomDirector::getInstance()) return;
    container->retain();
    kept.container = container;
}

} // namespace

StageSelectLayer* StageSelectLayer::create() {
    return createWith<StageSelectLayer>();
}

bool StageSelectLayer::init() {
    if (!Layer::init()) return false;
    scrollView = SelectList::setUp(this);
    takeKeptRows();
    resetScroll();
    return true;
}

StageSelectLayer::~StageSelectLayer() {
    // The container outlives this list (the kept reference): what the next list needs to take
    // it over goes with it.
    if (!kept.container || kept.container != SelectList::rowsOf(scrollView)) return;
    kept.rows = std::move(rows_);
    kept.builtFor = builtFor_;
    kept.builtCount = kept.rows.size();
    kept.builtSerial = builtSerial_;
}

void StageSelectLayer::releaseKeptRows() {
    if (kept.container) kept.container->release();
    kept = KeptRows();
}

void StageSelectLayer::takeKeptRows() {
    const StageManager* stages = Singleton<StageManager>::getInstance();
    if (!kept.container || kept.container->getParent() || !kept.builtFor ||
        kept.builtFor != stages->stages.data() || kept.builtCount != stages->stages.size())
        return;
    SelectList::adopt(scrollView, kept.container);
    if (SelectList::rowsOf(scrollView) != kept.container) return;
    rows_ = std::move(kept.rows);
    builtFor_ = kept.builtFor;
    builtSerial_ = kept.builtSerial;
    kept.rows.clear();
    kept.builtFor = nullptr;
}

void StageSelectLayer::resetScroll() {
    StageManager* stages = Singleton<StageManager>::getInstance();
    const int count = int(stages->stages.size());
    if (builtFor_ == stages->stages.data() && rows_.size() == std::size_t(count)) {
        // The same catalogue: only the stages whose questions were written since can differ.
        for (int stageId : StageManager::stagesWrittenSince(builtSerial_)) {
            for (SelectList::Row& row : rows_)
                if (row.tag == stageId) row.status = stages->getStageStatus(stageId);
        }
    } else {
        rows_.clear();
        rows_.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const StageManager::StageData* found = stages->findStage(i + 1);
            const int id = found ? found->stageId : 0;
            rows_.push_back({id, SelectList::numbered("FILE.%02d", id),
                             found ? found->stageName : std::string(), stages->getStageStatus(id)});
        }
        builtFor_ = stages->stages.data();
    }
    builtSerial_ = StageManager::getProgressSerial();
    const std::vector<SelectList::Row>& rows = rows_;
    SelectList::Tracking tracking;
    tracking.list = this;
    tracking.cells = &cells;
    tracking.selectedCell = &selectedCell;
    tracking.touchStart = &touchStart;
    tracking.choosable = [](int stageId) {
        return Singleton<StageManager>::getInstance()->getStageStatus(stageId) !=
               StageManager::StageStatus::Close;
    };
    tracking.choose = [this](int stageId) {
        if (onSelect) onSelect(stageId);
    };
    SelectList::build(scrollView, rows, std::move(tracking));
    keep(SelectList::rowsOf(scrollView));
}
