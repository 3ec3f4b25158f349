// Fuzzes the stage catalogue loader with arbitrary text, then walks what it accepted the way
// the menus do. Checks: nothing crashes or reads outside its input, a refused text leaves the
// catalogue as it was, and every accepted file name stays inside its folder.
#include "Data/StageManager.h"
#include "FuzzCheck.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0) return false;
        start = slash + 1;
    }
    return name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::setStderr(false);
        // Progress reads go to a store in memory: a fresh one, nothing written.
        engine::KeyValueStore::open(":memory:");
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    StageManager manager;
    if (!manager.loadCatalogue(text, "fuzz input")) {
        fuzz::check(manager.stages.empty(), "a refused catalogue left stages behind");
        return 0;
    }
    int questions = 0;
    for (const StageManager::StageData& stage : manager.stages) {
        fuzz::check(staysInside(stage.illust), "an accepted \"illust\" leaves its folder");
        const StageManager::StageData copy = manager.getStageData(stage.stageId);
        fuzz::check(copy.stageId == stage.stageId, "getStageData returned another stage");
        manager.getStageStatus(stage.stageId);
        for (const StageManager::SectionData& section : stage.sections) {
            fuzz::check(!section.sectionName.empty(), "a placeholder question was kept");
            fuzz::check(staysInside(section.answerImage),
                        "an accepted \"answer_image\" leaves its folder");
            stage.getSectionData(section.sectionId);
            manager.isLastSection(stage.stageId, section.sectionId);
            ++questions;
        }
    }
    fuzz::check(manager.getAllStageCount() == questions, "question count disagrees");
    fuzz::check(manager.getStageCount(StageManager::StageStatus::Close) == questions,
                "a fresh store has opened questions");
    return 0;
}
