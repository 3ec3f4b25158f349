// The catalogue text turned into records: accepted shapes with their edge cases, and the
// shapes that are refused as a whole.
#include "CatalogueText.h"
#include "DataFixture.h"

#include "Data/SafeJson.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using catalogue::placeholder;
using catalogue::question;
using catalogue::questions;
using catalogue::stage;
using catalogue::text;

using Section = StageManager::SectionData;

// The base fixture starts with an empty store and no asset file. In the tests that only call
// receive(), a refused text therefore has nothing to fall back on.
class StageCatalogueTest : public DataTest {};

TEST_F(StageCatalogueTest, ReadsEveryFieldOfAQuestion) {
    // The ids 3 and 7 differ from the positions in the lists, so a lookup by index instead of by
    // id would fail.
    picojson::object q = question(3, "Name");
    q["answer_x"] = picojson::value(100.0);
    // Distance from the top, turned round by the loader: 800 - 150 = 650 is the y expected below,
    // while x stays 100.
    q["answer_y"] = picojson::value(150.0);
    q["answer_w"] = picojson::value(80.0);
    q["answer_h"] = picojson::value(60.0);
    q["unknown"] = picojson::value(true); // ignored
    receive(text({stage(7, {q}, "Stage name")}));

    const auto stages = loadStages();
    ASSERT_EQ(stages->stages.size(), 1u);
    const StageManager::StageData s = stages->getStageData(7);
    EXPECT_EQ(s.stageId, 7);
    EXPECT_EQ(s.stageName, "Stage name");
    EXPECT_EQ(s.illust, "illust.png");
    ASSERT_EQ(s.sections.size(), 1u);
    const Section got = s.getSectionData(3);
    EXPECT_EQ(got.sectionId, 3);
    EXPECT_EQ(got.sectionName, "Name");
    EXPECT_EQ(got.question, "question Name");
    EXPECT_EQ(got.answer, "answer Name");
    EXPECT_EQ(got.answerImage, "answer.png");
    EXPECT_EQ(got.hint, "hint Name");
    // "answer_y" counts down from the top of an 800-unit illustration.
    EXPECT_EQ(got.answerPoint, engine::Vec2(100, 650));
    EXPECT_EQ(got.answerSize, engine::Size(80, 60));
}

TEST_F(StageCatalogueTest, LogsAnswersThenIdNameAndIllustrationOfEachStage) {
    receive(text({stage(1, questions(2), "First"), stage(2, {question(1, "X")}, "Second")}));
    engine::LogCapture log;
    loadStages();
    // The whole log is compared, so order counts and any further line on a good load breaks this
    // test. The first stage gives two answers and three lines of its own, the second one answer
    // and three lines.
    const std::vector<std::string> expected = {"answer Q1", "answer Q2",  "1",
                                               "First",     "illust.png", "answer X",
                                               "2",         "Second",     "illust.png"};
    EXPECT_EQ(log.lines(), expected);
}

// An empty name cannot leave its folder: it names no image. The stage has no illustration or
// the question no close-up, each said once in the log, and the catalogue is used.
TEST_F(StageCatalogueTest, AnEmptyFileNameMeansNoImageAndIsLoggedOnce) {
    picojson::object noCloseUp = question(2);
    noCloseUp["answer_image"] = picojson::value(std::string());
    // The stage takes copies of its questions, so noCloseUp must have its empty name before this
    // line.
    picojson::object noIllust = stage(1, {question(1), noCloseUp}, "First");
    noIllust["illust"] = picojson::value(std::string());
    receive(text({noIllust, stage(2, questions(1), "Second")}));
    engine::LogCapture log;
    const auto stages = loadStages();
    ASSERT_EQ(stages->stages.size(), 2u);
    EXPECT_EQ(stages->getStageData(1).illust, "");
    EXPECT_EQ(stages->getStageData(1).getSectionData(1).answerImage, "answer.png");
    EXPECT_EQ(stages->getStageData(1).getSectionData(2).answerImage, "");
    // The stored copy is the received text itself, empty names included, not one rebuilt from the
    // records.
    EXPECT_EQ(store().getString("StageJson"), text({noIllust, stage(2, questions(1), "Second")}));
    EXPECT_EQ(linesStartingWith(log, "Stage catalogue: stage 1 has no illustration"), 1);
    EXPECT_EQ(linesStartingWith(log, "Stage catalogue: stage 1, question 2 has no close-up"), 1);
    // Stage 2 has both of its images, so no line with this prefix may appear for it.
    EXPECT_EQ(linesStartingWith(log, "Stage catalogue: stage 2"), 0);
    // A refused text would also be reported in the log, so this shows that the notes about images
    // are not refusals.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("refused"), line.npos) << line;
}

// One row of the table below: `name` labels a failure, `text` is received as the catalogue, and
// `check` looks at what was loaded from it.
struct Accepted {
    const char* name;
    std::string text;
    std::function<void(const StageManager&)> check;
};

TEST_F(StageCatalogueTest, AcceptedCatalogues) {
    const std::vector<Accepted> cases = {
        {"a placeholder with no other key is dropped",
         text({stage(1, {placeholder(), question(1), question(2)})}),
         [](const StageManager& m) {
             // The placeholder stood first, so the real questions move up to positions 0 and 1 and
             // keep their ids.
             const auto s = m.getStageData(1);
             ASSERT_EQ(s.sections.size(), 2u);
             EXPECT_EQ(s.sections[0].sectionId, 1);
             EXPECT_EQ(s.sections[1].sectionId, 2);
         }},
        {"ids are truncated towards zero", text({stage(2.9, {question(3.7)}), stage(-1.5, {})}),
         [](const StageManager& m) {
             // 2.9 becomes 2 and 3.7 becomes 3. The negative id tells truncation from rounding
             // down: -1.5 becomes -1, not -2.
             ASSERT_EQ(m.stages.size(), 2u);
             EXPECT_EQ(m.stages[0].stageId, 2);
             EXPECT_EQ(m.stages[0].sections[0].sectionId, 3);
             EXPECT_EQ(m.stages[1].stageId, -1);
         }},
        {"a stage of placeholders only, or with no questions, is still a stage",
         text({stage(1, {placeholder(), placeholder()}), stage(2, {}), stage(3, questions(1))}),
         [](const StageManager& m) {
             // The two stages without questions keep their places in the list but add nothing to
             // the count, which is the one question of stage 3.
             ASSERT_EQ(m.stages.size(), 3u);
             EXPECT_TRUE(m.stages[0].sections.empty());
             EXPECT_TRUE(m.stages[1].sections.empty());
             EXPECT_EQ(m.getAllStageCount(), 1);
         }},
        {"the later of two stages with one id wins; both count",
         text({stage(4, questions(2), "Early"), stage(4, questions(3), "Late")}),
         [](const StageManager& m) {
             // Lookup by id gives the later stage, yet both stay in the list: the count is 2 + 3 =
             // 5, not 3.
             EXPECT_EQ(m.getStageData(4).stageName, "Late");
             EXPECT_EQ(m.getStageData(4).sections.size(), 3u);
             EXPECT_EQ(m.getAllStageCount(), 5);
         }},
        {"the later of two questions with one id wins",
         text({stage(1, {question(2, "Early"), question(2, "Late")})}),
         [](const StageManager& m) {
             EXPECT_EQ(m.getStageData(1).getSectionData(2).sectionName, "Late");
         }},
        {"an unknown id gives an empty record", text({stage(1, questions(2), "Known")}),
         [](const StageManager& m) {
             // An id that isn't found is no error: the caller gets a default record and has to
             // tell by its empty fields.
             const auto s = m.getStageData(9);
             EXPECT_EQ(s.stageName, "");
             EXPECT_EQ(s.illust, "");
             EXPECT_TRUE(s.sections.empty());
             const Section q = m.getStageData(1).getSectionData(9);
             EXPECT_EQ(q.sectionName, "");
             EXPECT_EQ(q.answerPoint, engine::Vec2());
             EXPECT_EQ(q.answerSize, engine::Size());
         }},
        {"counts questions, not stages, and no placeholders",
         text({stage(1, questions(3)),
               stage(2, {question(1), question(2), placeholder(), question(3), question(4)})}),
         [](const StageManager& m) { EXPECT_EQ(m.getAllStageCount(), 7); }},
        {"file names may name sub-folders and contain dots",
         [] {
             // The table needs an expression, so a lambda called on the spot builds this text. The
             // question is changed before stage() copies it.
             picojson::object q = question(1);
             q["answer_image"] = picojson::value(std::string("answer/..a.png"));
             picojson::object s = stage(1, {q});
             s["illust"] = picojson::value(std::string("illust/a.b.png"));
             return text({s});
         }(),
         [](const StageManager& m) {
             EXPECT_EQ(m.getStageData(1).illust, "illust/a.b.png");
             // The name begins with two dots but no part of the path is exactly "..", so it stays
             // inside its folder and is accepted.
             EXPECT_EQ(m.getStageData(1).sections.at(0).answerImage, "answer/..a.png");
         }},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        // The received text is replaced for each case while the store carries over from the case
        // before. That does no harm as long as the received text is accepted, since it is tried
        // first.
        receive(c.text);
        engine::LogCapture log;
        const auto stages = loadStages();
        // This guards the check below: after a refusal the loader could fall back on the copy
        // stored by an earlier case, and the check would look at the wrong catalogue.
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("refused"), line.npos);
        // An ASSERT that fails inside the check leaves only that lambda, so the remaining cases
        // still run.
        c.check(*stages);
    }
}

/// A valid catalogue of one stage with one question, changed by `change`.
std::string
changed(const std::function<void(picojson::object& stage, picojson::object& q)>& change) {
    // The question stays outside the stage until `change` has run, so that a case can alter either
    // of them through a plain reference.
    picojson::object q = question(1);
    picojson::object s = stage(1, {});
    change(s, q);
    // A case may have erased "section" or made it a number. count() is asked first because
    // operator[] would put the erased key back as null, and get() needs an array.
    if (s.count("section") && s["section"].is<picojson::array>()) {
        // The question goes behind whatever `change` added. In the case that adds 1.0 to the
        // section, the number is question #1 and the valid question is #2.
        s["section"].get<picojson::array>().emplace_back(q);
    }
    return text({s});
}

struct Refused {
    std::string name;
    std::string text;
    // Compared as the beginning of what follows "refused: ", so the log line may go on after it,
    // as a syntax error's details would.
    std::string problem; ///< what the log line must say
};

std::vector<Refused> refusedCatalogues() {
    // The range cases sit just past the limits: 2147483648 is one above the largest 32-bit int and
    // -2147483649 one below the smallest. 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38.
    std::vector<Refused> cases = {
        {"not JSON", "[{", "not JSON: syntax error"},
        {"root is an object", "{}", "the root is not an array"},
        {"root is a string", "\"[]\"", "the root is not an array"},
        {"a stage is not an object", "[[]]", "stage #1 is not an object"},
        {"the second stage is not an object",
         "[" + picojson::value(stage(1, {})).serialize() + ",1]", "stage #2 is not an object"},
        {"a question is not an object", changed([](auto& s, auto&) {
             // The lambda's parameters are `auto`, so the type of `s` depends on a template
             // argument and the call to get<> needs the word `template`.
             s["section"].template get<picojson::array>().emplace_back(1.0);
         }),
         "stage #1, question #1 is not an object"},
        {"a placeholder's name is not a string",
         changed([](auto&, auto& q) { q["sectionName"] = picojson::value(0.0); }),
         "stage #1, question #1: \"sectionName\" is not a string"},
        {"a stage id out of int range",
         changed([](auto& s, auto&) { s["stageId"] = picojson::value(2147483648.0); }),
         "stage #1: \"stageId\" is out of range"},
        {"a question id out of int range",
         changed([](auto&, auto& q) { q["sectionId"] = picojson::value(-2147483649.0); }),
         "stage #1, question #1: \"sectionId\" is out of range"},
        // Nothing to play: refused like a broken text, so that a good copy is not replaced.
        {"no stages", "[]", "it has no stages"},
        {"no stage with a question", text({stage(1, {placeholder(), placeholder()}), stage(2, {})}),
         "none of its stages has a question to play"},
        {"a coordinate out of float range",
         changed([](auto&, auto& q) { q["answer_x"] = picojson::value(1e39); }),
         "stage #1, question #1: \"answer_x\" is out of range"},
    };
    // Every required key, missing and of the wrong kind.
    const std::vector<std::pair<std::string, const char*>> stageKeys = {
        {"stageId", "is not a number"},
        {"stageName", "is not a string"},
        {"illust", "is not a string"},
        {"section", "is not an array"},
    };
    for (const auto& keyAndWrong : stageKeys) {
        // Named references, because the lambdas below capture `key` and a C++17 lambda can't
        // capture a structured binding.
        const std::string& key = keyAndWrong.first;
        const char* wrong = keyAndWrong.second;
        // Capturing by reference is enough: changed() runs the lambda before it returns, and the
        // row keeps the finished text.
        cases.push_back({"stage without " + key, changed([&](auto& s, auto&) { s.erase(key); }),
                         "stage #1: \"" + key + "\" is missing"});
        // The wrong kind has to differ from the right one: the number gets the string "1", and the
        // strings and the array get the number 1.0.
        const bool isNumber = key == "stageId";
        cases.push_back({"stage with a wrong kind of " + key, changed([&](auto& s, auto&) {
                             s[key] = isNumber ? picojson::value("1") : picojson::value(1.0);
                         }),
                         "stage #1: \"" + key + "\" " + wrong});
    }
    const std::vector<std::pair<std::string, const char*>> questionKeys = {
        {"sectionName", "is not a string"},  {"sectionId", "is not a number"},
        {"question", "is not a string"},     {"answer", "is not a string"},
        {"answer_image", "is not a string"}, {"hint", "is not a string"},
        {"answer_x", "is not a number"},     {"answer_y", "is not a number"},
        {"answer_w", "is not a number"},     {"answer_h", "is not a number"},
    };
    for (const auto& keyAndWrong : questionKeys) {
        const std::string& key = keyAndWrong.first;
        const char* wrong = keyAndWrong.second;
        // Without "sectionName" the question is a fault, not a placeholder: a placeholder has the
        // key with an empty string.
        cases.push_back({"question without " + key, changed([&](auto&, auto& q) { q.erase(key); }),
                         "stage #1, question #1: \"" + key + "\" is missing"});
        // Five of these keys are numbers, so the kind is read from the message. It is made a
        // std::string first, since == on two char pointers would compare addresses.
        const bool isNumber = std::string(wrong) == "is not a number";
        cases.push_back({"question with a wrong kind of " + key, changed([&](auto&, auto& q) {
                             q[key] = isNumber ? picojson::value("1") : picojson::value(1.0);
                         }),
                         "stage #1, question #1: \"" + key + "\" " + wrong});
    }
    // File names that could leave their folder.
    const std::vector<std::string> badNames = {
        "/etc/passwd",
        "..",
        "../x.png",
        "illust/../../x.png",
        "a/..",
        "a\\b.png",
        std::string("a\0b.png", 7),
    };
    // The name with a NUL byte is built with its length of 7, as the constructor without a length
    // would stop at the NUL and leave just "a".
    for (const std::string& bad : badNames) {
        // serialize() quotes and escapes the name, so that a backslash or NUL byte can be read in
        // the label of a failure.
        cases.push_back({"illust " + picojson::value(bad).serialize(),
                         changed([&](auto& s, auto&) { s["illust"] = picojson::value(bad); }),
                         "stage #1: \"illust\" is not a plain file name"});
        cases.push_back({"answer_image " + picojson::value(bad).serialize(),
                         changed([&](auto&, auto& q) { q["answer_image"] = picojson::value(bad); }),
                         "stage #1, question #1: \"answer_image\" is not a plain file name"});
    }
    return cases;
}

TEST_F(StageCatalogueTest, RefusedCataloguesLeaveItEmptyWithOneLogLine) {
    for (const Refused& c : refusedCatalogues()) {
        SCOPED_TRACE(c.name + ": " + c.text);
        // receive() overwrites the text of the case before, so the cases don't need a reset
        // between them.
        receive(c.text);
        engine::LogCapture log;
        const auto stages = loadStages();
        EXPECT_TRUE(stages->stages.empty());
        // A refused text must not reach the store. It also keeps the cases apart, as a stored text
        // would become a fallback for the next one.
        EXPECT_FALSE(store().hasKey("StageJson"));
        // The problem is part of the expected beginning, so a text refused for another reason than
        // the one listed fails as well.
        const std::string line =
            "Stage catalogue from received app-info data refused: " + c.problem;
        EXPECT_EQ(linesStartingWith(log, line), 1) << "expected a line starting with: " << line;
    }
}

TEST_F(StageCatalogueTest, ParseSectionDataDropsPlaceholdersAndReportsTheFirstFault) {
    StageManager stages;
    picojson::array good = {picojson::value(question(1)), picojson::value(placeholder()),
                            picojson::value(question(2))};
    // The string starts filled, to show that a successful parse empties it and callers may use one
    // string again.
    std::string problem = "stale";
    const auto sections = stages.parseSectionData(good, &problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(sections.size(), 2u);
    // The placeholder between the two questions is gone, so the question with id 2 is now at
    // position 1.
    EXPECT_EQ(sections[1].sectionId, 2);

    picojson::object broken = question(3);
    broken.erase("hint");
    // Two entries are at fault, the second and the third, which is no object. The first fault met
    // is the one reported.
    picojson::array bad = {picojson::value(question(1)), picojson::value(broken),
                           picojson::value(1.0)};
    // One fault drops the whole list, the valid first question included.
    EXPECT_TRUE(stages.parseSectionData(bad, &problem).empty());
    // Questions are numbered from 1. No stage is named here, while a fault met in a full catalogue
    // also begins with "stage #1, ".
    EXPECT_EQ(problem, "question #2: \"hint\" is missing");
    // The problem argument may be left out; the empty result is then the one sign of a fault.
    EXPECT_TRUE(stages.parseSectionData(bad).empty());
}

} // namespace

namespace {

// The shipped catalogue's stages repeated under new ids until there are `count`.
std::string shippedShapeCatalogue(int count) {
    std::ifstream in(std::string(VELVANE_SOURCE_DIR) + "/assets/data/Stage.json");
    std::stringstream shipped;
    shipped << in.rdbuf();
    picojson::value parsed;
    std::string error;
    // The array test comes after the parse, as `parsed` has its value only then. On failure the
    // result is an empty text, which the size check in the test below reports.
    if (!SafeJson::parse(shipped.str(), parsed, error) || !parsed.is<picojson::array>()) return {};
    // A reference into `parsed`, which therefore has to outlive the loop.
    const picojson::array& original = parsed.get<picojson::array>();
    picojson::array stages;
    for (int id = 1; id <= count; ++id) {
        // The remainder walks the shipped stages round and round: with three of them, ids 1, 2, 3,
        // 4 take indexes 0, 1, 2, 0. The stage is copied, so the original keeps its id for the
        // next round.
        picojson::object s =
            original[std::size_t(id - 1) % original.size()].get<picojson::object>();
        // Each copy gets an id of its own, since a lookup finds just one of several stages that
        // share an id.
        s["stageId"] = picojson::value(double(id));
        stages.emplace_back(s);
    }
    return picojson::value(stages).serialize();
}

TEST_F(StageCatalogueTest, TwoThousandStagesOfTheShippedShapeLoadFromTheAsset) {
    const std::string text = shippedShapeCatalogue(2000);
    // 4 << 20 is 4,194,304 bytes. The next line keeps the text within the present limit, so a
    // failed load can't be put down to its size.
    ASSERT_GT(text.size(), std::size_t(4) << 20) << "more than the old cap";
    ASSERT_LE(text.size(), SafeJson::kMaxTextBytes);
    // With no document received and nothing stored, the asset is the one source left, so the large
    // text goes through the file.
    writeAsset(text);
    const auto stages = loadStages();
    ASSERT_EQ(stages->stages.size(), 2000u);
    const StageManager::StageData* last = stages->findStage(2000);
    // Stops the test before a null pointer is followed in the lines below.
    ASSERT_NE(last, nullptr);
    // Id 2000 comes from index 1999 % n and id 10 from 9 % n, n being the number of shipped
    // stages. With n = 10 both are index 9, so the two are copies of one stage.
    EXPECT_EQ(last->stageName, stages->findStage(10)->stageName);
    EXPECT_EQ(last->sections.size(), stages->findStage(10)->sections.size());
}

} // namespace
