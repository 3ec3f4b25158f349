// TextureCache: one texture per file, found again by the name it was asked for, and the name
// resolved afresh once the asset root or the search paths change; images preloaded on the
// worker thread come out the same as images decoded when asked for; an image let go of stays
// with its holders.
#include "RenderTestSupport.h"

#include "engine/platform/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageSize.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <vector>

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

// A name whose texture was found before gives what the name gives now, whatever happened to
// the cache's names since: a search path that changes it, the image removed and read again,
// the cache cleared.
TEST_F(TextureCacheTest, ANamedImageGivesWhatItsNameGivesNow) {
    writeImage("a.png", 4, 4, kRed);
    writeImage("hd/a.png", 8, 8, kGreen);
    TextureCache& cache = TextureCache::getInstance();
    engine::Files& files = engine::Files::getInstance();
    engine::NamedImage named{"a.png"};
    // Sprites keep each texture shown alive, so that no later texture takes a freed one's place.
    std::vector<engine::RefPtr<engine::Sprite>> holders;
    struct Case {
        const char* name;
        std::function<void()> change;
        int width; ///< of the texture the name gives then
    };
    const std::vector<Case> cases = {
        {"first look-up", [] {}, 4},
        {"nothing changed", [] {}, 4},
        {"a search path added", [&files] { files.addSearchPath("hd"); }, 8},
        {"the search paths cleared", [&files] { files.clearSearchPaths(); }, 4},
        {"removed and written again",
         [&, this] {
             cache.remove("a.png");
             writeImage("a.png", 6, 6, kBlue);
         },
         6},
        {"the cache cleared",
         [&, this] {
             cache.clear();
             writeImage("a.png", 2, 2, kBlue);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        engine::Texture* texture = cache.get(named);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture, cache.get(named.name));
        EXPECT_EQ(texture->getWidth(), c.width);
        engine::Sprite* holder = engine::Sprite::create();
        ASSERT_NE(holder, nullptr);
        EXPECT_TRUE(holder->setImage(named));
        EXPECT_EQ(holder->getTexture(), texture);
        EXPECT_EQ(holder->getImagePath(), "a.png");
        holders.emplace_back(holder);
    }
}

/// Decode counts since the object was made.
struct DecodesSince {
    TextureCache::DecodeCounts start = TextureCache::getInstance().getDecodeCounts();
    std::size_t ahead() const {
        return TextureCache::getInstance().getDecodeCounts().ahead - start.ahead;
    }
    std::size_t onDemand() const {
        return TextureCache::getInstance().getDecodeCounts().onDemand - start.onDemand;
    }
};

// From 1.5 frame pixels per design unit up, an image comes from the doubled set (2x/ in the
// folder it lies in) where that holds it: twice the pixels, the same size in design units, so
// a sprite lays out and draws where it did. Below that, and for an image without a doubled
// copy, the image itself.
class DoubledSetTest : public RenderTest {
protected:
    DoubledSetTest() { frameSize = {400, 400}; } // design 200 x 200: two pixels a unit
};

TEST_F(DoubledSetTest, DenseFramesLoadTheDoubledCopyAtTheSameSizeInDesignUnits) {
    writeImage("a.png", 10, 8, kRed);
    writeImage("2x/a.png", 20, 16, kGreen);
    writeImage("b.png", 10, 8, kBlue);    // no doubled copy
    writeImage("sub/d.png", 10, 8, kRed); // found through a search path
    writeImage("2x/sub/d.png", 20, 16, kGreen);
    engine::Files::getInstance().addSearchPath("sub");
    TextureCache& cache = TextureCache::getInstance();
    engine::View& view = engine::Director::getInstance()->getView();
    engine::NamedImage named{"a.png"};
    std::vector<engine::RefPtr<engine::Sprite>> holders; // keep each texture alive
    const struct {
        float frame;
        int pixels; ///< width of a.png's texture
    } cases[] = {{200, 10}, {290, 10}, {300, 20}, {400, 20}, {200, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        view.setFrameSize({c.frame, c.frame});
        engine::Texture* a = cache.get("a.png");
        ASSERT_NE(a, nullptr);
        holders.emplace_back(engine::Sprite::create("a.png"));
        EXPECT_EQ(a->getWidth(), c.pixels);
        EXPECT_EQ(a->getSize(), Size(10, 8));
        EXPECT_EQ(cache.get(named), a) << "a named image follows the set";
        engine::Texture* b = cache.get("b.png");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getWidth(), 10) << "no doubled copy: the image itself";
        EXPECT_EQ(b->getSize(), Size(10, 8));
        engine::Texture* d = cache.get("d.png");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getWidth(), c.pixels) << "2x/ holds it by its path in the asset root";
    }

    // Always drawn at half its size, at two frame pixels a unit: the doubled copy is kept
    // reduced to the frame pixels it covers, one per pixel of the image itself.
    view.setFrameSize(frameSize);
    writeImage("c.png", 10, 8, kRed);
    writeImage("2x/c.png", 20, 16, kGreen);
    cache.setDrawnScale("c.png", 0.5f);
    engine::Texture* reduced = cache.get("c.png");
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->getWidth(), 10);
    EXPECT_EQ(reduced->getSize(), Size(10, 8));
    cache.setDrawnScale("c.png", 1);

    engine::Sprite* sprite = engine::Sprite::create("a.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 8));
    sprite->setPosition(100, 100); // frame pixels 190..210 across, 192..208 down
    scene_->addChild(sprite);
    frame();
    const auto at = [this](int x, int y) { return renderer_->readPixel(x, y); };
    EXPECT_TRUE(near(at(191, 200), kGreen)) << describe(at(191, 200));
    EXPECT_TRUE(near(at(208, 193), kGreen)) << describe(at(208, 193));
    EXPECT_TRUE(near(at(189, 200), kBlack)) << describe(at(189, 200));
    EXPECT_TRUE(near(at(200, 191), kBlack)) << describe(at(200, 191));
}

TEST_F(TextureCacheTest, PreloadedImagesAreDecodedAheadAndDrawAsAnyOther) {
    writeImage("red.png", 4, 4, kRed);
    writeImage("green.png", 20, 10, kGreen);
    writeImage("late.png", 2, 2, kBlue);
    TextureCache& cache = TextureCache::getInstance();
    ASSERT_NE(cache.get("late.png"), nullptr);
    const DecodesSince decodes;
    engine::LogCapture log;
    cache.preload({"red.png", "green.png", "nowhere.png", "late.png", "red.png"});
    cache.finishPreloading();
    EXPECT_TRUE(log.lines().empty()) << "a missing preload is reported when it is asked for";

    engine::Sprite* green = engine::Sprite::create("green.png");
    ASSERT_NE(green, nullptr);
    green->setPosition(100, 100);
    scene_->addChild(green);
    frame();
    expectPixel(Vec2(100, 100), kGreen);
    EXPECT_EQ(green->getContentSize().width, 20);
    ASSERT_NE(cache.get("red.png"), nullptr);
    EXPECT_EQ(cache.get("red.png")->getWidth(), 4);
    EXPECT_EQ(decodes.ahead(), 2u) << "red and green, each once; late was loaded already";
    EXPECT_EQ(decodes.onDemand(), 0u);

    EXPECT_EQ(cache.get("nowhere.png"), nullptr);
    EXPECT_TRUE(log.contains("image not found: nowhere.png"));
    writeImage("other.png", 3, 3, kRed);
    ASSERT_NE(cache.get("other.png"), nullptr);
    EXPECT_EQ(decodes.onDemand(), 1u) << "an image never preloaded is decoded when asked for";
}

// An unloaded image keeps its texture and size for its sprite; drawn again it takes its pixels
// from a preload when one was made, else decodes them then; a texture that is no file's (a
// text kept with its pixels) is not unloaded.
TEST_F(TextureCacheTest, AnUnloadedImageComesBackFromItsPreloadOrItsFile) {
    writeImage("title.png", 20, 10, kGreen);
    TextureCache& cache = TextureCache::getInstance();
    engine::Sprite* title = engine::Sprite::create("title.png");
    ASSERT_NE(title, nullptr);
    title->setPosition(100, 100);
    scene_->addChild(title);
    frame();
    engine::Texture* texture = title->getTexture();
    ASSERT_NE(texture->getSdlTexture(), nullptr);

    struct Case {
        bool preloaded;
        std::size_t ahead, onDemand;
    };
    for (const Case& c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
        SCOPED_TRACE(c.preloaded ? "preloaded" : "not preloaded");
        const DecodesSince decodes;
        cache.unload({"title.png", "never-loaded.png"});
        EXPECT_TRUE(texture->isUnloaded());
        EXPECT_EQ(title->getContentSize().width, 20) << "the sprite keeps its size";
        EXPECT_EQ(cache.get("title.png"), texture) << "and the cache its texture";
        if (c.preloaded) {
            cache.preload({"title.png"});
            EXPECT_EQ(cache.pendingPreloads(), 1u) << "an unloaded image is queued again";
            cache.finishPreloading();
        }
        title->setVisible(false);
        frame();
        title->setVisible(true);
        frame();
        EXPECT_NE(texture->getSdlTexture(), nullptr);
        expectPixel(Vec2(100, 100), kGreen);
        EXPECT_EQ(decodes.ahead(), c.ahead);
        EXPECT_EQ(decodes.onDemand(), c.onDemand);
        EXPECT_EQ(cache.pendingPreloads(), 0u);
    }
    cache.preload({"title.png"});
    EXPECT_EQ(cache.pendingPreloads(), 0u) << "a loaded image is not queued";

    SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    engine::Texture* own = engine::Texture::createAdopting(kept, "own");
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->unload());
    EXPECT_FALSE(own->isUnloaded());
    own->release();
}

TEST_F(TextureCacheTest, AnUnreadablePreloadIsLoggedOnceWhenAskedFor) {
    writeFile("broken.png", "not an image at all");
    TextureCache& cache = TextureCache::getInstance();
    engine::LogCapture log;
    cache.preload({"broken.png"});
    cache.finishPreloading();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(cache.get("broken.png"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("cannot read image " + assets_.path() + "/broken.png"));
}

// An image larger than the game draws is refused like an unreadable one, named in the log; one
// whose header declares it so is refused before a byte of its pixels is decoded.
TEST_F(TextureCacheTest, ImagesLargerThanTheSideLimitAreRefusedAndNamed) {
    ASSERT_EQ(engine::maxImageSide(), engine::kMaxImageSide)
        << "the software renderer has no limit";
    writeImage("edge.png", engine::kMaxImageSide, 1, kRed);
    writeImage("wide.png", engine::kMaxImageSide + 1, 1, kRed);
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, engine::kMaxImageSide + 1, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(IMG_SaveJPG(s, (assets_.path() + "/tall.jpg").c_str(), 90), 0);
        // A format whose header is not read: refused once decoded.
        EXPECT_EQ(SDL_SaveBMP(s, (assets_.path() + "/tall.bmp").c_str()), 0);
        SDL_FreeSurface(s);
    }
    // A small PNG whose header says 30000 x 30000 (3.6 GB of pixels); its checksum no longer
    // matches, so only a refusal from the header names its size.
    writeImage("huge.png", 2, 2, kRed);
    std::ifstream in(assets_.path() + "/huge.png", std::ios::binary);
    std::string huge((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i : {16, 20}) {
        huge[i] = 0, huge[i + 1] = 0, huge[i + 2] = char(30000 >> 8),
        huge[i + 3] = char(30000 & 0xFF);
    }
    writeFile("huge.png", huge);

    TextureCache& cache = TextureCache::getInstance();
    engine::LogCapture log;
    EXPECT_NE(cache.get("edge.png"), nullptr);
    EXPECT_TRUE(log.lines().empty());
    cache.preload({"huge.png"});
    cache.finishPreloading();
    const struct {
        const char* name;
        const char* size;
    } refused[] = {{"wide.png", "8193 x 1"},
                   {"tall.jpg", "1 x 8193"},
                   {"tall.bmp", "1 x 8193"},
                   {"huge.png", "30000 x 30000"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(cache.get(r.name), nullptr);
        EXPECT_TRUE(log.contains("image too large: " + assets_.path() + "/" + r.name + " (" +
                                 r.size + " pixels; at most 8192 on a side)"));
    }
    EXPECT_EQ(log.lines().size(), 4u);
}

// Screens ask for images while the worker is still decoding them, in any order, or the cache
// is cleared under it: every image still comes out right, decoded exactly once.
TEST_F(TextureCacheTest, ImagesAskedForWhilePreloadingComeOutRight) {
    constexpr int kCount = 40;
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i)
        names.push_back(writeImage("many/" + std::to_string(i) + ".png", i + 1, 3, kBlue));
    enum class Order { Same, Reverse, ClearFirst };
    for (Order order : {Order::Same, Order::Reverse, Order::ClearFirst}) {
        SCOPED_TRACE(int(order));
        TextureCache& cache = TextureCache::getInstance();
        cache.clear();
        const DecodesSince decodes;
        cache.preload(names);
        if (order == Order::ClearFirst) cache.clear();
        for (int k = 0; k < kCount; ++k) {
            const int i = order == Order::Reverse ? kCount - 1 - k : k;
            engine::Texture* texture = cache.get(names[i]);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getWidth(), i + 1);
        }
        EXPECT_EQ(decodes.ahead() + decodes.onDemand(), std::size_t(kCount));
        if (order == Order::ClearFirst) {
            EXPECT_EQ(decodes.ahead(), 0u);
        }
    }
}

TEST_F(TextureCacheTest, ARemovedImageStaysWithItsHoldersAndLoadsAfreshNextTime) {
    writeImage("stage.png", 4, 4, kRed);
    writeImage("other.png", 2, 2, kBlue);
    TextureCache& cache = TextureCache::getInstance();
    engine::Sprite* shown = engine::Sprite::create("stage.png");
    ASSERT_NE(shown, nullptr);
    shown->retain();
    engine::Texture* first = shown->getTexture();
    ASSERT_EQ(cache.get("./stage.png"), first);
    ASSERT_NE(cache.get("other.png"), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 2u); // the cache and the sprite

    cache.remove("stage.png");
    cache.remove("never-loaded.png");
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the sprite still holds it";
    EXPECT_EQ(shown->getTexture()->getWidth(), 4);
    // Both names it was found by are forgotten: the file is read again.
    writeImage("stage.png", 8, 8, kGreen);
    engine::Texture* again = cache.get("./stage.png");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->getWidth(), 8);
    EXPECT_EQ(cache.get("stage.png"), again);
    shown->release();
}

// Preloads for a screen that does not come are dropped: loaded textures and other preloads
// stay, the dropped images are decoded again when asked for.
TEST_F(TextureCacheTest, DroppedPreloadsGoAndTheRestStay) {
    writeImage("shown.png", 2, 2, kRed);
    writeImage("next1.png", 3, 3, kGreen);
    writeImage("next2.png", 4, 4, kBlue);
    TextureCache& cache = TextureCache::getInstance();
    engine::Texture* shown = cache.get("shown.png");
    ASSERT_NE(shown, nullptr);
    writeImage("other.png", 5, 5, kRed);
    cache.preload({"next1.png", "next2.png", "other.png"});
    cache.dropPreloads({"next1.png", "next2.png", "shown.png", "nowhere.png"});
    cache.finishPreloading();
    EXPECT_EQ(cache.pendingPreloads(), 1u) << "only other.png";
    EXPECT_EQ(cache.get("shown.png"), shown);
    const DecodesSince decodes;
    ASSERT_NE(cache.get("next2.png"), nullptr);
    EXPECT_EQ(cache.get("next2.png")->getWidth(), 4);
    ASSERT_NE(cache.get("other.png"), nullptr);
    EXPECT_EQ(decodes.onDemand(), 1u);
    EXPECT_EQ(decodes.ahead(), 1u);
    EXPECT_EQ(cache.pendingPreloads(), 0u);
}

} // namespace
} // namespace render_test

namespace render_test {
namespace {

// A platform without threads: nothing is queued, every image is decoded by whoever asks.
TEST_F(TextureCacheTest, ADecoderWithoutAWorkerLeavesEveryImageToTheOneWhoAsks) {
    const std::string path = assets_.path() + "/" + writeImage("red.png", 4, 4, kRed);
    engine::ImageDecoder decoder(false);
    decoder.enqueue(path);
    EXPECT_EQ(decoder.size(), 0u);
    engine::KeptPixels kept;
    std::string error;
    EXPECT_EQ(decoder.take(path, 1, kept, error), engine::ImageDecoder::Outcome::NotQueued);
    EXPECT_EQ(kept.pixels, nullptr);
}

} // namespace
} // namespace render_test
