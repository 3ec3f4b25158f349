// Fuzzes the stage catalogue loader with arbitrary text, then walks what it accepted the way
// the menus do. Checks: nothing crashes or reads outside its input, a refused text leaves the
// catalogue as it was, and every accepted file name stays inside its folder.
#include "Data/StageManager.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

/// Whether `name`, looked up in a folder, names something inside that folder: judged on the
/// joined path, not on the name's parts.
bool staysInside(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const std::string folder = "/assets/image/illust/";
    const std::string joined = (std::filesystem::path(folder) / name).lexically_normal().string();
    return joined.compare(0, folder.size(), folder) == 0; // "." names the folder itself
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietGameOnce();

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
