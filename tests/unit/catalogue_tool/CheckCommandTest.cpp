// velvane-catalogue check: a table of small catalogues, each broken one way (or changed in a
// way the game accepts), and the one line the tool must print for it.
#include "CatalogueFixture.h"

#include <functional>

namespace catalogue_test {
namespace {

using V = picojson::value;
using Edit = std::function<void(V&)>;

// Replaces the value, or adds the key when it is absent. A misspelt key would therefore add an
// entry and leave the intended one as it was.
void set(picojson::object& object, const char* key, picojson::value value) {
    object[key] = std::move(value);
}
// JSON has one kind of number and picojson holds it as a double, so whole ids and values such as
// 1.9 or 71.5 are written the same way.
picojson::value num(double v) {
    return picojson::value(v);
}
// Takes a std::string because that carries its length: the text with a NUL in the middle is 7
// bytes (3 + 1 + 3) and would end after 3 as a plain C string.
picojson::value str(const std::string& v) {
    return picojson::value(v);
}
// Counts copies, not bytes: a kana takes three bytes in UTF-8, so 104 of them make a string of 312
// bytes. Zero copies give an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// One row of the table: a change to the good catalogue and what the tool must then say.
struct Case {
    const char* name;
    // Receives a good catalogue of its own by reference and changes it in place, so rows do not
    // depend on their order.
    Edit edit;
    // Decides the exit code as well: null expects 0 and no output, a text expects 1.
    const char* line; ///< after "FILE: "; null when the catalogue passes
};

class CheckCommand : public CatalogueFixture {};

// The shipped catalogue is checked by the binary itself (CTest catalogue_check_shipped).
TEST_F(CheckCommand, TheGoodCatalogueSaysNothing) {
    // The baseline for the tests below: since the unedited catalogue gives no output at all, a
    // line printed there is due to the edit.
    const Run good = check(writeCatalogue(goodCatalogue().serialize()));
    EXPECT_EQ(good.code, 0) << good.out << good.err;
    EXPECT_EQ(good.out, "");
    EXPECT_EQ(good.err, "");
}

// The marker's centre counts 28 inside each edge, so question 1 counts at 178..222 × 288..312.
// Question 2 moved to (230, 310) counts at 213..247 × 293..327; the two share 213..222 × 293..312,
// which gives a line. At (290, 330) its rectangle starts at 245 and overlaps the first, which ends
// at 250, but its centres start at 273, so it passes. Touching the illustration's edge is allowed:
// 595 + 45 = 640 and 755 + 45 = 800.
TEST_F(CheckCommand, EachBrokenCatalogueGivesItsOneLine) {
    // The text rows sit on both sides of a limit. On the question card 13 kana take 390 of 400
    // units, so 104 kana fill 8 lines (352 of 376 units) and pass, while 120 need 10. The
    // explanation of 17 × 7 kana needs 7 lines of 40, 280 units where 271 are free. Fifteen kana
    // leave a last line of two and are reported. Eleven kana and a tied word of three also exceed
    // one line, but the word moves down whole, which leaves three characters there and passes.
    const Case cases[] = {
        // The game's parser decides what loads.
        {"root not an array", [](V& c) { c = picojson::value(picojson::object()); },
         "the game refuses it: the root is not an array"},
        {"key missing", [](V& c) { question(c, 1).erase("hint"); },
         "the game refuses it: stage #1, question #2: \"hint\" is missing"},
        {"path out of the folder", [](V& c) { set(stage(c), "illust", str("../room.png")); },
         "the game refuses it: stage #1: \"illust\" is not a plain file name"},
        {"placeholder dropped as the game drops it",
         [](V& c) {
             // A reference into the catalogue, so the insertion below changes the catalogue
             // itself.
             auto& list = stage(c)["section"].get<picojson::array>();
             // Carries an empty name and none of the other keys, although a missing key gets a
             // real question refused. Passing therefore shows that the entry is dropped before its
             // keys are asked for.
             picojson::object placeholder{{"sectionName", str("")}};
             // Goes between the two real questions: their ids 1 and 2 are still in order only if
             // the numbering is judged after the placeholder is dropped.
             list.insert(list.begin() + 1, picojson::value(placeholder));
         },
         nullptr},
        {"empty catalogue", [](V& c) { c = picojson::value(picojson::array()); },
         "the game refuses it: it has no stages"},

        // Numbering.
        {"stage id", [](V& c) { set(stage(c), "stageId", num(2)); },
         "stage 1: \"stageId\" is 2, must be 1 (stages count 1, 2, 3, … in order)"},
        {"question id", [](V& c) { set(question(c, 1), "sectionId", num(3)); },
         "stage 1 question 2: \"sectionId\" is 3, must be 2 (questions count 1, 2, 3, … in order)"},
        {"fractional id truncated by the game", [](V& c) { set(stage(c), "stageId", num(1.9)); },
         nullptr},
        {"stage of placeholders only",
         [](V& c) {
             // The stage's one entry is dropped, which leaves the whole catalogue with nothing to
             // play; hence the line names no stage.
             picojson::object placeholder{{"sectionName", str("")}};
             set(stage(c), "section",
                 picojson::value(picojson::array{picojson::value(placeholder)}));
         },
         "the game refuses it: none of its stages has a question to play"},

        // Texts present.
        {"empty stage name", [](V& c) { set(stage(c), "stageName", str("")); },
         "stage 1: \"stageName\" is empty"},
        {"empty question", [](V& c) { set(question(c, 0), "question", str("")); },
         "stage 1 question 1: \"question\" is empty"},
        {"empty explanation", [](V& c) { set(question(c, 1), "answer", str("")); },
         "stage 1 question 2: \"answer\" is empty"},
        {"empty hint", [](V& c) { set(question(c, 0), "hint", str("")); },
         "stage 1 question 1: \"hint\" is empty"},

        // Images.
        {"illustration missing", [](V& c) { set(stage(c), "illust", str("none.png")); },
         "stage 1: image/illust/none.png is missing or does not decode"},
        {"illustration not an image", [](V& c) { set(stage(c), "illust", str("broken.png")); },
         "stage 1: image/illust/broken.png is missing or does not decode"},
        {"illustration of another size", [](V& c) { set(stage(c), "illust", str("small.png")); },
         "stage 1: image/illust/small.png is 320 × 400, must be 640 × 800"},
        {"close-up missing", [](V& c) { set(question(c, 0), "answer_image", str("none.png")); },
         "stage 1 question 1: image/answer/none.png is missing or does not decode"},
        {"close-up named empty", [](V& c) { set(question(c, 1), "answer_image", str("")); },
         "stage 1 question 2: names no image in image/answer/ (the name is empty)"},
        {"illustration named empty", [](V& c) { set(stage(c), "illust", str("")); },
         "stage 1: names no image in image/illust/ (the name is empty)"},

        // Rectangles, judged with the game's answer rule.
        {"off the right edge", [](V& c) { set(question(c, 1), "answer_x", num(600)); },
         "stage 1 question 2: answer rectangle reaches outside the 640 × 800 illustration: "
         "left 555, top 555, right 645, bottom 645"},
        {"above the top", [](V& c) { set(question(c, 0), "answer_y", num(30)); },
         "stage 1 question 1: answer rectangle reaches outside the 640 × 800 illustration: "
         "left 150, top -10, right 250, bottom 70"},
        {"flush with the corner",
         [](V& c) {
             set(question(c, 1), "answer_x", num(595));
             set(question(c, 1), "answer_y", num(755));
         },
         nullptr},
        {"narrower than marker and play", [](V& c) { set(question(c, 0), "answer_w", num(71.5)); },
         "stage 1 question 1: answer rectangle 71.5 × 80 does not hold the marker (56 × 56) with "
         "16 to spare each way (72 × 72)"},
        {"exactly marker and play",
         [](V& c) {
             set(question(c, 0), "answer_w", num(72));
             set(question(c, 0), "answer_h", num(72));
         },
         nullptr},
        {"rectangles where one tap counts for both",
         [](V& c) {
             set(question(c, 1), "answer_x", num(230));
             set(question(c, 1), "answer_y", num(310));
         },
         "stage 1 question 2: a tap counts for question 1 too: the places where the marker's "
         "centre counts overlap"},
        {"overlapping rectangles whose taps stay apart",
         [](V& c) {
             set(question(c, 1), "answer_x", num(290)); // centres from 273, the first's to 222
             set(question(c, 1), "answer_y", num(330));
         },
         nullptr},
        {"touching rectangles",
         [](V& c) {
             set(question(c, 1), "answer_x", num(295)); // left edge 250, the first one's right
             set(question(c, 1), "answer_y", num(300));
         },
         nullptr},

        // Characters the font has.
        {"symbol outside the font", [](V& c) { set(question(c, 1), "hint", str("ハート\u2661")); },
         "stage 1 question 2: \"hint\" has characters the font lacks: U+2661 (♡)"},
        {"NUL inside", [](V& c) { set(question(c, 1), "answer", str(std::string("前\0後", 7))); },
         "stage 1 question 2: \"answer\" holds a NUL character; the game shows only what comes "
         "before it"},
        {"not UTF-8", [](V& c) { set(question(c, 0), "question", str("abc\xff")); },
         "stage 1 question 1: \"question\" is not valid UTF-8"},

        // Texts that fit where the screens set them (the game's font: 30 units a kana at size
        // 30, lines 44 apart).
        {"question past the card's bottom",
         [](V& c) { set(question(c, 0), "question", str(repeat("あ", 120))); },
         // 13 kana a line in 400 units: 10 lines; 520 - 60 - 44 - 40 = 376 units below the title.
         "stage 1 question 1: \"question\" takes 10 lines (440 units) on the question card, where "
         "8 (376 units) fit"},
        {"question of eight full lines",
         [](V& c) { set(question(c, 0), "question", str(repeat("あ", 104))); }, nullptr},
        {"hint with a word wider than the card",
         [](V& c) { set(question(c, 1), "hint", str("Supercalifragilisticexpialidocious!")); },
         "stage 1 question 2: \"hint\": \"Supercalifragilisticexpialidocious\" is wider than the "
         "370 "
         "units of the hint card and is cut in two"},
        {"hint with a katakana word wider than the card",
         [](V& c) { set(question(c, 1), "hint", str("これは" + repeat("ア", 14) + "ー")); },
         "stage 1 question 2: \"hint\": \"アアアアアアアアアアアアアアー\" is wider than the 370 "
         "units of "
         "the hint card and is cut in two"},
        {"katakana word moved down whole",
         [](V& c) { set(question(c, 1), "hint", str("これは" + repeat("ア", 10) + "ー。")); },
         nullptr},
        {"explanation into the buttons",
         [](V& c) { set(question(c, 1), "answer", str(repeat("あ", 17 * 7))); },
         // 17 kana of 34 units a line in 600; the text box starts 50 below the plate's middle,
         // 481 above the bottom; the buttons end 210 above it: 271 units, 6 lines of 40.
         "stage 1 question 2: \"answer\" takes 7 lines (280 units) on the explanation popup, where "
         "6 (271 units) fit"},
        {"question name beside the status mark",
         [](V& c) { set(question(c, 0), "sectionName", str(repeat("あ", 15))); },
         // The row title starts 50 in; the stamp's left edge is 600 - 110 - 15 = 475 in.
         "stage 1 question 1: \"sectionName\" has a line 450 units wide on its row in the question "
         "list, where 425 fit"},
        {"stage name on two lines of its row",
         [](V& c) { set(stage(c), "stageName", str("彼の\n部屋")); },
         // Row 130 high: 15 below, the number label (44) 15 from the top: 56 units, one line.
         "stage 1: \"stageName\" takes 2 lines (88 units) on its row in the stage list, where 1 "
         "(56 units) fit"},
        {"stage name off the tilted plate",
         [](V& c) { set(stage(c), "stageName", str("彼のクローゼット奥")); },
         "stage 1: \"stageName\" reaches 7.2 units past the edges of the stage-title plate, where "
         "it is turned 10 degrees"},
        {"stage name of one full line on the plate",
         [](V& c) { set(stage(c), "stageName", str("彼のカレンダー")); }, nullptr},

        // How the lines fall: 13 kana a line on the question card.
        {"last line of two characters",
         [](V& c) { set(question(c, 0), "question", str(repeat("あ", 15))); },
         "stage 1 question 1: \"question\" on the question card ends a paragraph with a line of "
         "only 2 characters (\"ああ\"): reword it, or tie the last word together with word "
         "joiners (U+2060)"},
        {"last word tied by word joiners moves down whole",
         [](V& c) {
             set(question(c, 0), "question",
                 str(repeat("あ", 11) + "い\u2060う\u2060え")); // breaks after the 11th
         },
         nullptr},
        {"short paragraph of its own",
         [](V& c) { set(question(c, 0), "question", str(repeat("あ", 20) + "\nいう")); }, nullptr},
        {"tied word wider than the line is cut",
         [](V& c) {
             // Builds 14 kana with a joiner between neighbours, so there is no allowed break in
             // them. They need 14 × 30 = 420 units where the card gives 400, so the line has to be
             // cut after the 13th, as the expected text shows with its bar.
             std::string tied = "あ";
             for (int i = 1; i < 14; ++i)
                 tied += "\u2060あ";
             set(question(c, 0), "question", str(tied));
         },
         "stage 1 question 1: \"question\" on the question card breaks "
         "\"あああああああああああああ|あ\" "
         "between two characters joined by a word joiner (U+2060)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each row, so an edit does not carry over into the next.
        picojson::value catalogue = goodCatalogue();
        c.edit(catalogue);
        // The edited value goes through a real file, so the tool parses the text itself, as it
        // would a catalogue from disk.
        const std::string file = writeCatalogue(catalogue.serialize());
        const Run result = check(file);
        EXPECT_EQ(result.code, c.line ? 1 : 0);
        // The whole output is compared, so an edit must break exactly one rule. A row that also
        // tripped a second check would fail here.
        EXPECT_EQ(result.out, c.line ? file + ": " + c.line + "\n" : "");
    }
}

// Shows that one problem does not stop the later checks, and fixes the order of the lines. The
// edits are made question first and stage last, while the output has the stage before its question
// and the question's id before its rectangle.
TEST_F(CheckCommand, EveryProblemIsOneLineInCatalogueOrder) {
    picojson::value catalogue = goodCatalogue();
    set(question(catalogue, 1), "sectionId", num(5));
    set(question(catalogue, 1), "answer_w", num(10));
    set(stage(catalogue), "stageName", str(""));
    const std::string file = writeCatalogue(catalogue.serialize());
    const Run result = check(file);
    // The exit code tells that there were problems, not how many: three still give 1.
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out,
              file + ": stage 1: \"stageName\" is empty\n" + file +
                  ": stage 1 question 2: \"sectionId\" is 5, must be 2 (questions count 1, 2, 3, "
                  "… in order)\n" +
                  file +
                  ": stage 1 question 2: answer rectangle 10 × 90 does not hold the marker "
                  "(56 × 56) with 16 to spare each way (72 × 72)\n");
}

// Covers three shapes of the JSON output: a problem of one question, a problem of the whole
// catalogue and a pass.
TEST_F(CheckCommand, JsonCarriesTheSameProblems) {
    picojson::value catalogue = goodCatalogue();
    set(question(catalogue, 1), "hint", str(""));
    const std::string file = writeCatalogue(catalogue.serialize());
    const Run result = run({"check", "--json", "--assets", assets_.string(), file});
    EXPECT_EQ(result.code, 1);
    picojson::value document;
    // picojson::parse returns its error text, so an empty string means success. The check is fatal
    // because the lines below read members of the document.
    ASSERT_EQ(picojson::parse(document, result.out), "") << result.out;
    EXPECT_EQ(document.get("file").get<std::string>(), file);
    EXPECT_FALSE(document.get("ok").get<bool>());
    const auto& problems = document.get("problems").get<picojson::array>();
    // Fatal as well, since element 0 is read next.
    ASSERT_EQ(problems.size(), 1u);
    // Numbered from 1, as in the printed lines: the edited question has index 1 in the array and
    // is question 2 here.
    EXPECT_EQ(problems[0].get("stage").get<double>(), 1);
    EXPECT_EQ(problems[0].get("question").get<double>(), 2);
    // The bare message, without file, stage or question; the line field below holds the complete
    // text as the plain output prints it.
    EXPECT_EQ(problems[0].get("message").get<std::string>(), "\"hint\" is empty");
    EXPECT_EQ(problems[0].get("line").get<std::string>(),
              file + ": stage 1 question 2: \"hint\" is empty");

    // A problem of the whole catalogue has neither a stage nor a question.
    const Run refused =
        run({"check", "--json", "--assets", assets_.string(), writeCatalogue("{}", "bad.json")});
    // Parsing into the same variable replaces the earlier document, and references taken from it
    // are no longer valid.
    ASSERT_EQ(picojson::parse(document, refused.out), "");
    // at() throws on an empty array, so a missing problem fails the test instead of reading past
    // the end. The reference belongs to this document and must not be used after the next parse.
    const auto& only = document.get("problems").get<picojson::array>().at(0);
    EXPECT_TRUE(only.get("stage").is<picojson::null>());
    EXPECT_TRUE(only.get("question").is<picojson::null>());

    // Still written into the data folder but under a name of its own, beside the files of the two
    // earlier runs.
    const Run passing = run({"check", "--json", "--assets", assets_.string(),
                             writeCatalogue(goodCatalogue().serialize(), "good.json")});
    EXPECT_EQ(passing.code, 0);
    ASSERT_EQ(picojson::parse(document, passing.out), "");
    EXPECT_TRUE(document.get("ok").get<bool>());
    // A pass still carries the array, empty, so a reader of the output can go through it without
    // asking first whether it is there.
    EXPECT_TRUE(document.get("problems").get<picojson::array>().empty());
}

// Removes one file needed for the rectangles and one needed for measuring texts. Both questions
// depend on them, yet each file gives a single line, without a stage or question, because the
// fault lies in the folder and not in an entry.
TEST_F(CheckCommand, MissingAssetsAreReportedOnceForTheCatalogue) {
    fs::remove(assets_ / "image/play/maru.png");
    fs::remove(assets_ / "image/result/clear/kaisetsu.png");
    const std::string file = writeCatalogue(goodCatalogue().serialize());
    const Run result = check(file);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, file + ": the marker image/play/maru.png is missing\n" + file +
                              ": texts cannot be measured: image/result/clear/kaisetsu.png is "
                              "missing or does not decode\n");

    // The two images are still gone, so more may follow the font's line. Only the start of the
    // output is compared, which also shows that the font is reported first.
    fs::remove(assets_ / "fonts/logotypejp_mp_b_1.1.ttf");
    EXPECT_EQ(
        check(file).out.rfind(file + ": the font fonts/logotypejp_mp_b_1.1.ttf is missing", 0), 0u);
}

// Separates exit code 2, where the tool was called wrongly and checked nothing, from exit code 1,
// where it has a problem to report about a catalogue.
TEST_F(CheckCommand, ArgumentsAndFilesThatMakeNoCheck) {
    const struct {
        std::vector<std::string> args;
        // The first line on the error stream, without the tool's name in front.
        const char* error;
    } wrong[] = {
        {{}, "no command given"},
        {{"lint", "x.json"}, "unknown command \"lint\""},
        {{"check"}, "check takes one file"},
        {{"check", "a.json", "b.json"}, "check takes one file"},
        {{"check", "--verbose", "a.json"}, "unknown or incomplete option \"--verbose\" for check"},
        {{"check", "a.json", "--assets"}, "unknown or incomplete option \"--assets\" for check"},
        {{"sheet", "a.json"}, "sheet takes a catalogue and an output file"},
        {{"wrap", "--json", "a.json", "b.json"},
         "unknown or incomplete option \"--json\" for wrap"},
        {{"play", "a.json"}, "play takes a catalogue and an output file"},
    };
    for (const auto& w : wrong) {
        // The files named in these rows are not created by the test; the expected errors are about
        // the arguments alone, so those are judged before a file is opened.
        const Run result = run(w.args);
        EXPECT_EQ(result.code, 2) << w.error;
        // Matches the start including the line end, because the usage text follows. The line end
        // also makes sure the message stops where the table says.
        EXPECT_EQ(result.err.rfind(std::string("velvane-catalogue: ") + w.error + "\n", 0), 0u)
            << result.err;
        EXPECT_NE(result.err.find("usage: velvane-catalogue check"), std::string::npos);
        // Standard output is kept for problems found in a catalogue, so a wrong call leaves it
        // empty.
        EXPECT_EQ(result.out, "");
    }

    // The catalogue named here does not exist either, but the folder is what gets reported. The
    // error is compared whole: no usage text follows, as the arguments themselves were well
    // formed.
    const Run noFolder = run({"check", "--assets", (root_ / "nowhere").string(), "x.json"});
    EXPECT_EQ(noFolder.code, 2);
    EXPECT_EQ(noFolder.err,
              "velvane-catalogue: " + (root_ / "nowhere").string() + " is not a folder\n");

    const std::string missing = (assets_ / "data/none.json").string();
    const Run unreadable = check(missing);
    // A catalogue that cannot be read counts as a problem of that file: its line goes to standard
    // output and the code is 1, unlike the missing folder above.
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_EQ(unreadable.out, missing + ": cannot be read\n");
}

// The catalogue lies in the data folder inside the assets, so going up from data leads to them.
// The small illustration serves as the probe: the tool can state its size of 320 × 400 only after
// finding and decoding it there, whereas a wrong folder would give a different message.
TEST_F(CheckCommand, AssetsDefaultToTheFolderAboveTheCatalogue) {
    picojson::value catalogue = goodCatalogue();
    set(stage(catalogue), "illust", str("small.png"));
    const std::string file = writeCatalogue(catalogue.serialize());
    // The one call in this test leaves out --assets on purpose; the check helper would have passed
    // it.
    const Run result = run({"check", file});
    EXPECT_EQ(result.out,
              file + ": stage 1: image/illust/small.png is 320 × 400, must be 640 × 800\n");
}

} // namespace
} // namespace catalogue_test
