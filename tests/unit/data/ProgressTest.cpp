// Question statuses in the store, and what is derived from them: stage statuses, counts and
// the last question of the game.
#include "CatalogueText.h"
#include "DataFixture.h"

namespace {

using catalogue::placeholder;
using catalogue::question;
using catalogue::questions;
using catalogue::stage;
using catalogue::text;
using Status = StageManager::StageStatus;

// A question's status is one integer in the store, under a key made of stage id and question id;
// stage statuses, counts and the end of the game are worked out from those integers and the loaded
// catalogue when asked. The tests therefore load a catalogue once, change the store behind it and
// ask again without loading anew. The numbers in the store are 0 for Close, 1 for Open and 2 for
// Clear.
class ProgressTest : public DataTest {};

TEST_F(ProgressTest, QuestionStatusIsOneStoredIntegerPerIdPair) {
    // A pair that was never written reads as Close.
    EXPECT_EQ(StageManager::getSectionStatus(1, 1), Status::Close);
    StageManager::setSectionStatus(10, 3, Status::Clear);
    StageManager::setSectionStatus(-1, 2, Status::Open);
    EXPECT_EQ(store().getInt("StageStatus10-3"), 2);
    // The minus sign of a negative id goes into the key as it is, next to the dash that separates
    // the ids.
    EXPECT_EQ(store().getInt("StageStatus-1-2"), 1);
    EXPECT_EQ(StageManager::getSectionStatus(10, 3), Status::Clear);
    EXPECT_EQ(StageManager::getSectionStatus(3, 10), Status::Close);

    // Writes are unconditional: a downgrade is the caller's business.
    StageManager::setSectionStatus(3, 2, Status::Clear);
    StageManager::setSectionStatus(3, 2, Status::Open);
    EXPECT_EQ(StageManager::getSectionStatus(3, 2), Status::Open);

    reopenStore();
    EXPECT_EQ(StageManager::getSectionStatus(10, 3), Status::Clear);
}

TEST_F(ProgressTest, StageStatusFollowsItsQuestions) {
    receive(text({stage(1, questions(3)), stage(2, {placeholder(), placeholder()})}));
    const auto stages = loadStages();
    struct Case {
        std::vector<int> stored; ///< stored values of questions 1, 2, 3 of stage 1
        Status expected;
    };
    // Three 2s give Clear and three 0s give Close; every other mix is Open, even when no question
    // is stored as open, as in 0, 2, 0.
    const std::vector<Case> cases = {
        {{2, 1, 0}, Status::Open},
        {{2, 2, 2}, Status::Clear},
        {{0, 0, 0}, Status::Close},
        {{0, 2, 0}, Status::Open},
        {{0, 1, 0}, Status::Open},
        {{7, 2, 2}, Status::Open}, // an unknown stored value is opened, not cleared
        {{-1, 0, 0}, Status::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        // All three keys are rewritten for each case, so nothing of the previous case is left
        // over.
        for (int q = 1; q <= 3; ++q)
            store().setInt("StageStatus1-" + std::to_string(q), c.stored[q - 1]);
        EXPECT_EQ(stages->getStageStatus(1), c.expected);
    }
    // Zero cleared out of zero questions.
    EXPECT_EQ(stages->getStageStatus(2), Status::Clear);
    // An id that is not in the catalogue has no questions either, so it takes the same
    // zero-of-zero path and must not be read as proof that the stage exists.
    EXPECT_EQ(stages->getStageStatus(99), Status::Clear);
}

TEST_F(ProgressTest, CountsQuestionsByStatusOverTheWholeCatalogue) {
    // Stage 3 appears twice and is walked twice; the placeholder is never counted.
    receive(text({stage(1, questions(3)), stage(2, {question(1), placeholder(), question(2)}),
                  stage(3, questions(1))}));
    const auto stages = loadStages();
    // 3 + 2 + 1 questions, none of them stored yet, so all six count as Close.
    EXPECT_EQ(stages->getStageCount(Status::Close), 6);
    StageManager::setSectionStatus(1, 2, Status::Clear);
    StageManager::setSectionStatus(2, 2, Status::Clear);
    StageManager::setSectionStatus(1, 3, Status::Open);
    StageManager::setSectionStatus(2, 9, Status::Clear); // not in the catalogue
    EXPECT_EQ(stages->getStageCount(Status::Clear), 2);
    EXPECT_EQ(stages->getStageCount(Status::Open), 1);
    // 6 - 2 cleared - 1 open = 3. The status stored for question 9 of stage 2 adds nothing,
    // because the walk follows the catalogue and not the keys in the store.
    EXPECT_EQ(stages->getStageCount(Status::Close), 3);

    receive(text({stage(3, questions(2)), stage(3, questions(2))}));
    const auto twice = loadStages();
    StageManager::setSectionStatus(3, 1, Status::Clear);
    // Both records of stage 3 share the key "StageStatus3-1", so the single write is counted once
    // for each record.
    EXPECT_EQ(twice->getStageCount(Status::Clear), 2);
}

TEST_F(ProgressTest, LastSectionIsTheLastQuestionOfTheLastStageInFileOrder) {
    struct Case {
        const char* name;
        std::string catalogue;
        int stageId, sectionId;
        bool expected;
    };
    const std::string game = text({stage(1, questions(2)), stage(5, questions(6))});
    const std::string outOfOrder = text({stage(5, questions(6)), stage(4, questions(6))});
    // The rows that have no last question ask for question id 0, which an empty or zero-filled
    // record would match if it were taken for a real question.
    const std::vector<Case> cases = {
        {"the end", game, 5, 6, true},
        {"another stage", game, 4, 6, false},
        {"an earlier question", game, 5, 5, false},
        {"the end of an earlier stage", game, 1, 2, false},
        {"file order decides, not the id", outOfOrder, 4, 6, true},
        {"file order decides, not the id (2)", outOfOrder, 5, 6, false},
        {"empty catalogue", "[]", 0, 0, false},
        {"last stage without questions", text({stage(1, questions(2)), stage(2, {})}), 2, 0, false},
        {"last stage of placeholders", text({stage(1, {placeholder()})}), 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receive(c.catalogue);
        EXPECT_EQ(loadStages()->isLastSection(c.stageId, c.sectionId), c.expected);
    }
}

} // namespace
