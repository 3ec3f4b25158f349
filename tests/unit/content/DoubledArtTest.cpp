// The doubled set of the art, assets/2x/<path>: every image the game draws again at twice its
// pixel size (tools/make-assets renders both from the same sources), and on a phone's dense
// frame the engine draws from it, at the images' own sizes in design units.
#include "ContentFiles.h"

#include "engine/core/Director.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;
using content::assetsDir;

// The comparison is case-sensitive, so a file ending in ".PNG" would not count as an image.
bool isImage(const fs::path& path) {
    return path.extension() == ".png" || path.extension() == ".jpg";
}

// Checks both directions: first from each original to its copy, then from each file under 2x back
// to an original.
TEST(DoubledArt, EveryImageHasItsCopyAtTwiceItsPixelsAndNothingElseIsThere) {
    // Not drawn by the game (the desktop icon), or never visible (used for its size alone).
    const std::set<std::string> single = {"icon/velvane.png", "image/play/alpha_bg.png"};
    const fs::path doubled = assetsDir() / "2x";
    std::size_t images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assetsDir())) {
        const fs::path rel = entry.path().lexically_relative(assetsDir());
        // The walk also descends into assets/2x, whose files are told by the first part of their
        // relative path. Without this skip, 2x/image/a.png would be expected to have a copy at
        // 2x/2x/image/a.png.
        if (!entry.is_regular_file() || !isImage(rel) || *rel.begin() == "2x") continue;
        ++images;
        if (single.count(rel.generic_string())) {
            EXPECT_FALSE(fs::exists(doubled / rel)) << rel;
            continue;
        }
        const auto one = content::imageSize(entry.path());
        const auto two = content::imageSize(doubled / rel);
        // These two stop the test, because the sizes are dereferenced below.
        ASSERT_TRUE(one) << rel;
        ASSERT_TRUE(two) << "2x/" << rel.generic_string() << " is missing or does not decode";
        EXPECT_EQ(two->w, 2 * one->w) << rel;
        EXPECT_EQ(two->h, 2 * one->h) << rel;
    }
    // Keeps the test from passing on a walk that found almost nothing; the images in `single`
    // count too.
    EXPECT_GT(images, 150u);
    // Takes files of every type, so a stray non-image under 2x fails as well unless assets holds
    // the same path.
    for (const auto& entry : fs::recursive_directory_iterator(doubled)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = entry.path().lexically_relative(doubled);
        EXPECT_TRUE(fs::is_regular_file(assetsDir() / rel)) << "2x/" << rel << " doubles nothing";
    }
}

TEST(DoubledArt, APhonesDenseFrameDrawsTheDoubledArtAtTheSameSizes) {
    engine::Files& files = engine::Files::getInstance();
    const std::string savedRoot = files.getAssetRoot();
    files.setAssetRoot(assetsDir().string());
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Director::destroyInstance();
    engine::View& view = engine::Director::getInstance()->getView();
    view.setDesignResolutionSize({640, 1136});
    // Width and height ratios to the design size: 1 and 1, 0.56 and 0.56, 1.83 and 2.23, 2.4 and
    // 1.80.
    const struct {
        engine::Size frame;
        bool doubled;
    } cases[] = {
        {{640, 1136}, false}, {{360, 640}, false}, {{1170, 2532}, true}, {{1536, 2048}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width);
        view.setFrameSize(c.frame);
        // The cache is not cleared between cases, so a texture loaded for one frame must not be
        // returned for a frame that needs the other set.
        for (const char* name : {"image/top/btn_start.png", "image/play/bg.jpg"}) {
            const engine::Texture* texture = cache.get(name);
            ASSERT_NE(texture, nullptr) << name;
            const auto own = content::imageSize(assetsDir() / name);
            ASSERT_TRUE(own);
            // For bg.jpg, 640 x 1136, the size stays 640 x 1136 in every case, while the pixel
            // width goes from 640 to 1280 on the dense frames.
            EXPECT_EQ(texture->getSize(), engine::Size(float(own->w), float(own->h))) << name;
            EXPECT_EQ(texture->getWidth(), (c.doubled ? 2 : 1) * own->w) << name;
            EXPECT_EQ(texture->getPath().find("/2x/") != std::string::npos, c.doubled) << name;
        }
    }
    // The singletons outlive this test, so its textures, view and asset root are undone here;
    // `view` dangles once the director is destroyed.
    cache.clear();
    engine::Director::destroyInstance();
    files.setAssetRoot(savedRoot);
}

} // namespace
