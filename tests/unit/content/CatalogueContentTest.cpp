// Checks of the shipped catalogue assets/data/Stage.json against its illustrations: numbering,
// images, and answer rectangles that a player can hit with the marker.
#include "ContentFiles.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <set>

namespace {

using content::assetsDir;

constexpr double kIllustW = 640.0;
constexpr double kIllustH = 800.0; // answer_y counts down from the top of this height
constexpr double kMarkerMargin = 16.0;

struct Rect {
    double left, top, w, h; // top-down, as stored in the catalogue
};

Rect rectOf(const picojson::object& q) {
    double w = q.at("answer_w").get<double>(), h = q.at("answer_h").get<double>();
    return {q.at("answer_x").get<double>() - w / 2, q.at("answer_y").get<double>() - h / 2, w, h};
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.left < b.left + b.w && b.left < a.left + a.w && a.top < b.top + b.h &&
           b.top < a.top + a.h;
}

class CatalogueContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(0); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        root = content::loadCatalogue();
        ASSERT_TRUE(root.is<picojson::array>()) << "Stage.json must parse to an array";
        stages = root.get<picojson::array>();
        ASSERT_FALSE(stages.empty());
    }

    picojson::value root;
    picojson::array stages;
};

TEST_F(CatalogueContent, EveryRecordHasItsKeysWithTheirTypes) {
    const char* stageStrings[] = {"stageName", "illust"};
    const char* questionStrings[] = {"sectionName", "question", "answer", "answer_image", "hint"};
    const char* questionNumbers[] = {"sectionId", "answer_x", "answer_y", "answer_w", "answer_h"};
    for (const auto& s : stages) {
        ASSERT_TRUE(s.is<picojson::object>());
        const auto& stage = s.get<picojson::object>();
        ASSERT_TRUE(stage.count("stageId") && stage.at("stageId").is<double>());
        for (const char* key : stageStrings)
            EXPECT_TRUE(stage.count(key) && stage.at(key).is<std::string>()) << key;
        ASSERT_TRUE(stage.count("section") && stage.at("section").is<picojson::array>());
        for (const auto& q : stage.at("section").get<picojson::array>()) {
            ASSERT_TRUE(q.is<picojson::object>());
            const auto& question = q.get<picojson::object>();
            for (const char* key : questionStrings) {
                ASSERT_TRUE(question.count(key) && question.at(key).is<std::string>()) << key;
                EXPECT_FALSE(question.at(key).get<std::string>().empty()) << key;
            }
            for (const char* key : questionNumbers)
                ASSERT_TRUE(question.count(key) && question.at(key).is<double>()) << key;
        }
    }
}

TEST_F(CatalogueContent, StagesAndQuestionsAreNumberedOneToNInOrder) {
    EXPECT_EQ(stages.size(), 10u);
    for (size_t i = 0; i < stages.size(); ++i) {
        const auto& stage = stages[i].get<picojson::object>();
        EXPECT_EQ(stage.at("stageId").get<double>(), static_cast<double>(i + 1));
        const auto& sections = stage.at("section").get<picojson::array>();
        EXPECT_EQ(sections.size(), 6u) << "stage " << i + 1;
        for (size_t j = 0; j < sections.size(); ++j)
            EXPECT_EQ(sections[j].get<picojson::object>().at("sectionId").get<double>(),
                      static_cast<double>(j + 1))
                << "stage " << i + 1 << " question " << j + 1;
    }
}

TEST_F(CatalogueContent, IllustrationsAndCloseUpsExistAndDecode) {
    for (const auto& s : stages) {
        const auto& stage = s.get<picojson::object>();
        auto illust = assetsDir() / "image" / "illust" / stage.at("illust").get<std::string>();
        auto size = content::imageSize(illust);
        ASSERT_TRUE(size) << illust;
        EXPECT_EQ(size->w, kIllustW) << illust;
        EXPECT_EQ(size->h, kIllustH) << illust;
        for (const auto& q : stage.at("section").get<picojson::array>()) {
            auto name = q.get<picojson::object>().at("answer_image").get<std::string>();
            EXPECT_TRUE(content::imageSize(assetsDir() / "image" / "answer" / name)) << name;
        }
    }
}

TEST_F(CatalogueContent, EveryRectangleLiesInsideTheIllustrationAndFitsTheMarker) {
    auto marker = content::imageSize(assetsDir() / "image" / "play" / "maru.png");
    ASSERT_TRUE(marker);
    for (const auto& s : stages) {
        const auto& stage = s.get<picojson::object>();
        for (const auto& q : stage.at("section").get<picojson::array>()) {
            const auto& question = q.get<picojson::object>();
            Rect r = rectOf(question);
            std::string where = stage.at("stageName").get<std::string>() + " / " +
                                question.at("sectionName").get<std::string>();
            EXPECT_GE(r.left, 0.0) << where;
            EXPECT_GE(r.top, 0.0) << where;
            EXPECT_LE(r.left + r.w, kIllustW) << where;
            EXPECT_LE(r.top + r.h, kIllustH) << where;
            EXPECT_GE(r.w, marker->w + kMarkerMargin) << where;
            EXPECT_GE(r.h, marker->h + kMarkerMargin) << where;
        }
    }
}

TEST_F(CatalogueContent, RectanglesOfOneStageDoNotOverlap) {
    for (const auto& s : stages) {
        const auto& stage = s.get<picojson::object>();
        const auto& sections = stage.at("section").get<picojson::array>();
        for (size_t a = 0; a < sections.size(); ++a)
            for (size_t b = a + 1; b < sections.size(); ++b)
                EXPECT_FALSE(overlaps(rectOf(sections[a].get<picojson::object>()),
                                      rectOf(sections[b].get<picojson::object>())))
                    << stage.at("stageName").get<std::string>() << ": questions " << a + 1
                    << " and " << b + 1;
    }
}

TEST_F(CatalogueContent, NamesAreUniqueAcrossTheCatalogue) {
    std::set<std::string> illusts, closeUps;
    for (const auto& s : stages) {
        const auto& stage = s.get<picojson::object>();
        EXPECT_TRUE(illusts.insert(stage.at("illust").get<std::string>()).second);
        for (const auto& q : stage.at("section").get<picojson::array>())
            EXPECT_TRUE(
                closeUps.insert(q.get<picojson::object>().at("answer_image").get<std::string>())
                    .second);
    }
}

} // namespace
