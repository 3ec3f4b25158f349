// Loading a catalogue text as the game does: the game's records, the game's refusals, and
// nothing from this machine's store or the asset fallback mixed in.
#include "CatalogueFixture.h"

#include "AssetFolder.h"
#include "CatalogueLoader.h"
#include "Data/SafeJson.h"

namespace catalogue_test {
namespace {

using catalogue::loadAsTheGameDoes;

class Loader : public CatalogueFixture {};

TEST_F(Loader, RecordsAreTheGamesOwn) {
    picojson::value catalogue = goodCatalogue();
    auto& list = stage(catalogue)["section"].get<picojson::array>();
    list.insert(list.begin(),
                picojson::value(picojson::object{{"sectionName", picojson::value("")}}));
    const catalogue::LoadedCatalogue loaded = loadAsTheGameDoes(catalogue.serialize());
    ASSERT_TRUE(loaded.loaded) << loaded.refusal;
    ASSERT_EQ(loaded.stages.size(), 1u);
    const auto& sections = loaded.stages[0].sections;
    ASSERT_EQ(sections.size(), 2u); // the placeholder is dropped
    EXPECT_EQ(sections[0].sectionName, "枕もとの落とし物");
    // "answer_y" 300 from the top of 800 is 500 from the bottom.
    EXPECT_EQ(sections[0].answerPoint, engine::Vec2(200, 500));
    EXPECT_EQ(sections[0].answerSize, engine::Size(100, 80));

    // A second load starts from nothing again.
    EXPECT_EQ(loadAsTheGameDoes(catalogue.serialize()).stages.size(), 1u);
}

TEST_F(Loader, ARefusedTextGivesTheGamesReasonAndNoFallback) {
    // A catalogue where the game would look next must not stand in for the refused one.
    ASSERT_TRUE(catalogue::useAssetFolder(assets_.string()));
    writeText("Stage.json", goodCatalogue().serialize());
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[1]", "stage #1 is not an object"},
        {"", "not JSON: "},
        {"[] []", "not JSON: text after the value at byte 3"},
    };
    for (const auto& c : cases) {
        const catalogue::LoadedCatalogue loaded = loadAsTheGameDoes(c.text);
        EXPECT_FALSE(loaded.loaded) << c.text;
        EXPECT_EQ(loaded.refusal.rfind(c.reason, 0), 0u) << loaded.refusal;
        EXPECT_TRUE(loaded.stages.empty()) << c.text;
    }
}

TEST_F(Loader, FilesLargerThanTheGameTakesAreNotRead) {
    std::string error;
    writeText("data/big.json", std::string(SafeJson::kMaxTextBytes + 1, ' '));
    EXPECT_FALSE(catalogue::readCatalogueFile((assets_ / "data/big.json").string(), error));
    EXPECT_EQ(error, "is larger than the game accepts (" + std::to_string(SafeJson::kMaxTextBytes) +
                         " bytes)");

    writeText("data/edge.json", std::string(SafeJson::kMaxTextBytes, ' '));
    EXPECT_EQ(catalogue::readCatalogueFile((assets_ / "data/edge.json").string(), error)
                  .value_or("")
                  .size(),
              SafeJson::kMaxTextBytes);

    EXPECT_FALSE(catalogue::readCatalogueFile((assets_ / "data").string(), error));
    EXPECT_EQ(error, "cannot be read");
}

} // namespace
} // namespace catalogue_test
