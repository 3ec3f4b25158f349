// Checks that the drawn parts of images that the screens place relative to each other do not
// collide: the result overlays' title, mark and close button, the list rows' tab under the
// number label, the explanation panel's frame around the answer close-up, and the house ad's
// picture under the ad kit's two texts. Positions follow from the
// image sizes, so an image's box may overlap another's; what must stay apart is what is actually
// drawn (pixels that are not transparent).
#include "ContentFiles.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using content::assetsDir;

constexpr float kScreenW = 640;
constexpr float kScreenH = 1136;
constexpr int kOpaque = 32; // alpha above which a pixel counts as drawn

// Bounds of the drawn pixels, in pixels from the image's top-left corner (right and bottom
// exclusive).
struct Drawn {
    float w = 0, h = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

Drawn drawnPart(const std::string& path) {
    auto pixels = content::loadPixels(assetsDir() / path);
    EXPECT_TRUE(pixels) << path;
    if (!pixels) return {};
    Drawn d{float(pixels->w), float(pixels->h), pixels->w, pixels->h, 0, 0};
    for (int y = 0; y < pixels->h; ++y) {
        for (int x = 0; x < pixels->w; ++x) {
            if (pixels->at(x, y)[3] <= kOpaque) continue;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x + 1);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y + 1);
        }
    }
    EXPECT_LT(d.top, d.bottom) << path << " draws nothing";
    return d;
}

class ArtComposition : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_Init(0);
        TTF_Init();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_Quit();
    }
};

// Pixels of the rectangle [left, right) x [top, bottom) that differ from its first pixel by more
// than a little in any channel (smooth shading passes, an outline or a drawing does not).
int unevenPixels(const content::Pixels& pixels, int left, int top, int right, int bottom) {
    constexpr int kTolerance = 24;
    const std::uint8_t* first = pixels.at(left, top);
    int uneven = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint8_t* p = pixels.at(x, y);
            for (int i = 0; i < 4; ++i) {
                if (std::abs(int(p[i]) - int(first[i])) > kTolerance) {
                    ++uneven;
                    break;
                }
            }
        }
    }
    return uneven;
}

// A result overlay: the title hangs from the top of the screen, the mark (scaled) sits a fixed
// distance below the title's box, a little left of the centre, and the close button is placed
// from the mark's unscaled height.
struct ResultOverlay {
    const char* name;
    const char* title;
    float titleRaise; // how far the title's top edge lies above the screen's top
    const char* mark;
    float markScale;
    float markDrop;  // from the title's box bottom to the mark's centre
    float markShift; // the mark's centre lies this far left of the screen's centre
    const char* button;
    float buttonRaise; // added to the button's centre below the mark's unscaled box
};

const ResultOverlay kOverlays[] = {
    {"clear", "image/result/clear/title_clear.png", 0, "image/result/clear/clear_mikke.png", 0.6f,
     85, 25, "image/result/clear/btn_close_off.png", 85},
    {"miss", "image/result/miss/title_miss.png", 10, "image/result/miss/icon_miss.png", 0.45f, 75,
     25, "image/result/miss/btn_close_off.png", 180},
};

TEST_F(ArtComposition, ResultMarksSitClearOfTheTitleAndTheButtonAndLookCentred) {
    constexpr float kGap = 12; // least drawn space between neighbours, in design units
    for (const auto& o : kOverlays) {
        SCOPED_TRACE(o.name);
        const Drawn t = drawnPart(o.title), m = drawnPart(o.mark), c = drawnPart(o.button);
        // Centres in screen units, y upwards; a drawn row r of an image of height h centred at
        // y (scale s) lies at y + s * (h / 2 - r).
        const float ty = kScreenH - t.h / 2 + o.titleRaise;
        const float my = ty - t.h / 2 - o.markDrop;
        const float cy = my - m.h / 2 - c.h / 2 + o.buttonRaise;
        const float titleBottom = ty + t.h / 2 - t.bottom;
        const float markTop = my + o.markScale * (m.h / 2 - m.top);
        const float markBottom = my + o.markScale * (m.h / 2 - m.bottom);
        const float buttonTop = cy + c.h / 2 - c.top;
        EXPECT_GE(titleBottom - markTop, kGap) << "mark runs into the title";
        EXPECT_GE(markBottom - buttonTop, kGap) << "mark runs into the close button";
        const float markCentreX =
            kScreenW / 2 - o.markShift + o.markScale * ((m.left + m.right) / 2.0f - m.w / 2);
        EXPECT_NEAR(markCentreX, kScreenW / 2, 6) << "mark is off the title's centre line";
    }
}

// A list row's number label (size 30, about 45 units tall) starts 15 units in from the row's
// top-left corner; the widest, "QUESTION.NN", is about 215 units wide. No outline or colour
// edge of the row may run through that space.
TEST_F(ArtComposition, RowNumberLabelSpaceIsPlainPaper) {
    constexpr int kLeft = 15, kTop = 15, kRight = 15 + 215, kBottom = 15 + 45;
    for (const char* path : {"image/stage/stage_open.png", "image/stage/stage_close.png"}) {
        SCOPED_TRACE(path);
        auto pixels = content::loadPixels(assetsDir() / path);
        ASSERT_TRUE(pixels);
        ASSERT_GE(pixels->w, kRight);
        ASSERT_GE(pixels->h, kBottom);
        EXPECT_EQ(unevenPixels(*pixels, kLeft, kTop, kRight, kBottom), 0)
            << "an edge of the row runs under the number label";
        EXPECT_GT(pixels->at(kLeft, kTop)[3], 250) << "the number label sits on transparent space";
    }
}

// The explanation popup hangs each answer close-up, centred, from 300 units above its panel's
// bottom edge; the close-up with a margin all round must lie on the panel's plain inside, so the
// frame and its dotted lining stay visible around it.
TEST_F(ArtComposition, AnswerCloseUpsLeaveTheExplanationPanelsFrameVisible) {
    constexpr int kTopAbovePanelBottom = 300, kMargin = 12;
    auto panel = content::loadPixels(assetsDir() / "image/play/popup_big_bg.png");
    ASSERT_TRUE(panel);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assetsDir() / "image/answer")) {
        SCOPED_TRACE(entry.path().filename().string());
        auto size = content::imageSize(entry.path());
        ASSERT_TRUE(size);
        ASSERT_LE(size->w + 2 * kMargin, panel->w);
        ASSERT_LE(size->h + kMargin, kTopAbovePanelBottom);
        const int left = (panel->w - size->w) / 2, top = panel->h - kTopAbovePanelBottom;
        EXPECT_EQ(unevenPixels(*panel, left - kMargin, top - kMargin, left + size->w + kMargin,
                               top + size->h + kMargin),
                  0)
            << "the close-up covers or touches the panel's frame";
        ++checked;
    }
    EXPECT_EQ(checked, 60) << "one close-up per question";
}

// The ad kit writes over the 600 x 400 house-ad picture in black at size 48: the advertising
// label from the top-left corner, the short text upwards from the bottom-left corner. The short
// text must stay on one line, and the picture must be plain where the two texts go.
TEST_F(ArtComposition, HouseAdTextsLandOnPlainBands) {
    constexpr int kFontSize = 48, kLineHeight = 70;
    picojson::value ad;
    auto json = content::readFile(assetsDir() / "image/housead/housead.json").value_or("");
    ASSERT_TRUE(picojson::parse(ad, json).empty());
    ASSERT_TRUE(ad.is<picojson::object>() && ad.get("text").is<std::string>() &&
                ad.get("label").is<std::string>());
    auto pixels = content::loadPixels(assetsDir() / ad.get("image").get<std::string>());
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->w, 600);
    ASSERT_EQ(pixels->h, 400);

    TTF_Font* font =
        TTF_OpenFont((assetsDir() / "fonts/logotypejp_mp_b_1.1.ttf").string().c_str(), kFontSize);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int textW = 0, labelW = 0, unused = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, ad.get("text").get<std::string>().c_str(), &textW, &unused), 0);
    ASSERT_EQ(TTF_SizeUTF8(font, ad.get("label").get<std::string>().c_str(), &labelW, &unused), 0);
    TTF_CloseFont(font);

    EXPECT_LE(textW, pixels->w) << "the short text wraps onto a second line";
    EXPECT_EQ(unevenPixels(*pixels, 0, pixels->h - kLineHeight, std::min(textW + 10, pixels->w),
                           pixels->h),
              0)
        << "the picture draws under the short text";
    EXPECT_EQ(unevenPixels(*pixels, 0, 0, std::min(labelW + 10, pixels->w), kLineHeight), 0)
        << "the picture draws under the advertising label";
}

} // namespace
