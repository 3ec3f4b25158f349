// The shared cache of label textures: hits, least-recently-used eviction within its budget.
#include "engine/render/TextTextureCache.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

namespace {

using engine::TextTextureCache;
using engine::Texture;

/// A texture of side × side pixels, owned by the caller.
Texture* square(int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    Texture* t = Texture::createFromSurface(s, "square");
    SDL_FreeSurface(s);
    return t;
}

TEST(TextTextureCacheTest, KeepsTheMostRecentlyUsedWithinItsBudget) {
    TextTextureCache cache;
    // 256² pixels count 256 KiB: as many as fit into the budget.
    constexpr int kSide = 256;
    constexpr std::size_t kFit = TextTextureCache::kBudgetBytes / (kSide * kSide * 4u);
    static_assert(kFit >= 2);
    for (std::size_t i = 0; i < kFit; ++i) {
        Texture* t = square(kSide);
        ASSERT_NE(t, nullptr);
        cache.put("k" + std::to_string(i), t);
        t->release(); // the cache holds its own reference
    }
    EXPECT_EQ(cache.size(), kFit);
    ASSERT_NE(cache.find("k0"), nullptr); // k0 is now the most recently used
    Texture* extra = square(kSide);
    cache.put("extra", extra);
    extra->release();
    EXPECT_EQ(cache.size(), kFit);
    EXPECT_NE(cache.find("k0"), nullptr);
    EXPECT_EQ(cache.find("k1"), nullptr); // the least recently used went
    EXPECT_NE(cache.find("extra"), nullptr);

    // One texture larger than the whole budget still stays, alone.
    Texture* huge = square(2600);
    cache.put("huge", huge);
    huge->release();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("huge")->getWidth(), 2600);
}

TEST(TextTextureCacheTest, PuttingAKeyAgainReplacesItsTexture) {
    TextTextureCache cache;
    Texture* a = square(4);
    Texture* b = square(8);
    cache.put("same", a);
    cache.put("same", b);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("same"), b);
    EXPECT_EQ(a->getReferenceCount(), 1u); // the cache let go of the old one
    a->release();
    b->release();
}

} // namespace
