// velvane-catalogue wrap: the app-info document that ships a catalogue, read back by the
// game's own app-info reader.
#include "CatalogueFixture.h"

#include "AppInfo/AppInfo.h"
#include "CatalogueLoader.h"
#include "engine/platform/HttpClient.h"

namespace catalogue_test {
namespace {

// Runs the wrap command on catalogue files in the fixture's folder. A good catalogue's document is
// read back and handed to the AppInfo singleton as a finished HTTP response, and the fields it
// sets are compared with the options given; a catalogue with a problem must end in exit code 1 and
// no output file.
class WrapCommand : public CatalogueFixture {
protected:
    void TearDown() override {
        // The singleton outlives the test, so the values a document left in it are put back before
        // another test can see them.
        AppInfo* info = Singleton<AppInfo>::getInstance();
        info->appInfo.clear();
        info->isReview = true;
        info->version = "1.0.0";
        CatalogueFixture::TearDown();
    }

    // Binary mode keeps line ends untranslated, which the byte-for-byte comparison relies on.
    static std::string readBack(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(WrapCommand, TheGameTakesTheDocumentAndLoadsItsCatalogue) {
    const std::string text = goodCatalogue().serialize(true);
    const std::string file = writeCatalogue(text);
    const fs::path out = root_ / "fennel7.json";
    const struct {
        std::vector<std::string> options;
        bool review;
        const char* version;
    } cases[] = {
        {{}, false, "1.0.0"},
        {{"--version", "2.3.0", "--review"}, true, "2.3.0"},
    };
    // Both rounds write to the same path, so the second also needs wrap to replace an existing
    // document.
    for (const auto& c : cases) {
        std::vector<std::string> args{"wrap", "--assets", assets_.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {file, out.string()});
        const Run result = run(args);
        ASSERT_EQ(result.code, 0) << result.out << result.err;
        EXPECT_EQ(result.out, "app-info document written to " + out.string() + "\n");

        engine::HttpResponse response;
        response.completed = true;
        response.status = 200;
        response.body = readBack(out);
        AppInfo* info = Singleton<AppInfo>::getInstance();
        info->onHttpRequestCompleted(response);
        EXPECT_EQ(info->isReview, c.review);
        EXPECT_EQ(info->version, c.version);
        ASSERT_TRUE(info->appInfo.count("data"));
        // The text was serialized with line breaks and is full of quotes, so this holds only if
        // escaping and parsing undo each other exactly.
        EXPECT_EQ(info->appInfo.at("data").get<std::string>(), text); // byte for byte
        const catalogue::LoadedCatalogue loaded = catalogue::loadAsTheGameDoes(text);
        EXPECT_EQ(loaded.stages.size(), 1u);
    }
}

TEST_F(WrapCommand, ACatalogueWithProblemsIsNotWrapped) {
    picojson::value catalogue = goodCatalogue();
    // The marker needs 56 + 16 = 72 each way: a width of 40 falls short while the height of 80
    // passes, so one problem is reported.
    question(catalogue, 0)["answer_w"] = picojson::value(40.0);
    const std::string file = writeCatalogue(catalogue.serialize());
    const fs::path out = root_ / "fennel7.json";
    const Run result = run({"wrap", "--assets", assets_.string(), file, out.string()});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, file + ": stage 1 question 1: answer rectangle 40 × 80 does not hold the "
                                 "marker (56 × 56) with 16 to spare each way (72 × 72)\n");
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
} // namespace catalogue_test
