// velvane-catalogue play: the runner script that plays a catalogue through, read back command by
// command: which rows it taps on the lists (scrolling for the later stages), where it places
// the marker, and where the advertisements of the game's rhythms are dismissed.
#include "CatalogueFixture.h"

namespace catalogue_test {
namespace {

class PlayCommand : public CatalogueFixture {
protected:
    /// The good catalogue's stage repeated `count` times, numbered 1 to `count`.
    static std::string stages(int count) {
        picojson::value one = goodCatalogue();
        picojson::array all;
        for (int id = 1; id <= count; ++id) {
            picojson::value copy = one.get<picojson::array>()[0];
            copy.get<picojson::object>()["stageId"] = picojson::value(double(id));
            all.push_back(copy);
        }
        return picojson::value(all).serialize();
    }

    /// Each command of the script as a word, waits left out: a press by its image's name
    /// ("btn_answer" for image/play/btn_answer_off.png), a tap on a list row by its height
    /// ("row:875"), the host's close button as "ad", a drag as "drag", the marker's tap as
    /// "marker:X,Y@IMAGE".
    static std::string words(const fs::path& script) {
        std::ifstream in(script);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            picojson::value v;
            EXPECT_EQ(picojson::parse(v, line), "") << line;
            if (!v.is<picojson::object>()) continue;
            const picojson::object& c = v.get<picojson::object>();
            std::string word;
            const auto xy = [](const picojson::value& point) {
                const picojson::array& p = point.get<picojson::array>();
                return std::to_string(int(p[0].get<double>())) + "," +
                       std::to_string(int(p[1].get<double>()));
            };
            if (c.count("press")) {
                const std::string image = c.at("press").get<std::string>();
                word = image.substr(image.rfind('/') + 1);
                for (const std::string suffix : {"_off.png", ".png"})
                    if (word.size() > suffix.size() && word.ends_with(suffix))
                        word.resize(word.size() - suffix.size());
            } else if (c.count("tap")) {
                const std::string at = xy(c.at("tap"));
                word = at == "536,1076" ? "ad" : "row:" + at.substr(at.find(',') + 1);
            } else if (c.count("tap_in")) {
                word = "marker:" + xy(c.at("at")) + "@" + c.at("tap_in").get<std::string>();
            } else if (c.count("drag")) {
                word = "drag";
            }
            if (!word.empty()) out += (out.empty() ? "" : " ") + word;
        }
        return out;
    }
};

TEST_F(PlayCommand, PlaysEveryStageThroughTheListsAndDismissesEveryAdvertisement) {
    const std::string file = writeCatalogue(stages(7));
    const fs::path out = root_ / "play.jsonl";
    const Run result = run({"play", "--assets", assets_.string(), file, out.string()});
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "play-through script written to " + out.string() +
                              ": 14 questions, 2 rectangle-ad overlays, 5 interstitials\n");

    // Both questions of a stage, answered at their rectangles' centres (y upwards).
    const std::string q1 = "btn_hint_close marker:200,500@image/illust/room.png btn_answer ";
    const std::string q2 = "btn_hint_close marker:450,200@image/illust/room.png btn_answer ";
    // Results 5 and 10 bring the rectangle-ad overlay (closed by its own button); popups 6 and
    // 12 and the stage-select screen's 5th, 10th and 15th change of view an interstitial.
    // The stage list shows stages 1-5 at its top, 6 and 7 once scrolled to its end; the
    // two-question list is shorter than the list and centred. One line per stage:
    const std::string perStage[] = {
        "row:875 row:615 alpha_bg " + q1 + "btn_close btn_next " + q2 + "btn_close btn_list",
        "row:715 row:615 alpha_bg " + q1 + "btn_close btn_next " + q2 + "btn_close btn_list ad",
        "row:555 row:615 alpha_bg " + q1 + "btn_hint_close btn_close btn_next " + q2 +
            "btn_close ad btn_list",
        "row:395 row:615 alpha_bg " + q1 + "btn_close btn_next " + q2 + "btn_close btn_list",
        "row:235 ad row:615 alpha_bg " + q1 + "btn_close btn_next " + q2 +
            "btn_hint_close btn_close btn_list",
        "drag row:355 row:615 alpha_bg " + q1 + "btn_close btn_next " + q2 +
            "btn_close ad btn_list",
        "drag row:195 row:615 alpha_bg " + q1 + "btn_close btn_next " + q2 +
            "btn_close btn_next ad",
    };
    std::string expected = "btn_start";
    for (const std::string& stage : perStage)
        expected += " " + stage;
    EXPECT_EQ(words(out), expected);
}

// A soak plays the catalogue again from the stage list the last pass ended on; the rhythms
// go on counting across passes.
TEST_F(PlayCommand, PassesPlayTheWholeCatalogueAgainInTheOneRun) {
    const std::string file = writeCatalogue(stages(1));
    const fs::path out = root_ / "soak.jsonl";
    const Run result =
        run({"play", "--assets", assets_.string(), "--passes", "3", file, out.string()});
    ASSERT_EQ(result.code, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "play-through script written to " + out.string() +
                              ": 6 questions, 1 rectangle-ad overlay, 2 interstitials\n");
    const std::string q1 = "btn_hint_close marker:200,500@image/illust/room.png btn_answer ";
    const std::string q2 = "btn_hint_close marker:450,200@image/illust/room.png btn_answer ";
    // The one stage's row is centred in the list. Result 5 (the third pass's first) brings the
    // rectangle-ad overlay; the 5th change of view (back to the list after the second pass)
    // and popup 6 an interstitial.
    const std::string open = "row:535 row:615 alpha_bg ";
    EXPECT_EQ(words(out), "btn_start " + open + q1 + "btn_close btn_next " + q2 +
                              "btn_close btn_next " + open + q1 + "btn_close btn_next " + q2 +
                              "btn_close btn_next ad " + open + q1 +
                              "btn_hint_close btn_close btn_next " + q2 + "btn_close ad btn_next");

    for (const char* bad : {"0", "1001", "two", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run({"play", "--passes", bad, file, out.string()}).code, 2);
    }
}

TEST_F(PlayCommand, WritesNothingForACatalogueItCannotPlay) {
    picojson::value broken = goodCatalogue();
    question(broken, 0)["answer_w"] = picojson::value(40.0);
    const struct {
        const char* name;
        std::string text;
        std::string line; ///< after "FILE: "
    } cases[] = {
        {"a problem the checks find", broken.serialize(),
         "stage 1 question 1: answer rectangle 40 × 80 does not hold the marker (56 × 56) with "
         "16 to spare each way (72 × 72)"},
        // 12 rows: row 6 is below the list at its top and above it at its end.
        {"a stage list too long to reach every row", stages(12),
         "stage 6's row shows at neither end of the stage list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = writeCatalogue(c.text);
        const fs::path out = root_ / "play.jsonl";
        const Run result = run({"play", "--assets", assets_.string(), file, out.string()});
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, file + ": " + c.line + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

} // namespace
} // namespace catalogue_test
