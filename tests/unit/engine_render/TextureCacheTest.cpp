// TextureCache: one texture per file, found again by the name it was asked for, and the name
// resolved afresh once the asset root or the search paths change.
#include "RenderTestSupport.h"

namespace render_test {
namespace {

using engine::TextureCache;

class TextureCacheTest : public RenderTest {};

TEST_F(TextureCacheTest, NamesResolveAgainWhenTheSearchPathsChange) {
    writeImage("a.png", 4, 4, kRed);
    writeImage("hd/a.png", 8, 8, kGreen);
    TextureCache& cache = TextureCache::getInstance();
    engine::Texture* plain = cache.get("a.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(cache.get("a.png"), plain);
    EXPECT_EQ(cache.get("./a.png"), plain) << "another name of the same file";
    EXPECT_EQ(cache.size(), 1u);

    engine::Files::getInstance().addSearchPath("hd");
    engine::Texture* hd = cache.get("a.png");
    ASSERT_NE(hd, nullptr);
    EXPECT_NE(hd, plain);
    EXPECT_EQ(hd->getWidth(), 8);

    engine::Files::getInstance().clearSearchPaths();
    EXPECT_EQ(cache.get("a.png"), plain);
    EXPECT_EQ(cache.get("missing.png"), nullptr);
    writeImage("missing.png", 2, 2, kBlue);
    EXPECT_NE(cache.get("missing.png"), nullptr) << "a miss is not remembered";
}

} // namespace
} // namespace render_test
