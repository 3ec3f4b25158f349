/*
 * Loads the stage catalogue, looks up its stages and questions, and combines them with the
 * player's stored progress. initStageData tries the received app-info data, then the text kept
 * from an earlier load, then the asset, and stops at the first one loadCatalogue accepts; received
 * data counts only if the app-info fetch has ended before. A source is checked as a whole before
 * `stages` changes, so a refused one leaves no trace there. Stage lookups use an index that
 * rebuilds itself when stale, while question states are read from the key-value store on each
 * call.
 */
#include "Data/StageManager.h"

#include "AppInfo/AppInfo.h"
#include "Data/QuestionKey.h"
#include "Data/SafeJson.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kStoredCatalogueKey = "StageJson";
constexpr const char* kAssetCatalogue = "Stage.json";
/// Height of every illustration; "answer_y" is counted downwards from its top.
constexpr float kIllustHeight = 800.0f;

/// Whether a file name from the catalogue stays inside the folder it is looked up in. The
/// catalogue may come from the network, and these names become file paths. An empty name
/// names no file at all (no illustration, no close-up), so it is safe too.
bool isSafeFileName(const std::string& name) {
    if (name.empty()) return true;
    // A leading slash would make the path absolute and leave the folder at once.
    if (name.front() == '/') return false;
    // A backslash separates folders on some platforms, and a null byte would cut the path short in
    // C file calls.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    // Compares each part between slashes with "..": "a/../b.png" is refused, but "a..b/c.png"
    // passes because no part is exactly two dots. After a trailing slash `start` equals the size,
    // which compare() still accepts, and the last part is empty.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0) return false;
        start = slash + 1;
    }
    return true;
}

/// Reads the members of one JSON object, remembering the first fault it meets.
class Reader {
public:
    // Keeps references to `object` and `problem`, so both must outlive the reader. `problem` is
    // also the reader's state: while it holds text, every read is skipped, which lets a caller
    // list its reads in a row and test ok() once at the end.
    Reader(const picojson::object& object, std::string& problem, std::string where)
        : object_(object), problem_(problem), where_(std::move(where)) {}

    bool ok() const { return problem_.empty(); }

    // On a fault `out` keeps the value it had; the other readers do the same.
    void string(const char* key, std::string& out) {
        const picojson::value* value = find(key);
        if (!value) return;
        if (!value->is<std::string>()) return fail(key, "is not a string");
        out = value->get<std::string>();
    }
    // The name is checked only if the read went well, so a missing member is reported as missing
    // and not as a bad name.
    void fileName(const char* key, std::string& out) {
        string(key, out);
        if (ok() && !isSafeFileName(out)) fail(key, "is not a plain file name");
    }
    void integer(const char* key, int& out) {
        const picojson::value* value = find(key);
        if (!value) return;
        if (!value->is<double>()) return fail(key, "is not a number");
        // Fractions are cut, not refused: 3.7 is read as 3, while 2147483648 is out of range.
        if (!SafeJson::toInt(*value, out)) fail(key, "is out of range");
    }
    void real(const char* key, float& out) {
        const picojson::value* value = find(key);
        if (!value) return;
        if (!value->is<double>()) return fail(key, "is not a number");
        if (!SafeJson::toFloat(*value, out)) fail(key, "is out of range");
    }
    void array(const char* key, picojson::array& out) {
        const picojson::value* value = find(key);
        if (!value) return;
        if (!value->is<picojson::array>()) return fail(key, "is not an array");
        out = value->get<picojson::array>();
    }

private:
    /// The member, or null after recording why there is none (or an earlier fault).
    const picojson::value* find(const char* key) {
        if (!ok()) return nullptr;
        const picojson::value* value = SafeJson::findMember(object_, key);
        if (!value) fail(key, "is missing");
        return value;
    }
    void fail(const char* key, const char* what) {
        // Only the first fault is kept, for example: stage #2: "illust" is missing.
        if (ok()) problem_ = where_ + ": \"" + key + "\" " + what;
    }

    const picojson::object& object_;
    std::string& problem_;
    std::string where_;
};

/// Writes the debug-log lines of an accepted catalogue: per stage, the answers of its
/// questions, then its id, name and illustration.
void logStages(const std::vector<StageManager::StageData>& stages) {
    // Catalogue text is passed as an argument to "%s" and not as the format, so a percent sign in
    // an answer is printed as it stands.
    for (const StageManager::StageData& stage : stages) {
        for (const StageManager::SectionData& section : stage.sections) {
            engine::Log::print("%s", section.answer.c_str());
        }
        engine::Log::print("%d", stage.stageId);
        engine::Log::print("%s", stage.stageName.c_str());
        engine::Log::print("%s", stage.illust.c_str());
    }
    // Images named empty are shown as missing ones are: said here once, not at every showing.
    for (const StageManager::StageData& stage : stages) {
        if (stage.illust.empty())
            engine::Log::print(
                "Stage catalogue: stage %d has no illustration (\"illust\" is empty)",
                stage.stageId);
        for (const StageManager::SectionData& section : stage.sections)
            if (section.answerImage.empty())
                engine::Log::print("Stage catalogue: stage %d, question %d has no close-up "
                                   "(\"answer_image\" is empty)",
                                   stage.stageId, section.sectionId);
    }
}

} // namespace

// ---- Catalogue -------------------------------------------------------------------------------

void StageManager::initialize() {
    initStageData();
}

// Clears what is held in memory only; the stored catalogue and the stored question states stay.
// Positions in progressWrites_ noted before this call no longer apply, since the list starts again
// from 0.
void StageManager::resetRun() {
    stages.clear();
    stageIndex_.clear();
    indexedData_ = nullptr;
    indexedSize_ = 0;
    progressWrites_.clear();
}

void StageManager::initStageData() {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();

    const picojson::object& document = Singleton<AppInfo>::getInstance()->appInfo;
    // An absent or null "data" is a normal case and moves on to the stored text without a log
    // line.
    if (const picojson::value* data = SafeJson::findMember(document, "data");
        data && !data->is<picojson::null>()) {
        // AppInfo drops such a value on arrival, but appInfo is a public member, and
        // get<std::string>() on another kind would throw.
        if (!data->is<std::string>()) {
            engine::Log::print("Stage catalogue: app-info \"data\" is not a string; ignored");
        } else if (loadCatalogue(data->get<std::string>(), "received app-info data")) {
            // Stored only once accepted, so a faulty document cannot overwrite the last catalogue
            // that worked.
            store.setString(kStoredCatalogueKey, data->get<std::string>());
            return;
        }
    }

    // The stored text passes through the same checks as a received one. If it is refused it stays
    // in the store, and the asset is used for this run.
    const std::string stored = store.getString(kStoredCatalogueKey, "");
    if (!stored.empty() && loadCatalogue(stored, "stored StageJson")) return;

    // The limit is the one SafeJson::parse applies, so a file too large to parse is turned away
    // while reading.
    const std::optional<std::string> asset =
        engine::Files::getInstance().getContents(kAssetCatalogue, SafeJson::kMaxTextBytes);
    if (!asset) {
        engine::Log::print("Stage catalogue: asset %s is missing, unreadable or too large",
                           kAssetCatalogue);
    } else if (loadCatalogue(*asset, "asset Stage.json")) {
        return;
    }
    engine::Log::print("Stage catalogue: no source could be loaded; the catalogue is empty");
}

// Builds the stages in `loaded` and collects the first fault in `problem`, which also ends the
// loop. Nothing before the final loop touches `stages`, so returning false means it is unchanged
// and the next source can be tried.
bool StageManager::loadCatalogue(const std::string& text, const char* source) {
    std::string problem;
    picojson::value root;
    std::vector<StageData> loaded;
    if (!SafeJson::parse(text, root, problem)) {
        problem = "not JSON: " + problem;
    } else if (!root.is<picojson::array>()) {
        problem = "the root is not an array";
    } else {
        const picojson::array& elements = root.get<picojson::array>();
        for (std::size_t i = 0; i < elements.size() && problem.empty(); ++i) {
            // Positions in messages count from 1 and follow the array order; they are not stage
            // ids.
            const std::string where = "stage #" + std::to_string(i + 1);
            if (!elements[i].is<picojson::object>()) {
                problem = where + " is not an object";
                break;
            }
            StageData stage;
            picojson::array section;
            Reader reader(elements[i].get<picojson::object>(), problem, where);
            reader.integer("stageId", stage.stageId);
            reader.string("stageName", stage.stageName);
            reader.fileName("illust", stage.illust);
            reader.array("section", section);
            if (!reader.ok()) break;
            std::string sectionProblem;
            stage.sections = parseSectionData(std::move(section), &sectionProblem);
            if (!sectionProblem.empty()) {
                // Joins both positions, for example: stage #2, question #3: "hint" is missing.
                problem = where + ", " + sectionProblem;
                break;
            }
            loaded.push_back(std::move(stage));
        }
        // A catalogue with nothing to play would replace one the player could play.
        const bool playable = std::any_of(loaded.begin(), loaded.end(),
                                          [](const StageData& s) { return !s.sections.empty(); });
        // `problem` is tested first because after a fault `loaded` holds just the stages before
        // it. An empty array gives the first message and stages without questions the second; one
        // stage with a question is enough, and empty stages beside it are kept.
        if (problem.empty() && loaded.empty())
            problem = "it has no stages";
        else if (problem.empty() && !playable)
            problem = "none of its stages has a question to play";
    }
    if (!problem.empty()) {
        engine::Log::print("Stage catalogue from %s refused: %s", source, problem.c_str());
        return false;
    }
    // Logged before the move below, which leaves the strings in `loaded` without dependable
    // content.
    logStages(loaded);
    // Appends and does not replace, so `stages` should be empty when a catalogue is loaded;
    // otherwise the old entries stay and count in the totals.
    for (StageData& stage : loaded)
        stages.push_back(std::move(stage));
    return true;
}

// Reads the questions of one stage. The fault is gathered in a local string because `problem` may
// be null; a caller that passes null cannot tell a fault from a stage without questions, as both
// give an empty list.
std::vector<StageManager::SectionData> StageManager::parseSectionData(picojson::array array,
                                                                      std::string* problem) {
    std::vector<SectionData> sections;
    std::string fault;
    for (std::size_t i = 0; i < array.size() && fault.empty(); ++i) {
        const std::string where = "question #" + std::to_string(i + 1);
        if (!array[i].is<picojson::object>()) {
            fault = where + " is not an object";
            break;
        }
        SectionData section;
        Reader reader(array[i].get<picojson::object>(), fault, where);
        reader.string("sectionName", section.sectionName);
        if (!reader.ok()) break;
        // The name itself must still be present and a string. A skipped entry keeps its place in
        // the count, so after one placeholder the next entry is reported as question #2.
        if (section.sectionName.empty()) continue; // a placeholder: nothing else of it is read
        float answerX = 0, answerY = 0, answerW = 0, answerH = 0;
        reader.integer("sectionId", section.sectionId);
        reader.string("question", section.question);
        reader.string("answer", section.answer);
        reader.fileName("answer_image", section.answerImage);
        reader.string("hint", section.hint);
        reader.real("answer_x", answerX);
        reader.real("answer_y", answerY);
        reader.real("answer_w", answerW);
        reader.real("answer_h", answerH);
        if (!reader.ok()) break;
        // Turns a distance from the top into a height from the bottom: an "answer_y" of 200
        // becomes 800 - 200 = 600.
        section.answerPoint = engine::Vec2(answerX, kIllustHeight - answerY);
        section.answerSize = engine::Size(answerW, answerH);
        sections.push_back(std::move(section));
    }
    if (problem) *problem = fault;
    // One faulty question discards those read before it, so a stage is never returned half read.
    if (!fault.empty()) sections.clear();
    return sections;
}

// Returns a copy, which stays valid when `stages` changes; an unknown id gives a default
// StageData.
StageManager::StageData StageManager::getStageData(int stageId) const {
    const StageData* stage = findStage(stageId);
    return stage ? *stage : StageData{};
}

void StageManager::indexStages() const {
    stageIndex_.clear();
    for (std::size_t i = 0; i < stages.size(); ++i)
        stageIndex_[stages[i].stageId] = i; // a later stage with the same id wins
    // The address and size of the vector's storage serve as a cheap mark of the state the index
    // was built from.
    indexedData_ = stages.data();
    indexedSize_ = stages.size();
}

// The pointer leads into `stages` and holds only until that vector is changed.
const StageManager::StageData* StageManager::findStage(int stageId) const {
    // `stages` is public: a different vector or size means the index is stale, and a hit is
    // checked against the id it names. A miss is looked up again in a fresh index.
    if (indexedData_ != stages.data() || indexedSize_ != stages.size()) indexStages();
    // The first round trusts the index, the second a rebuilt one. This catches an id edited in
    // place, which changes neither address nor size. An unknown id costs a full rebuild on each
    // call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = stageIndex_.find(stageId);
        if (it != stageIndex_.end() && it->second < stages.size() &&
            stages[it->second].stageId == stageId)
            return &stages[it->second];
        if (attempt == 0) indexStages();
    }
    return nullptr;
}

StageManager::SectionData StageManager::StageData::getSectionData(int sectionId) const {
    const SectionData* section = findSection(sectionId);
    return section ? *section : SectionData{};
}

const StageManager::SectionData* StageManager::StageData::findSection(int sectionId) const {
    // Searches from the back so that the last of several questions with the same id wins, as with
    // stages in the index.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        if (it->sectionId == sectionId) return &*it;
    return nullptr;
}

// Counts questions, not stages: three stages with 5, 0 and 4 questions give 9. Placeholders were
// dropped while loading and do not count.
int StageManager::getAllStageCount() const {
    int count = 0;
    for (const StageData& stage : stages)
        count += static_cast<int>(stage.sections.size());
    return count;
}

// ---- Progress --------------------------------------------------------------------------------

StageManager::StageStatus StageManager::getSectionStatus(int stageId, int sectionId) {
    // A question with no stored entry reads as Close.
    const int stored = engine::KeyValueStore::getInstance().getInt(
        questionKey("StageStatus", stageId, sectionId), static_cast<int>(StageStatus::Close));
    return static_cast<StageStatus>(stored);
}

void StageManager::setSectionStatus(int stageId, int sectionId, StageStatus status) {
    // Every call is recorded, even one that stores the same status again, so a stage id can occur
    // several times in the list.
    progressWrites_.push_back(stageId);
    engine::KeyValueStore::getInstance().setInt(questionKey("StageStatus", stageId, sectionId),
                                                static_cast<int>(status));
}

std::vector<int> StageManager::stagesWrittenSince(std::uint64_t serial) {
    // `serial` is the number of writes the caller already knows. With the writes 4, 4, 7, serial 1
    // gives 4, 7, and serial 3 or more gives nothing; without this test the start could lie beyond
    // the end.
    if (serial >= progressWrites_.size()) return {};
    return {progressWrites_.begin() + std::ptrdiff_t(serial), progressWrites_.end()};
}

// Derives the stage's status from its questions: all Close gives Close, a mix such as Clear and
// Close gives Open, and all Clear gives Clear.
StageManager::StageStatus StageManager::getStageStatus(int stageId) const {
    const StageData* stage = findStage(stageId);
    if (!stage) return StageStatus::Clear; // no questions: nothing left to clear
    StageStatus result = StageStatus::Close;
    std::size_t cleared = 0;
    for (const SectionData& section : stage->sections) {
        const StageStatus status = getSectionStatus(stage->stageId, section.sectionId);
        if (status != StageStatus::Close) result = StageStatus::Open;
        if (status == StageStatus::Clear) ++cleared;
    }
    // Must follow the loop, since a fully cleared stage has been marked Open by then. A stage
    // without questions has 0 of 0 cleared and is Clear, like an unknown stage.
    if (cleared == stage->sections.size()) result = StageStatus::Clear;
    return result;
}

// Counts questions with this status over the whole catalogue, with one store read for each.
int StageManager::getStageCount(StageStatus status) const {
    int count = 0;
    for (const StageData& stage : stages) {
        for (const SectionData& section : stage.sections) {
            if (getSectionStatus(stage.stageId, section.sectionId) == status) ++count;
        }
    }
    return count;
}

// "Last" means last in catalogue order, not the highest id. If the final stage has no questions,
// the answer is false for every question, even the last one of the stage before; the test also
// keeps back() from being called on an empty vector.
bool StageManager::isLastSection(int stageId, int sectionId) const {
    if (stages.empty() || stages.back().sections.empty()) return false;
    const StageData& last = stages.back();
    return last.stageId == stageId && last.sections.back().sectionId == sectionId;
}
