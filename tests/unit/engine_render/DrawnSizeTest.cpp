// Textures no larger than they are drawn: an image declared as always drawn scaled down is kept
// at its drawn size and gives the frame the pixels SDL's scaled copy of the whole image gives,
// while its sprite keeps the image's size; a fully transparent image of one value is kept as one
// pixel; kept textures come back the same after a device reset.
#include "RenderTestSupport.h"

#include "engine/core/Redraw.h"
#include "engine/render/Sprite.h"

#include <cmath>

namespace render_test {
namespace {

using engine::Sprite;
using engine::TextureCache;

/// A different opaque colour at every pixel, so that any other sampling shows.
Color4B patternAt(int x, int y) {
    return Color4B{Uint8(x * 7 + y), Uint8(y * 5 + x * 3), Uint8(x ^ y), 255};
}

/// Every frame pixel of the design rectangle (x, y, w, h), row by row.
std::vector<Color4B> framePixels(engine::Renderer& renderer, int x, int y, int w, int h) {
    std::vector<Color4B> pixels;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            pixels.push_back(renderer.readPixel(column, row));
    return pixels;
}

bool samePixels(const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}

class DrawnSizeTest : public RenderTest {
protected:
    /// Draws `name` alone at `scale`, its bottom-left corner at (20, 20), and returns the
    /// frame pixels around it.
    std::vector<Color4B> drawAlone(Sprite* sprite, float scale) {
        scene_->removeAllChildren();
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setScale(scale);
        sprite->setPosition(20, 20);
        scene_->addChild(sprite);
        frame();
        return framePixels(*renderer_, 10, 10, 180, 180);
    }
};

TEST_F(DrawnSizeTest, AnImageDrawnScaledIsKeptAtItsDrawnSizeAndDrawsAsTheWholeImage) {
    struct Case {
        float scale;
        int width, height; ///< 150 × 110 kept at scale × size, cut to whole pixels
        bool preloaded;
    };
    const Case cases[] = {{0.45f, 67, 49, false},
                          {0.4f, 60, 44, true},
                          {0.6f, 90, 66, true},
                          {0.97f, 145, 106, false}};
    TextureCache& cache = TextureCache::getInstance();
    writeImage("whole.png", 150, 110, patternAt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const std::string name = "kept" + std::to_string(c.width) + ".png";
        writeImage(name, 150, 110, patternAt);
        cache.setDrawnScale(name, c.scale);
        EXPECT_FLOAT_EQ(cache.fitOf(name), c.scale);
        TextureCache::DecodeCounts before = cache.getDecodeCounts();
        if (c.preloaded) {
            cache.preload({name});
            cache.finishPreloading();
        }
        Sprite* kept = Sprite::create(name);
        Sprite* whole = Sprite::create("whole.png");
        ASSERT_TRUE(kept && whole);
        kept->retain(); // each is drawn alone, the other off the scene
        whole->retain();
        EXPECT_EQ(cache.getDecodeCounts().ahead - before.ahead, c.preloaded ? 1u : 0u)
            << "reduced on the worker, not decoded again when asked for";

        ASSERT_NE(kept->getTexture(), nullptr);
        EXPECT_EQ(kept->getTexture()->getWidth(), c.width);
        EXPECT_EQ(kept->getTexture()->getHeight(), c.height);
        EXPECT_EQ(kept->getContentSize(), Size(150, 110)) << "laid out by the image's size";
        EXPECT_EQ(whole->getTexture()->getWidth(), 150);

        const std::vector<Color4B> expected = drawAlone(whole, c.scale);
        const engine::Rect wholeBox = whole->getBoundingBox();
        const std::vector<Color4B> actual = drawAlone(kept, c.scale);
        EXPECT_EQ(kept->getBoundingBox(), wholeBox) << "the same place and touch area";
        EXPECT_TRUE(samePixels(actual, expected)) << "the pixels SDL samples from the whole";
        kept->release();
        whole->release();
    }
    cache.setDrawnScale("kept67.png", 1);
    EXPECT_FLOAT_EQ(cache.fitOf("kept67.png"), 1) << "a scale of 1 forgets the declaration";
}

// A visible colour stays whole (SDL blends and clips a stretched pixel otherwise).
TEST_F(DrawnSizeTest, AnInvisibleImageOfOneValueIsKeptAsOnePixel) {
    struct Case {
        const char* name;
        Color4B colour;
        int keptSide; ///< 1, or the image's 40 when kept whole
    };
    const Case cases[] = {{"invisible.png", {0, 0, 0, 0}, 1},
                          {"opaque.png", {200, 40, 90, 255}, 40},
                          {"translucent.png", {200, 40, 90, 128}, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeImage(c.name, 40, 30, c.colour);
        Sprite* sprite = Sprite::create(c.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture()->getWidth(), c.keptSide);
        EXPECT_EQ(sprite->getTexture()->getHeight(), c.keptSide == 1 ? 1 : 30);
        EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
        scene_->removeAllChildren();
        sprite->setPosition(100, 100); // covers 80..120 × 85..115
        scene_->addChild(sprite);
        frame();
        const Color4B inside = c.colour.a == 0 ? kBlack : c.colour;
        expectPixel(Vec2(81, 86), c.colour.a == 128 ? pixelAt(Vec2(81, 86)) : inside);
        expectPixel(Vec2(119, 114), c.colour.a == 128 ? pixelAt(Vec2(119, 114)) : inside);
        expectPixel(Vec2(78, 100), kBlack);
        expectPixel(Vec2(100, 117), kBlack);
    }
    writeImage("dot.png", 40, 30, [](int x, int) {
        return x == 39 ? Color4B{1, 2, 3, 1} : Color4B{0, 0, 0, 0};
    });
    EXPECT_EQ(TextureCache::getInstance().get("dot.png")->getWidth(), 40)
        << "one faint pixel is something to draw";
}

// After a device reset the pixels are made again from the file, at the size first kept.
TEST_F(DrawnSizeTest, KeptTexturesAreMadeAgainAtTheirSizeAfterADeviceReset) {
    TextureCache& cache = TextureCache::getInstance();
    writeImage("half.png", 150, 110, patternAt);
    writeImage("flat.png", 40, 30, Color4B{0, 0, 0, 0});
    cache.setDrawnScale("half.png", 0.5f);
    Sprite* half = Sprite::create("half.png");
    Sprite* flat = Sprite::create("flat.png");
    ASSERT_TRUE(half && flat);
    half->setAnchorPoint(Vec2(0, 0));
    half->setScale(0.5f);
    half->setPosition(20, 20);
    flat->setPosition(150, 150); // never drawn: nothing to make again
    scene_->addChild(half);
    scene_->addChild(flat);
    frame();
    const std::vector<Color4B> before = framePixels(*renderer_, 0, 0, 200, 200);

    engine::Texture::forgetRenderer(renderer_->getSdlRenderer());
    renderer_->invalidateFrame();
    engine::Redraw::request(); // as the engine does after a reset
    EXPECT_EQ(half->getTexture()->getSdlTexture(), nullptr);
    const TextureCache::DecodeCounts counts = cache.getDecodeCounts();
    frame();
    EXPECT_EQ(cache.getDecodeCounts().onDemand - counts.onDemand, 1u) << "read again";
    EXPECT_EQ(half->getTexture()->getWidth(), 75);
    EXPECT_EQ(flat->getTexture()->getWidth(), 1);
    EXPECT_TRUE(samePixels(framePixels(*renderer_, 0, 0, 200, 200), before));
}

// The reduction is to frame pixels: at half a frame pixel per design unit, half as many again.
class DrawnSizeInASmallFrameTest : public RenderTest {
protected:
    DrawnSizeInASmallFrameTest() {
        frameSize = {100, 100};
        designSize = {200, 200};
    }
};

TEST_F(DrawnSizeInASmallFrameTest, TheViewsScaleCountsIn) {
    TextureCache& cache = TextureCache::getInstance();
    writeImage("icon.png", 160, 120, patternAt);
    cache.setDrawnScale("icon.png", 0.5f);
    EXPECT_FLOAT_EQ(cache.fitOf("icon.png"), 0.25f);
    Sprite* icon = Sprite::create("icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTexture()->getWidth(), 40);
    EXPECT_EQ(icon->getTexture()->getHeight(), 30);
    EXPECT_EQ(icon->getContentSize(), Size(160, 120));
}

} // namespace
} // namespace render_test
