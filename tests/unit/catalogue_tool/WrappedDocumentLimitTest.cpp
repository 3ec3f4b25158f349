// The catalogue tool and the game's limits on the app-info document: the document adds its
// fields and escapes the text, so a catalogue the game accepts can make a document it refuses.
// `check` and `wrap` judge the wrapped document by the game's own constants, so they follow
// when those change.
#include "CatalogueFixture.h"

#include "AppInfoDocument.h"
#include "Data/SafeJson.h"
#include "engine/platform/HttpClient.h"

#include <algorithm>

namespace catalogue_test {
namespace {

class WrappedDocumentLimit : public CatalogueFixture {};

TEST_F(WrappedDocumentLimit, CheckAndWrapRefuseACatalogueWhoseDocumentTheGameRefuses) {
    // The document must fit both the HTTP body cap and the JSON reader's cap; the smaller binds.
    const std::size_t bodyCap = engine::HttpOptions().maxBodyBytes;
    const std::size_t cap = std::min(SafeJson::kMaxTextBytes, bodyCap);
    // Each line break of the catalogue is two bytes in the document ("\n"): pad with them up to
    // a document of exactly the game's cap, then one more.
    const std::string base = goodCatalogue().serialize(true);
    const std::size_t bare = catalogue::wrapCatalogue(base, {}).size();
    ASSERT_LT(bare, cap);
    std::string atCap = base + std::string((cap - bare) / 2, '\n');
    if ((cap - bare) % 2) atCap += ' ';
    ASSERT_EQ(catalogue::wrapCatalogue(atCap, {}).size(), cap);
    const std::string over = atCap + "\n";
    ASSERT_LE(over.size(), SafeJson::kMaxTextBytes) << "the catalogue itself is within the cap";

    const fs::path out = root_ / "fennel7.json";
    {
        SCOPED_TRACE("a document of exactly the cap");
        const std::string file = writeCatalogue(atCap);
        EXPECT_EQ(run({"check", "--assets", assets_.string(), file}).code, 0);
        const Run wrapped = run({"wrap", "--assets", assets_.string(), file, out.string()});
        EXPECT_EQ(wrapped.code, 0) << wrapped.out;
        EXPECT_EQ(fs::file_size(out), cap);
        fs::remove(out);
    }
    {
        SCOPED_TRACE("one byte over");
        const std::string file = writeCatalogue(over);
        const std::string why =
            cap == bodyCap
                ? "the response is larger than the " + std::to_string(bodyCap) +
                      " bytes the game reads"
                : "text is larger than " + std::to_string(SafeJson::kMaxTextBytes) + " bytes";
        const std::string expected = file + ": the game refuses its app-info document (" +
                                     std::to_string(cap + 2) + " bytes): " + why + "\n";
        const Run checked = run({"check", "--assets", assets_.string(), file});
        EXPECT_EQ(checked.code, 1);
        EXPECT_EQ(checked.out, expected);
        const Run wrapped = run({"wrap", "--assets", assets_.string(), file, out.string()});
        EXPECT_EQ(wrapped.code, 1);
        EXPECT_EQ(wrapped.out, expected);
        EXPECT_FALSE(fs::exists(out)) << "a document the game refuses was written";
    }
}

} // namespace
} // namespace catalogue_test
