/*
 * Turns the questions of one stage into rows for SelectList, which draws them and tracks touches
 * on this layer's own members. init makes the empty scroll view, and resetScroll fills it and can
 * be called again for another stage or after statuses change.
 */
#include "SectionSelectLayer.h"

#include "Scenes/SelectList.h"

SectionSelectLayer* SectionSelectLayer::create() {
    return createWith<SectionSelectLayer>();
}

bool SectionSelectLayer::init() {
    if (!Layer::init()) return false;
    scrollView = SelectList::setUp(this);
    return true;
}

void SectionSelectLayer::resetScroll(int stageId) {
    currentStage = stageId;
    const StageManager::StageData* stage =
        Singleton<StageManager>::getInstance()->findStage(currentStage);
    std::vector<SelectList::Row> rows;
    // An unknown stage counts as zero questions, so the list is still rebuilt, as an empty one.
    const int count = stage ? int(stage->sections.size()) : 0;
    for (int i = 0; i < count; ++i) {
        // Sections are asked for from 1: three questions give 1, 2 and 3.
        const StageManager::SectionData* section = stage->findSection(i + 1);
        const int id = section ? section->sectionId : 0;
        rows.push_back({id, SelectList::numbered("QUESTION.%02d", id),
                        section ? section->sectionName : std::string(),
                        StageManager::getSectionStatus(currentStage, id)});
    }
    SelectList::Tracking tracking;
    tracking.list = this;
    tracking.cells = &cells;
    tracking.selectedCell = &selectedCell;
    tracking.touchStart = &touchStart;
    // Reads the stored status at the touch, not the one the row was drawn with.
    tracking.choosable = [this](int sectionId) {
        return StageManager::getSectionStatus(currentStage, sectionId) !=
               StageManager::StageStatus::Close;
    };
    tracking.choose = [this](int sectionId) {
        if (onSelect) onSelect(currentStage, sectionId);
    };
    SelectList::build(scrollView, rows, std::move(tracking));
}
