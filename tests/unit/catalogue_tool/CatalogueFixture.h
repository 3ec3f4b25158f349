// Shared set-up of the catalogue tool's tests: a small asset folder of its own (plain images
// of the sizes the screens are built from, two illustrations, two close-ups, the game's font)
// and a one-stage, two-question catalogue that passes every check, to be broken one way at a
// time.
#pragma once

#include "Commands.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace catalogue_test {

namespace fs = std::filesystem;

struct Rgba {
    Uint8 r, g, b, a;
};

/// Colours the sheet tests look for.
constexpr Rgba kIllustColour{40, 60, 200, 255};
constexpr Rgba kMarkerColour{255, 0, 255, 255};

// GoogleTest builds a new fixture object for each test, so files changed or removed by one test do
// not reach the next.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path, everything below would be written relative to the working directory.
        // A fatal failure here also keeps the test body from running.
        ASSERT_FALSE(folder_.path().empty());
        assets_ = root_ / "assets";
        const struct {
            const char* name;
            int w, h;
            Rgba colour;
        } images[] = {
            {"image/play/popup_big_bg.png", 560, 520, {90, 60, 90, 255}},
            {"image/play/btn_hint_close_off.png", 240, 90, {200, 200, 200, 255}},
            {"image/play/maru.png", 56, 56, kMarkerColour},
            {"image/result/clear/clear_bg.png", 640, 1136, {20, 20, 20, 255}},
            {"image/result/clear/kaisetsu.png", 560, 70, {200, 0, 0, 255}},
            {"image/result/clear/btn_share_off.png", 180, 90, {0, 120, 255, 255}},
            {"image/result/clear/btn_list_off.png", 180, 90, {0, 120, 255, 255}},
            {"image/result/clear/btn_next_off.png", 180, 90, {0, 120, 255, 255}},
            {"image/stage/stage_close.png", 600, 130, {240, 240, 240, 255}},
            {"image/stage/lock_close.png", 64, 80, {80, 80, 80, 255}},
            {"image/stage/lock_open.png", 64, 80, {80, 80, 80, 255}},
            {"image/stage/sumi_00.png", 110, 110, {255, 0, 0, 255}},
            {"image/illust/room.png", 640, 800, kIllustColour},
            {"image/illust/small.png", 320, 400, kIllustColour},
            {"image/answer/ring.png", 200, 150, {255, 220, 0, 255}},
            {"image/answer/cup.png", 200, 150, {255, 220, 0, 255}},
        };
        for (const auto& image : images)
            writeImage(image.name, image.w, image.h, image.colour);
        // Exists under an image's name but does not decode, which is a different case from a
        // missing file.
        writeText("image/illust/broken.png", "not an image");
        fs::create_directories(assets_ / "fonts");
        // The real font is needed because the expected line counts and widths in the tests depend
        // on its glyphs. A failed copy throws and so fails the test.
        fs::copy_file(fs::path(VELVANE_SOURCE_DIR) / "assets/fonts/logotypejp_mp_b_1.1.ttf",
                      assets_ / "fonts/logotypejp_mp_b_1.1.ttf");
    }

    /// One stage of two questions whose rectangles lie apart and fit the marker.
    static picojson::value goodCatalogue() {
        // answer_x and answer_y are the centre of the rectangle, measured from the illustration's
        // top left: 200 with a width of 100 spans 150..250.
        const char* text = R"([{
            "stageId": 1, "stageName": "彼の部屋", "illust": "room.png",
            "section": [
                {"sectionId": 1, "sectionName": "枕もとの落とし物",
                 "question": "枕もとに、あるはずのない物が…。それはどれ？",
                 "answer": "ピンクのシュシュ！誰かがここで髪をほどいたってこと…？",
                 "answer_image": "ring.png", "hint": "髪を結ぶための物だよ。",
                 "answer_x": 200, "answer_y": 300, "answer_w": 100, "answer_h": 80},
                {"sectionId": 2, "sectionName": "飲みかけのカップ",
                 "question": "机の上に、誰かが来ていた跡が残ってる。どこ？",
                 "answer": "カップのふちに口紅のあと！いったい誰とお茶したの？",
                 "answer_image": "cup.png", "hint": "ふちに何か付いてない？",
                 "answer_x": 450, "answer_y": 600, "answer_w": 90, "answer_h": 90}
            ]}])";
        picojson::value v;
        picojson::parse(v, text);
        // Returned by value, so a test can edit its catalogue without touching another's.
        return v;
    }

    // Returns a reference into the catalogue, so edits through it change the catalogue itself. It
    // is good as long as the catalogue lives and its array is not resized; the index is not
    // checked.
    static picojson::object& stage(picojson::value& catalogue, std::size_t i = 0) {
        return catalogue.get<picojson::array>()[i].get<picojson::object>();
    }
    // Looks in the first stage, counting from 0: index 1 is the question the tool calls question
    // 2.
    static picojson::object& question(picojson::value& catalogue, std::size_t i) {
        return stage(catalogue)["section"].get<picojson::array>()[i].get<picojson::object>();
    }

    /// Writes a catalogue file under the fixture's folder and returns its path.
    std::string writeCatalogue(const std::string& text, const std::string& name = "Stage.json") {
        // The text goes out unparsed, so a test can also write something that is no catalogue.
        writeText("data/" + name, text);
        return (assets_ / "data" / name).string();
    }

    struct Run {
        // Starts at a value that differs from the codes 0, 1 and 2 the tests expect.
        int code = -1;
        std::string out, err;
    };
    // Calls the tool's entry point inside the test process and captures both streams, so no binary
    // has to be started.
    Run run(std::vector<std::string> args) {
        std::ostringstream out, err;
        Run result;
        result.code = catalogue::runCatalogueTool(args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    /// `check --assets <fixture assets> FILE`.
    Run check(const std::string& file) {
        return run({"check", "--assets", assets_.string(), file});
    }

    void writeImage(const std::string& name, int w, int h, Rgba colour) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Leaves just this function on failure; SetUp goes on to the next image, with the test
        // already marked as failed.
        ASSERT_NE(s, nullptr);
        // A null rectangle fills the whole surface, and the fill writes the alpha value without
        // blending.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
        fs::create_directories((assets_ / name).parent_path());
        // A non-fatal check, so that the surface is still freed when saving fails.
        EXPECT_EQ(IMG_SavePNG(s, (assets_ / name).string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    void writeText(const std::string& name, const std::string& text) {
        fs::create_directories((assets_ / name).parent_path());
        // Binary mode keeps the bytes as given on all platforms. An existing file is replaced.
        std::ofstream(assets_ / name, std::ios::binary) << text;
    }

    // Must stay declared before root_, whose initialiser reads its path; members are initialised
    // in declaration order.
    test::TempFolder folder_;
    fs::path root_ = folder_.path();
    // Empty until SetUp fills it in.
    fs::path assets_;
};

} // namespace catalogue_test
