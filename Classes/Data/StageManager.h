// StageManager: the stage catalogue (stages, and the questions inside each) and the player's
// progress through it. The catalogue is loaded once per run from a JSON text; progress is one
// stored status per question, and everything else about progress is derived on demand.
#pragma once

#include "Data/Singleton.h"
#include "engine/core/Math.h"

#include <picojson.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class StageManager : public Singleton<StageManager> {
public:
    /// Status of one question; a stage's status is derived from its questions. Stored as the
    /// integer value.
    enum class StageStatus : int {
        Close = 0, ///< not yet opened; every question without an entry
        Open = 1,  ///< opened and playable, not yet cleared
        Clear = 2, ///< cleared
    };

    /// One question of a stage.
    struct SectionData {
        int sectionId = 0;
        std::string sectionName; ///< never empty in a loaded record
        std::string question;
        /// The explanation shown after a correct answer, not the answer itself: named after the
        /// catalogue's key "answer", which the served catalogues fix.
        std::string answer;
        std::string answerImage; ///< the explanation's close-up
        std::string hint;
        /// Centre of the answer rectangle in illustration units, y upwards from the bottom.
        engine::Vec2 answerPoint;
        /// Width and height of the answer rectangle, illustration units.
        engine::Size answerSize;
    };

    /// One stage ("file") and its questions in catalogue order.
    struct StageData {
        int stageId = 0;
        std::string stageName;
        std::string illust; ///< file name of the stage's illustration
        std::vector<SectionData> sections;

        /// A copy of the last question with `sectionId`, or an empty record when none has it.
        SectionData getSectionData(int sectionId) const;
        /// The last question with `sectionId`, or null; valid while `sections` is unchanged.
        const SectionData* findSection(int sectionId) const;
    };

    /// The catalogue in the order of its JSON array; empty until `initialize()`.
    std::vector<StageData> stages;

    // ---- Catalogue ---------------------------------------------------------------------------

    /// Loads the catalogue; called once per run, after the app-info fetch has ended.
    void initialize();
    /// Takes the first catalogue text that loads, in this order: the app-info document's
    /// "data" (then stored under "StageJson"), the stored "StageJson", the asset "Stage.json".
    /// A text that does not load is logged and skipped; with none, the catalogue stays empty.
    void initStageData();
    /// The questions of one stage's "section" array, placeholders (empty "sectionName")
    /// dropped. When `problem` is given and an element does not have the question shape, it
    /// receives the first fault and the result is empty.
    std::vector<SectionData> parseSectionData(picojson::array array,
                                              std::string* problem = nullptr);

    /// Parses `text` and appends its stages; false (and nothing appended) when refused, with
    /// one log line naming `source` and the first fault. A catalogue with nothing to play (no
    /// stage, or no stage with a question) is refused too. Public for the catalogue's fuzz test.
    bool loadCatalogue(const std::string& text, const char* source);

    /// A copy of the last stage with `stageId`, or an empty record when none has it.
    StageData getStageData(int stageId) const;
    /// The last stage with `stageId`, or null; valid while `stages` is unchanged. Found through
    /// an index by id, built again when `stages` has changed.
    const StageData* findStage(int stageId) const;
    /// The number of questions in the whole catalogue (not of stages).
    int getAllStageCount() const;

    /// Forgets the catalogue and the run's progress writes, as a fresh process has them.
    void resetRun();

    // ---- Progress ----------------------------------------------------------------------------

    /// The stored status of one question ("StageStatus<stage>-<question>"), Close when absent.
    static StageStatus getSectionStatus(int stageId, int sectionId);
    /// Stores the status of one question, whatever it was before.
    static void setSectionStatus(int stageId, int sectionId, StageStatus status);
    /// A count of the setSectionStatus calls of this run, so far.
    static std::uint64_t getProgressSerial() { return progressWrites_.size(); }
    /// The stages whose questions setSectionStatus wrote after `serial` was read (repeats and
    /// all), for a screen that shows statuses to read again only those.
    static std::vector<int> stagesWrittenSince(std::uint64_t serial);
    /// Close while no question of the stage is opened, Clear when all are cleared (also for a
    /// stage without questions or an unknown id), Open otherwise.
    StageStatus getStageStatus(int stageId) const;
    /// The number of questions, over the whole catalogue, whose stored status is `status`.
    int getStageCount(StageStatus status) const;
    /// Whether the pair names the last question of the last stage: the end of the game. False
    /// when the catalogue is empty or its last stage has no questions.
    bool isLastSection(int stageId, int sectionId) const;

private:
    /// The stage of each setSectionStatus call, in order (a few a question played).
    static inline std::vector<int> progressWrites_;
    // Index of `stages` by id (the last stage with each id), and the vector it was made for.
    mutable std::unordered_map<int, std::size_t> stageIndex_;
    mutable const StageData* indexedData_ = nullptr;
    mutable std::size_t indexedSize_ = 0;
    void indexStages() const;
};
