// Sprites and colour layers on the headless renderer: world transforms, opacity cascade,
// blending, letterboxing, screenshots and missing files.
#include "RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/core/Redraw.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"

namespace render_test {
namespace {

using engine::ColorLayer;
using engine::Node;
using engine::Sprite;

class SpriteDrawingTest : public RenderTest {
protected:
    /// A 40 × 20 image in four colours: top-left red, top-right green, bottom-left blue,
    /// bottom-right yellow.
    std::string writeQuadrants() {
        return writeImage("quad.png", 40, 20, [](int x, int y) {
            if (y < 10) return x < 20 ? kRed : kGreen;
            return x < 20 ? kBlue : kYellow;
        });
    }
};

TEST_F(SpriteDrawingTest, RotatedScaledChildLandsWhereItsWorldTransformSays) {
    // Parent at (100, 100), scaled 2 and turned 90° clockwise; the sprite sits at (10, 0) in
    // the parent with its centre anchor. A clockwise quarter turn maps (x, y) to (y, -x).
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    Sprite* sprite = Sprite::create(writeQuadrants());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setPosition(10, 0);
    parent->addChild(sprite);
    scene_->addChild(parent);
    frame();

    struct Case {
        Vec2 local; // point in the sprite's own space (origin bottom-left)
        Vec2 world; // worked out by hand
        Color4B color;
    };
    // Sprite-space p -> parent space (p - (20, 10) + (10, 0)) -> scale 2 -> rotate -> + (100, 100).
    const Case cases[] =
        {
            {{10, 15}, {110, 100}, kRed},  {{30, 15}, {110, 60}, kGreen},
            {{10, 5}, {90, 100}, kBlue},   {{30, 5}, {90, 60}, kYellow},
            {{20, 10}, {100, 80}, kBlack}, // (centre: on a seam, not sampled for colour)
        };
    for (const Case& c : cases) {
        const Vec2 world = sprite->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.world.x, 0.01f);
        EXPECT_NEAR(world.y, c.world.y, 0.01f);
        if (!(c.color == kBlack)) expectPixel(c.world, c.color);
    }
    // The rotated sprite covers x 80..120 and y 40..120 in world space; beside it is empty.
    expectPixel({76, 100}, kBlack);
    expectPixel({124, 100}, kBlack);
    expectPixel({100, 124}, kBlack);
    expectPixel({100, 36}, kBlack);
    EXPECT_EQ(renderer_->quadsThisFrame(), 1u);
}

TEST_F(SpriteDrawingTest, TurnsAndMirrorsShowEveryQuadrantWhereTheTransformPutsIt) {
    // Upright, quarter-turned and mirrored quads take different ways through SDL; each must
    // put every quadrant of the image where the node's transform says.
    struct Case {
        float rotation, scaleX, scaleY;
        bool flippedX;
    };
    const Case cases[] = {
        {0, 1, 1, false},     {90, 1, 1, false},   {180, 1, 1, false}, {270, 1, 1, false},
        {-90, 1, 1, false},   {0, -1, 1, false},   {0, 1, -1, false},  {0, -1, -1, false},
        {90, -1, 1, false},   {270, 1, -1, false}, {0, 1, 1, true},    {90, 1, 1, true},
        {30, 1.5f, 1, false}, {135, 1, 2, true},
    };
    const std::string image = writeQuadrants();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + " " + std::to_string(c.scaleX) + " " +
                     std::to_string(c.scaleY) + (c.flippedX ? " flipped" : ""));
        Sprite* sprite = Sprite::create(image);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        sprite->setRotation(c.rotation);
        sprite->setScaleX(2 * c.scaleX);
        sprite->setScaleY(2 * c.scaleY);
        sprite->setFlippedX(c.flippedX);
        scene_->addChild(sprite);
        frame();
        // Quadrant centres in the sprite's space; flipping swaps left and right.
        const Color4B left[2] = {kRed, kBlue}, right[2] = {kGreen, kYellow};
        const Vec2 spots[4] = {{10, 15}, {30, 15}, {10, 5}, {30, 5}};
        const Color4B expected[4] = {
            c.flippedX ? right[0] : left[0], c.flippedX ? left[0] : right[0],
            c.flippedX ? right[1] : left[1], c.flippedX ? left[1] : right[1]};
        for (int i = 0; i < 4; ++i)
            expectPixel(sprite->convertToWorldSpace(spots[i]), expected[i]);
        sprite->removeFromParent();
    }
}

TEST_F(SpriteDrawingTest, OpacityCascadesToChildrenAndTints) {
    struct Case {
        std::uint8_t parentOpacity, childOpacity;
        engine::Color3B childColor;
        Color4B expected; // white sprite over black
    };
    const Case cases[] = {
        {255, 255, {255, 255, 255}, {255, 255, 255, 255}},
        {128, 255, {255, 255, 255}, {128, 128, 128, 255}},
        {128, 128, {255, 255, 255}, {64, 64, 64, 255}},
        {255, 255, {255, 0, 0}, {255, 0, 0, 255}},
        {0, 255, {255, 255, 255}, {0, 0, 0, 255}},
    };
    const std::string image = writeImage("white.png", 20, 20, kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.parentOpacity) * 1000 + c.childOpacity);
        Node* parent = Node::create();
        parent->setOpacity(c.parentOpacity);
        Sprite* sprite = Sprite::create(image);
        ASSERT_NE(sprite, nullptr);
        sprite->setOpacity(c.childOpacity);
        sprite->setColor(c.childColor);
        sprite->setPosition(100, 100);
        parent->addChild(sprite);
        scene_->addChild(parent);
        frame();
        expectPixel({100, 100}, c.expected);
        parent->removeFromParent();
    }
}

TEST_F(SpriteDrawingTest, ColorLayerWithAlphaBlendsOverWhatIsBelow) {
    ColorLayer* below = ColorLayer::create({255, 0, 0, 255});
    ColorLayer* above = ColorLayer::create({0, 0, 255, 128}, 100, 200);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    scene_->addChild(below);
    scene_->addChild(above);
    frame();
    expectPixel({50, 100}, {127, 0, 128, 255});
    expectPixel({150, 100}, kRed);

    // The layer's own opacity and its parent's cascade into the blend too.
    above->setOpacity(255);
    frame();
    expectPixel({50, 100}, kBlue);
}

TEST_F(SpriteDrawingTest, ScreenshotHoldsTheFrame) {
    ColorLayer* layer = ColorLayer::create({0, 255, 0, 255}, 100, 200);
    scene_->addChild(layer);
    frame();
    const std::string path = assets_.path() + "/shot.png";
    ASSERT_TRUE(renderer_->saveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 200);
    EXPECT_EQ(argb->h, 200);
    auto at = [argb](int x, int y) {
        const Uint32 p = static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
        Color4B c;
        SDL_GetRGBA(p, argb->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    EXPECT_TRUE(near(at(50, 100), kGreen)) << describe(at(50, 100));
    EXPECT_TRUE(near(at(150, 100), kBlack)) << describe(at(150, 100));
    SDL_FreeSurface(argb);

    EXPECT_FALSE(renderer_->saveScreenshot(assets_.path() + "/no/such/folder/shot.png"));
}

TEST_F(SpriteDrawingTest, ImagesAreLoadedOncePerFullPath) {
    const std::string image = writeImage("one.png", 4, 4, kWhite);
    Sprite* a = Sprite::create(image);
    Sprite* b = Sprite::create(image);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(engine::TextureCache::getInstance().size(), 1u);
}

// A fully transparent image (one that gives a node its size and nothing to see) keeps its size
// and its place in layouts, but is never uploaded or handed to SDL; an image with one visible
// pixel is. The transparent one still lies in view: shown another image, it is drawn.
TEST_F(SpriteDrawingTest, AFullyTransparentImageIsNeverUploadedOrDrawn) {
    Sprite* clear = Sprite::create(writeImage("clear.png", 64, 32, Color4B{255, 255, 255, 0}));
    Sprite* faint = Sprite::create(writeImage("faint.png", 64, 32, [](int x, int y) {
        return x == 0 && y == 0 ? Color4B{255, 255, 255, 1} : Color4B{255, 255, 255, 0};
    }));
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(faint, nullptr);
    EXPECT_EQ(clear->getContentSize().width, 64);
    EXPECT_TRUE(clear->getTexture()->isInvisible());
    EXPECT_FALSE(faint->getTexture()->isInvisible());
    clear->setPosition({100, 100});
    faint->setPosition({100, 200});
    scene_->addChild(clear);
    scene_->addChild(faint);
    frame();
    EXPECT_EQ(clear->getTexture()->getSdlTexture(), nullptr);
    EXPECT_NE(faint->getTexture()->getSdlTexture(), nullptr);
    const engine::Renderer::DrawCounts counts = renderer_->getDrawCounts();
    EXPECT_EQ(counts.drawn, 1u);
    EXPECT_EQ(counts.culled, 0u) << "left out as if outside the clip";
    ASSERT_TRUE(clear->setImage(writeImage("red.png", 64, 32, kRed)));
    EXPECT_TRUE(engine::Redraw::isPending());
    frame();
    expectPixel({100, 100}, kRed);
}

TEST_F(SpriteDrawingTest, SetImageSwapsTheImageAndKeepsItWhenMissing) {
    Sprite* sprite = Sprite::create(writeImage("a.png", 10, 10, kRed));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    scene_->addChild(sprite);
    ASSERT_TRUE(sprite->setImage(writeImage("b.png", 30, 20, kBlue)));
    EXPECT_EQ(sprite->getImagePath(), "b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    frame();
    expectPixel({112, 100}, kBlue);

    engine::LogCapture log;
    EXPECT_FALSE(sprite->setImage("gone.png"));
    EXPECT_EQ(sprite->getImagePath(), "b.png");
    EXPECT_TRUE(log.contains("gone.png"));
}

TEST_F(SpriteDrawingTest, MissingOrBrokenImageGivesNullAndALogLineNamingIt) {
    writeFile("broken.png", "this is not a picture");
    for (const std::string name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        EXPECT_EQ(Sprite::create(name), nullptr);
        EXPECT_TRUE(log.contains(name));
    }
}

class LetterboxTest : public RenderTest {
protected:
    LetterboxTest() {
        frameSize = {400, 200};
        designSize = {100, 100};
    }
};

TEST_F(LetterboxTest, ShowAllScalesAndLeavesTheBandsBlack) {
    // Scale 2 (min of 400/100 and 200/100): the design area is x 100..300 of the frame.
    ColorLayer* layer = ColorLayer::create({255, 255, 255, 255}, 100, 100);
    Sprite* wide = Sprite::create(writeImage("wide.png", 300, 10, kRed));
    ASSERT_NE(wide, nullptr);
    wide->setPosition(50, 50); // reaches 100 units beyond both sides of the design area
    scene_->addChild(layer);
    scene_->addChild(wide);
    frame();
    auto frameAt = [this](int x, int y) { return renderer_->readPixel(x, y); };
    EXPECT_TRUE(near(frameAt(50, 100), kBlack)) << describe(frameAt(50, 100));
    EXPECT_TRUE(near(frameAt(350, 100), kBlack)) << describe(frameAt(350, 100));
    EXPECT_TRUE(near(frameAt(102, 20), kWhite)) << describe(frameAt(102, 20));
    EXPECT_TRUE(near(frameAt(298, 180), kWhite)) << describe(frameAt(298, 180));
    EXPECT_TRUE(near(frameAt(110, 100), kRed)) << describe(frameAt(110, 100));
    // 10 design units tall at scale 2: 20 pixels around the middle row.
    EXPECT_TRUE(near(frameAt(200, 91), kRed)) << describe(frameAt(200, 91));
    EXPECT_TRUE(near(frameAt(200, 112), kWhite)) << describe(frameAt(200, 112));
}

} // namespace
} // namespace render_test
