// Where the catalogue comes from: the received text, else the stored copy, else the asset;
// a refused text falls through to the next source and a refused received text is not kept.
#include "CatalogueText.h"
#include "DataFixture.h"

namespace {

using catalogue::questions;
using catalogue::stage;
using catalogue::text;

class CatalogueSourcesTest : public DataTest {
protected:
    /// A one-stage catalogue whose stage name tells where it came from.
    static std::string named(const std::string& name, int questionCount = 1) {
        // The name is what loadedName() later reads back. The question count gives a second mark
        // to tell texts apart.
        return text({stage(1, questions(questionCount), name)});
    }
    // Runs a full load and returns the first stage's name. "(empty)" stands for a catalogue
    // without stages, which also keeps front() from being called on an empty list.
    static std::string loadedName() {
        const auto stages = loadStages();
        return stages->stages.empty() ? "(empty)" : stages->stages.front().stageName;
    }
};

// Fills all three sources with different names, so the name that is loaded shows which one won,
// and the older stored copy must be overwritten.
TEST_F(CatalogueSourcesTest, ReceivedTextWinsAndIsStoredForLaterOfflineRuns) {
    writeAsset(named("Asset"));
    store().setString("StageJson", named("Older download"));
    const std::string received = named("Received", 3);
    receive(received);
    EXPECT_EQ(loadedName(), "Received");
    EXPECT_EQ(store().getString("StageJson"), received);

    // Next run, offline: no document. The stored copy is used, not the asset; the asset may
    // even be gone.
    reopenStore();
    // Forgets the received document, leaving the store as the only source once the asset is
    // removed.
    resetAppInfo();
    std::filesystem::remove(dir_ / "assets" / "data" / "Stage.json");
    const auto stages = loadStages();
    ASSERT_EQ(stages->stages.size(), 1u);
    EXPECT_EQ(stages->stages[0].stageName, "Received");
    // One stage with three questions gives 3, so this counts questions and not stages.
    EXPECT_EQ(stages->getAllStageCount(), 3);
}

TEST_F(CatalogueSourcesTest, WithoutDocumentOrStoredCopyTheAssetIsUsedAndNotStored) {
    writeAsset(named("Asset"));
    EXPECT_EQ(loadedName(), "Asset");
    // Storing the asset would make it look like a download and hide a newer asset in later runs.
    EXPECT_FALSE(store().hasKey("StageJson"));
}

TEST_F(CatalogueSourcesTest, DataThatIsNullOrNotAStringCountsAsNoDocument) {
    writeAsset(named("Asset"));
    store().setString("StageJson", named("Stored"));
    AppInfo* info = Singleton<AppInfo>::getInstance();
    // A default-built picojson value is null; the other two are a number and an empty array.
    for (const picojson::value& data :
         {picojson::value(), picojson::value(1.0), picojson::value(picojson::array{})}) {
        SCOPED_TRACE(data.serialize());
        info->appInfo["data"] = data;
        EXPECT_EQ(loadedName(), "Stored");
        // The stored copy must survive each load, since there was no received text to replace it.
        EXPECT_EQ(store().getString("StageJson"), named("Stored"));
    }
}

TEST_F(CatalogueSourcesTest, RefusedTextsFallThroughInOrderAndAreNeverStored) {
    const std::string good = named("Stored");
    struct Case {
        const char* name;
        std::string received; ///< "" for no document
        std::string stored;   ///< "" for no stored copy
        bool asset;
        std::string expected;
        std::string storedAfter;
    };
    const std::vector<Case> cases = {
        {"bad received, good stored", "[{", good, true, "Stored", good},
        {"bad received, no stored copy", "{}", "", true, "Asset", ""},
        {"bad stored copy", "", "[1]", true, "Asset", "[1]"},
        {"bad received and bad stored copy", "[", "[1]", true, "Asset", "[1]"},
        {"everything refused", "[", "[1]", false, "(empty)", "[1]"},
        {"nothing at all", "", "", false, "(empty)", ""},
        // Nothing to play is as bad as a broken text.
        {"empty received, good stored", "[]", good, true, "Stored", good},
        {"empty received, no stored copy", "[]", "", true, "Asset", ""},
        {"empty stored copy", "", "[]", true, "Asset", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetAppInfo();
        store().remove("StageJson");
        std::filesystem::remove(dir_ / "assets" / "data" / "Stage.json");
        if (!c.received.empty()) receive(c.received);
        if (!c.stored.empty()) store().setString("StageJson", c.stored);
        if (c.asset) writeAsset(named("Asset"));
        engine::LogCapture log;
        EXPECT_EQ(loadedName(), c.expected);
        EXPECT_EQ(store().getString("StageJson"), c.storedAfter);
        EXPECT_EQ(linesStartingWith(log, "Stage catalogue from received app-info data refused"),
                  c.received.empty() ? 0 : 1);
        EXPECT_EQ(linesStartingWith(log, "Stage catalogue from stored StageJson refused"),
                  !c.stored.empty() && c.stored != good ? 1 : 0);
        if (c.expected == "(empty)") {
            EXPECT_EQ(linesStartingWith(log, "Stage catalogue: no source could be loaded"), 1);
        }
    }
}

} // namespace
