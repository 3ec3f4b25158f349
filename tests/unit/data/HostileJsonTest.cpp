// Hostile text from outside, through both places that read it: the catalogue loader and the
// app-info response handler. Each text is refused whole, with its reason in the log, and
// leaves the earlier state as it was; none may crash, overflow the stack or throw.
#include "CatalogueText.h"
#include "Data/SafeJson.h"
#include "DataFixture.h"
#include "engine/platform/HttpClient.h"

namespace {

using catalogue::question;
using catalogue::stage;
using catalogue::text;

// Builds one table of malformed inputs and sends it through three entrances: catalogue data
// received with the app info, the catalogue stored under "StageJson", and the AppInfo response
// handler. A row holds one text for the catalogue and one for the document, because the two expect
// different roots, with the reason that must be logged for either. The catalogue tests recognise a
// refusal by the fallback stage named "Asset", the handler test by the values of an earlier good
// response that must still be in place.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

const std::string kDocument = R"({"isReview":"1","version":"2.0.0"})";

/// A one-stage catalogue with one key of its question replaced by raw JSON text.
std::string catalogueWith(const std::string& key, const std::string& rawValue) {
    // The catalogue is serialized first and the marker, quotes included, is then swapped for the
    // raw text, because a picojson value cannot hold something like 1e400. With key "answer_x" the
    // text "answer_x":"@@" becomes "answer_x":1e400. No other value may contain the marker, as the
    // first match is replaced.
    const std::string marker = "\"@@\"";
    picojson::object q = question(1);
    q[key] = picojson::value(std::string("@@"));
    std::string out = text({stage(1, {q})});
    return out.replace(out.find(marker), marker.size(), rawValue);
}

/// The document with "version" replaced by raw JSON text.
std::string documentWith(const std::string& rawVersion) {
    return R"({"isReview":"1","version":)" + rawVersion + "}";
}

// The catalogue reason is matched as the start of what follows "refused: ", while the document
// reason may stand anywhere in a log line.
struct Hostile {
    std::string name;
    std::string catalogue;
    std::string catalogueReason;
    std::string document;
    std::string documentReason;
};

std::vector<Hostile> hostileTexts() {
    // This comes to 500,000 + 1 + 100,000 bytes, which is below the size limit, so depth is what
    // refuses it. A recursive parser would spend stack on every level, so the limit has to act
    // before the nesting is followed down.
    const std::string objects = repeat("{\"a\":", 100000) + "1" + std::string(100000, '}');
    const std::string arrays = std::string(101, '[') + std::string(101, ']');
    const std::string good = text({stage(1, {question(1)})});
    std::string nulByte = good;
    // The raw zero byte lands inside a quoted string, where JSON allows control characters only in
    // escaped form.
    nulByte.insert(nulByte.find("answer.png"), 1, '\0');
    std::string nulDocument = kDocument;
    nulDocument.insert(nulDocument.find("2.0.0"), 1, '\0');
    // White space after a value is allowed, so appending this to a valid text leaves its size as
    // the one fault: it exceeds the limit by the length of the valid part.
    const std::string huge(SafeJson::kMaxTextBytes, ' ');
    // The catalogue loader puts these words before a parser message; the document reasons are
    // matched without them.
    const std::string notJson = "not JSON: ";
    return {
        {"100,000 nested objects", objects, notJson + "nesting is deeper than 64", objects,
         "nesting is deeper than 64"},
        {"101 nested arrays", arrays, notJson + "nesting is deeper than 64", arrays,
         "nesting is deeper than 64"},
        {"+1e400", catalogueWith("answer_x", "1e400"), notJson + "number out of range",
         documentWith("1e400"), "number out of range"},
        {"-1e400", catalogueWith("sectionId", "-1e400"), notJson + "number out of range",
         documentWith("-1e400"), "number out of range"},
        {"trailing garbage", good + " x", notJson + "text after the value", kDocument + " }",
         "text after the value"},
        {"a second value", good + good, notJson + "text after the value", kDocument + kDocument,
         "text after the value"},
        {"wrong kind of root", kDocument, "the root is not an array", good,
         "app-info document not used: the body is not a JSON object"},
        {"wrong kind of member", catalogueWith("answer_w", "\"80\""),
         "stage #1, question #1: \"answer_w\" is not a number", documentWith("[2]"),
         "app-info document not used: \"version\" is missing or not a string"},
        {"wrong kind of member (2)", catalogueWith("hint", "{}"),
         "stage #1, question #1: \"hint\" is not a string", R"({"isReview":1,"version":"2.0.0"})",
         "app-info document not used: \"isReview\" is missing or not a string"},
        {"an integer past 64 bits", catalogueWith("sectionId", "36893488147419103232"),
         "stage #1, question #1: \"sectionId\" is out of range",
         documentWith("36893488147419103232"),
         "app-info document not used: \"version\" is missing or not a string"},
        {"a negative integer past 64 bits", catalogueWith("sectionId", "-36893488147419103232"),
         "stage #1, question #1: \"sectionId\" is out of range",
         R"({"isReview":-36893488147419103232,"version":"2.0.0"})",
         "app-info document not used: \"isReview\" is missing or not a string"},
        {"an embedded NUL byte", nulByte, notJson + "syntax error", nulDocument, "syntax error"},
        {"an escaped NUL in a file name", catalogueWith("answer_image", "\"a\\u0000.png\""),
         "stage #1, question #1: \"answer_image\" is not a plain file name",
         kDocument + std::string(1, '\0'), "text after the value"},
        {"empty text", "", notJson + "syntax error", "", "syntax error"},
        {"white space only", " \n\t ", notJson + "syntax error", " \n\t ", "syntax error"},
        {"truncated", good.substr(0, good.size() / 2), notJson + "syntax error",
         kDocument.substr(0, kDocument.size() - 3), "syntax error"},
        {"a lone surrogate", catalogueWith("question", "\"\\ud800\""), notJson + "syntax error",
         documentWith("\"\\ud800\""), "syntax error"},
        {"over the size limit", good + huge, notJson + "text is larger than", kDocument + huge,
         "text is larger than"},
    };
}

class HostileJsonTest : public DataTest {};

TEST_F(HostileJsonTest, CatalogueLoaderRefusesAndFallsBackToTheAsset) {
    // The table's catalogues name their stage "S", so the name "Asset" proves which source the
    // loaded stage came from.
    writeAsset(text({stage(1, {question(1)}, "Asset")}));
    for (const Hostile& h : hostileTexts()) {
        SCOPED_TRACE(h.name);
        receive(h.catalogue);
        engine::LogCapture log;
        const auto stages = loadStages();
        ASSERT_EQ(stages->stages.size(), 1u);
        EXPECT_EQ(stages->stages[0].stageName, "Asset");
        // Neither the refused text nor the asset used in its place may be written to the store.
        EXPECT_FALSE(store().hasKey("StageJson"));
        EXPECT_EQ(linesStartingWith(log, "Stage catalogue from received app-info data refused: " +
                                             h.catalogueReason),
                  1);
    }
}

TEST_F(HostileJsonTest, StoredCopyIsGuardedTheSameWay) {
    writeAsset(text({stage(1, {question(1)}, "Asset")}));
    for (const Hostile& h : hostileTexts()) {
        if (h.catalogue.empty()) continue; // an empty stored copy means "none"
        SCOPED_TRACE(h.name);
        // The fixture has emptied the app-info document, so there is no received data ahead of the
        // stored copy. Each round overwrites the text of the round before.
        store().setString("StageJson", h.catalogue);
        engine::LogCapture log;
        const auto stages = loadStages();
        ASSERT_EQ(stages->stages.size(), 1u);
        EXPECT_EQ(stages->stages[0].stageName, "Asset");
        EXPECT_EQ(linesStartingWith(log, "Stage catalogue from stored StageJson refused: " +
                                             h.catalogueReason),
                  1);
    }
}

TEST_F(HostileJsonTest, AppInfoHandlerRefusesAndKeepsWhatItHad) {
    for (const Hostile& h : hostileTexts()) {
        SCOPED_TRACE(h.name);
        AppInfo info;
        // These values differ from the "1" and "2.0.0" used in the table, so a document that was
        // applied in part before its refusal would show in the checks below.
        info.onHttpRequestCompleted({true, 200, R"({"isReview":"0","version":"1.5.0","k":1})", ""});
        // Capturing starts after the good response, so the line count at the end covers the
        // refusal alone.
        engine::LogCapture log;
        info.onHttpRequestCompleted({true, 200, h.document, ""});
        EXPECT_FALSE(info.isReview);
        EXPECT_EQ(info.version, "1.5.0");
        // A picojson object is an ordered map, so "k" is written before "version" although the
        // response had it last.
        EXPECT_EQ(picojson::value(info.appInfo).serialize(),
                  R"({"isReview":"0","k":1,"version":"1.5.0"})");
        bool reasonLogged = false;
        for (const std::string& line : log.lines()) {
            reasonLogged = reasonLogged || line.find(h.documentReason) != std::string::npos;
        }
        EXPECT_TRUE(reasonLogged) << h.documentReason;
        EXPECT_EQ(linesStartingWith(log, "AppInfo::onHttpRequestCompleted: "), 1);
    }
}

} // namespace
