// Where an image is opaque, row by row: a rectangle is covered only when each of its rows lies
// in one run of opaque pixels, and runs shorter than the kept minimum count for nothing.
#include "engine/render/OpaqueSpans.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

using engine::OpaqueSpans;

/// 40 × 6 pixels, opaque but for one pixel at alpha 254 at (20, 3), and on row 5 opaque only
/// on x 0 to 9 (a run too short to keep).
SDL_Surface* scratchedImage() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 6, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0xFF336699);
    auto* rows = static_cast<Uint32*>(s->pixels);
    const int pitch = s->pitch / 4;
    rows[3 * pitch + 20] = 0xFE336699;
    for (int x = 10; x < 40; ++x)
        rows[5 * pitch + x] = 0x00000000;
    return s;
}

TEST(OpaqueSpansTest, ARectangleIsCoveredWhenEachOfItsRowsLiesInOneOpaqueRun) {
    SDL_Surface* image = scratchedImage();
    ASSERT_NE(image, nullptr);
    const OpaqueSpans spans = OpaqueSpans::of(image);
    SDL_FreeSurface(image);
    ASSERT_FALSE(spans.empty());
    struct Case {
        const char* name;
        SDL_Rect r;
        bool covered;
    };
    const Case cases[] = {
        {"the whole of the first rows", {0, 0, 40, 3}, true},
        {"left of the scratch, its row among others", {0, 1, 20, 4}, true},
        {"right of the scratch", {21, 3, 19, 1}, true},
        {"over the scratch", {18, 2, 4, 2}, false},
        {"the short run of the last row", {0, 5, 4, 1}, false},
        {"past the right edge", {30, 0, 11, 1}, false},
        {"past the bottom", {0, 4, 4, 3}, false},
        {"from left of the image", {-1, 0, 4, 1}, false},
        {"empty", {0, 0, 0, 2}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spans.covers(c.r.x, c.r.y, c.r.w, c.r.h), c.covered) << c.name;
}

TEST(OpaqueSpansTest, AnImageWithoutALongEnoughOpaqueRunHasNone) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xFF000000);
    // Every row broken into runs one pixel shorter than the minimum.
    for (int y = 0; y < 4; ++y)
        for (int x = OpaqueSpans::kMinRun - 1; x < 64; x += OpaqueSpans::kMinRun)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = 0x80000000;
    EXPECT_TRUE(OpaqueSpans::of(s).empty());
    SDL_FreeSurface(s);
}

} // namespace
