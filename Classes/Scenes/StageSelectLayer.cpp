#include "StageSelectLayer.h"

#include "Scenes/SelectList.h"

StageSelectLayer* StageSelectLayer::create() {
    return createWith<StageSelectLayer>();
}

bool StageSelectLayer::init() {
    if (!Layer::init()) return false;
    scrollView = SelectList::setUp(this);
    resetScroll();
    return true;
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
}
