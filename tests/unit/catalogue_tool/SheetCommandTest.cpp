// velvane-catalogue sheet: the contact sheet drawn headless, looked at pixel by pixel.
#include "CatalogueFixture.h"

#include <cmath>
#include <cstring>

namespace catalogue_test {
namespace {

/// Where pixels of one colour lie on the sheet, in frame pixels.
struct Spot {
    int count = 0;
    double x = 0, y = 0; ///< centroid
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Spot find(SDL_Surface* s, int x0, int x1, Rgba colour) {
    Spot spot;
    for (int y = 0; y < s->h; ++y) {
        for (int x = x0; x < std::min(x1, s->w); ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
            if (r != colour.r || g != colour.g || b != colour.b) continue;
            ++spot.count;
            spot.x += x;
            spot.y += y;
            spot.left = std::min(spot.left, x), spot.right = std::max(spot.right, x);
            spot.top = std::min(spot.top, y), spot.bottom = std::max(spot.bottom, y);
        }
    }
    if (spot.count > 0) spot.x /= spot.count, spot.y /= spot.count;
    return spot;
}

constexpr Rgba kRectEdge{80, 255, 120, 255};
constexpr Rgba kMissEdge{255, 220, 0, 255};

class SheetCommand : public CatalogueFixture {};

TEST_F(SheetCommand, DrawsEachIllustrationWithItsRectangleAndBothMarkers) {
    const std::string file = writeCatalogue(goodCatalogue().serialize());
    const std::string png = (root_ / "sheet.png").string();
    const Run result = run({"sheet", "--assets", assets_.string(), file, png});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out,
              file + ": 1 stage, 2 questions, 0 problems; sheet written to " + png + "\n");

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(sheet, nullptr);
    // Two half-size illustrations of 320 side by side, 16 around and between them.
    EXPECT_EQ(sheet->w, 16 + 320 + 16 + 320 + 16);

    // First cell, at half size: the illustration is 320 × 400; the rectangle 100 × 80 around
    // (200, 300 from the top) is 50 × 40 around (100, 150); the marker 56 has 12 units of room
    // above and below, 22 beside, so the square judged around the nearest miss (28 on the
    // sheet) sits 12.25 units (6.1 pixels) straight above or below the centre.
    const int x0 = 16, x1 = 16 + 320;
    const Spot illust = find(sheet, x0, x1, kIllustColour);
    ASSERT_GT(illust.count, 320 * 400 * 9 / 10);
    EXPECT_EQ(illust.right - illust.left + 1, 320);
    EXPECT_EQ(illust.bottom - illust.top + 1, 400);
    const double cx = illust.left + 100, cy = illust.top + 150;

    const Spot edge = find(sheet, x0, x1, kRectEdge);
    EXPECT_NEAR(edge.left, cx - 25, 1);
    EXPECT_NEAR(edge.right + 1, cx + 25, 1);
    EXPECT_NEAR(edge.top, cy - 20, 1);
    EXPECT_NEAR(edge.bottom + 1, cy + 20, 1);

    const Spot judged = find(sheet, x0, x1, kMissEdge);
    EXPECT_NEAR((judged.left + judged.right + 1) / 2.0, cx, 1);
    EXPECT_NEAR(std::abs((judged.top + judged.bottom + 1) / 2.0 - cy), 6.1, 1);
    EXPECT_NEAR(judged.right + 1 - judged.left, 28, 1);

    // The centre marker shows where the miss does not cover it.
    const Spot centre = find(sheet, x0, x1, kMarkerColour);
    EXPECT_GT(centre.count, 100);
    EXPECT_NEAR(centre.x, cx, 1);

    // The second cell has its own illustration and rectangle.
    EXPECT_GT(find(sheet, x1 + 16, sheet->w, kIllustColour).count, 320 * 400 * 9 / 10);
    EXPECT_GT(find(sheet, x1 + 16, sheet->w, kRectEdge).count, 4 * 45);
    SDL_FreeSurface(sheet);
}

TEST_F(SheetCommand, ProblemsAreDrawnAndARefusedCatalogueDrawsNothing) {
    // A missing illustration, and a rectangle of the largest values the game takes (outside
    // the illustration, and no marker in it is ever judged correct).
    picojson::value catalogue = goodCatalogue();
    stage(catalogue)["illust"] = picojson::value("none.png");
    question(catalogue, 1)["answer_x"] = picojson::value(-3e38);
    question(catalogue, 1)["answer_y"] = picojson::value(3e38);
    question(catalogue, 1)["answer_w"] = picojson::value(3e38);
    const std::string png = (root_ / "sheet.png").string();
    const std::string file = writeCatalogue(catalogue.serialize());
    const Run drawn = run({"sheet", "--assets", assets_.string(), file, png});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    EXPECT_EQ(drawn.out,
              file + ": 1 stage, 2 questions, 3 problems; sheet written to " + png + "\n");
    SDL_Surface* sheet = IMG_Load(png.c_str());
    ASSERT_NE(sheet, nullptr);
    SDL_FreeSurface(sheet);

    const std::string refused = writeCatalogue("[1]", "refused.json");
    const std::string other = (root_ / "other.png").string();
    const Run nothing = run({"sheet", "--assets", assets_.string(), refused, other});
    EXPECT_EQ(nothing.code, 1);
    EXPECT_EQ(nothing.out, refused + ": the game refuses it: stage #1 is not an object\n");
    EXPECT_FALSE(fs::exists(other));

    const Run unwritable = run({"sheet", "--assets", assets_.string(), file,
                                (root_ / "no/such/folder/sheet.png").string()});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

} // namespace
} // namespace catalogue_test
