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
    std::vector<SelectList::Row> rows;
    const int count = int(stages->stages.size());
    for (int i = 0; i < count; ++i) {
        const StageManager::StageData stage = stages->getStageData(i + 1);
        rows.push_back({stage.stageId, SelectList::numbered("FILE.%02d", stage.stageId),
                        stage.stageName, stages->getStageStatus(stage.stageId)});
    }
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
