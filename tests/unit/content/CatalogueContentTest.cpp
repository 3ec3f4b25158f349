// The shipped catalogue assets/data/Stage.json: it loads as the game loads it and passes every
// check of the catalogue tool (numbering, images, rectangles the marker can hit, glyphs, texts
// that fit their cards and break well, and every evidence measured on the art sources: a tap
// on any of its pixels counts, on no other object's), and it is this edition's ten stages of
// six questions.
#include "ContentFiles.h"

#include "AssetFolder.h"
#include "CatalogueChecks.h"
#include "CatalogueLoader.h"
#include "ProblemReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

using content::assetsDir;

class CatalogueContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(catalogue::useAssetFolder(assetsDir().string()));
        auto text = content::readFile(assetsDir() / "data" / "Stage.json");
        ASSERT_TRUE(text) << "Stage.json cannot be read";
        loaded = catalogue::loadAsTheGameDoes(*text);
        ASSERT_TRUE(loaded.loaded) << "the game refuses Stage.json: " << loaded.refusal;
    }

    catalogue::LoadedCatalogue loaded;
};

TEST_F(CatalogueContent, PassesEveryCheckOfTheCatalogueTool) {
    catalogue::CheckOptions options;
    options.artFolder = content::artSourcesDir().string();
    std::vector<std::string> notes;
    const catalogue::Problems problems = catalogue::checkCatalogue(loaded.stages, options, &notes);
    EXPECT_TRUE(problems.empty()) << catalogue::formatLines("Stage.json", problems);
    // The evidence was measured, not skipped.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("evidence: the worst is ", 0), 0u) << notes[0];
    for (const std::string& note : notes)
        std::printf("%s\n", note.c_str());
}

TEST_F(CatalogueContent, HoldsTenStagesOfSixQuestions) {
    ASSERT_EQ(loaded.stages.size(), 10u);
    for (const auto& stage : loaded.stages)
        EXPECT_EQ(stage.sections.size(), 6u) << stage.stageName;
}

TEST_F(CatalogueContent, NamesAreUniqueAcrossTheCatalogue) {
    std::set<std::string> illusts, closeUps, stageNames;
    for (const auto& stage : loaded.stages) {
        EXPECT_TRUE(illusts.insert(stage.illust).second) << stage.illust;
        EXPECT_TRUE(stageNames.insert(stage.stageName).second) << stage.stageName;
        for (const auto& question : stage.sections)
            EXPECT_TRUE(closeUps.insert(question.answerImage).second) << question.answerImage;
    }
}

} // namespace
