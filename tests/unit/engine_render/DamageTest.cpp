// Headless frames draw again only where the picture changed: the rectangle around the quads
// that differ from the frame before, where they are and where they were. Pixels elsewhere are
// left as they were (a mark made on the frame outside that rectangle stays), while the
// changed part shows exactly what a whole frame would.
#include "RenderTestSupport.h"

#include "engine/render/QuadLog.h"
#include "engine/render/ScrollView.h"
#include "engine/render/SdlQuad.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace render_test {
namespace {

using engine::Sprite;

class DamageTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeImage("white.png", 40, 40, kWhite);
        writeImage("green.png", 40, 40, kGreen);
        engine::Director::getInstance()->setRenderOnDemand(false); // every frame is drawn
    }

    /// Paints one frame pixel red behind the renderer's back (frame pixels, origin top-left).
    void mark(int x, int y) {
        SDL_Renderer* sdl = renderer_->getSdlRenderer();
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 255, 0, 0, 255);
        SDL_RenderDrawPoint(sdl, x, y);
        SDL_RenderFlush(sdl);
    }
    Color4B pixel(int x, int y) { return renderer_->readPixel(x, y); }

    /// Pixels of the last frame that differ from the scene drawn whole by a renderer of its own,
    /// in the plainest way: the frame cleared, then every quad that renderer handed to SDL
    /// drawn again in order within its clip, every image blended. No image is taken for opaque
    /// and nothing under a cover is left out, so an image the renderer wrongly copies without
    /// blending shows here.
    long differingFromWhole() {
        std::unique_ptr<engine::Renderer> whole = engine::Renderer::createHeadless(frameSize);
        if (!whole) return -1;
        engine::QuadLog quads;
        whole->setQuadLog(&quads);
        whole->beginFrame(engine::Director::getInstance()->getView());
        scene_->visit(*whole, engine::Transform::identity());
        whole->endFrame();
        whole->setQuadLog(nullptr);
        SDL_Renderer* sdl = whole->getSdlRenderer();
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        for (const engine::LoggedQuad& q : quads) {
            SDL_RenderSetClipRect(sdl, &q.clip);
            if (q.texture) SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_BLEND);
            engine::sdlquad::submit(sdl, q.texture, q.vertices, /*software=*/true);
        }
        SDL_RenderFlush(sdl);
        long differing = 0;
        for (int y = 0; y < int(frameSize.height); ++y)
            for (int x = 0; x < int(frameSize.width); ++x)
                differing += !(pixel(x, y) == whole->readPixel(x, y));
        return differing;
    }
};

TEST_F(DamageTest, OnlyTheRectangleOfWhatChangedIsDrawnAgain) {
    Sprite* still = Sprite::create("white.png");
    Sprite* moving = Sprite::create("white.png");
    ASSERT_TRUE(still && moving);
    still->setPosition(40, 160);
    moving->setPosition(140, 40);
    scene_->addChild(still);
    scene_->addChild(moving);
    frame();
    mark(40, 40);   // on the still sprite (design (40, 160))
    mark(100, 100); // on the black between them
    struct Case {
        const char* name;
        std::function<void()> change;
        Vec2 changedAt;
        Color4B shown;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, {140, 40}, kWhite},
        {"a new image", [moving] { moving->setImage("green.png"); }, {140, 40}, kGreen},
        {"moved", [moving] { moving->setPosition(150, 40); }, {165, 40}, kGreen},
        {"hidden", [moving] { moving->setVisible(false); }, {150, 40}, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        frame();
        expectPixel(c.changedAt, c.shown);
        EXPECT_EQ(pixel(40, 40).g, 0) << "the still sprite was drawn again";
        EXPECT_EQ(pixel(100, 100).r, 255) << "the black between them was drawn again";
    }
    // A change under a mark draws over it; the other mark stays.
    still->setColor({0, 0, 255});
    frame();
    expectPixel({40, 160}, {0, 0, 255, 255});
    EXPECT_EQ(pixel(100, 100).r, 255);
}

// After each kind of change the frame drawn where it changed shows what a frame drawn whole
// shows, pixel for pixel.
TEST_F(DamageTest, AFrameDrawnWhereItChangedShowsWhatAWholeFrameShows) {
    engine::Node* group = engine::Node::create();
    Sprite* a = Sprite::create("white.png");
    Sprite* b = Sprite::create("green.png");
    Sprite* other = Sprite::create("white.png");
    ASSERT_TRUE(group && a && b && other);
    group->setPosition(30, 30);
    a->setPosition(20, 20);
    b->setPosition(50, 40);
    other->setPosition(150, 150);
    group->addChild(a);
    group->addChild(b);
    scene_->addChild(group);
    scene_->addChild(other);
    frame();
    frame();

    Sprite* added = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"the group fades", [group] { group->setOpacity(128); }},
        {"the group moves", [group] { group->setPosition(40, 35); }},
        {"a child gets a new image", [a] { a->setImage("green.png"); }},
        {"a child is added",
         [&added, group] {
             added = Sprite::create("white.png");
             added->setPosition(90, 90);
             group->addChild(added);
         }},
        {"a child comes in front", [a] { a->setLocalZOrder(5); }},
        {"the group is hidden", [group] { group->setVisible(false); }},
        {"the group shows again", [group] { group->setVisible(true); }},
        {"a child goes", [&added] { added->removeFromParent(); }},
        {"the group is opaque again", [group] { group->setOpacity(255); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        frame();
        change();
        frame();
        EXPECT_EQ(differingFromWhole(), 0);
    }
}

// A change that keeps the bounds of a node out of view (off the screen, or outside a scroll
// view's clip) shows once the node is brought into view.
TEST_F(DamageTest, AChangeOutOfViewShowsOnceItComesIntoView) {
    for (bool inScrollView : {false, true}) {
        SCOPED_TRACE(inScrollView ? "in a scroll view" : "off screen");
        engine::Node* holder = scene_;
        engine::ScrollView* view = nullptr;
        if (inScrollView) {
            // The sprite sits 300 units down its content, outside the view's clip.
            view = addShortScrollView(*scene_);
            ASSERT_TRUE(view);
            holder = view->getContainer();
        }
        Sprite* away = Sprite::create("white.png");
        ASSERT_TRUE(away);
        away->setPosition(100, inScrollView ? 50 : 400);
        holder->addChild(away);
        if (view) view->jumpToTop();
        frame();
        frame();
        away->setImage("green.png");
        frame();
        frame();
        if (view)
            view->setScrollOffset(0);
        else
            away->setPosition(100, 50);
        frame();
        expectPixel({100, 50}, kGreen);
        EXPECT_EQ(differingFromWhole(), 0);
        (view ? static_cast<engine::Node*>(view) : away)->removeFromParent();
        frame();
    }
}

// The whole-frame reference blends every image: a picture the renderer draws with an image it wrongly
// takes for opaque (half-transparent pixels copied as they are) differs from it.
TEST_F(DamageTest, TheWholeFrameReferenceShowsAnImageWronglyTakenForOpaque) {
    // Half-transparent green that claims every pixel is opaque.
    struct LyingTexture : engine::Texture {
        static LyingTexture* make(SDL_Surface* argb) {
            auto* texture = new (std::nothrow) LyingTexture();
            if (!texture) return nullptr;
            if (texture->adopt(argb)) texture->opaque_ = true;
            return texture;
        }
    };
    struct LyingSprite : Sprite {
        explicit LyingSprite(engine::Texture* texture) {
            texture_ = texture; // takes over the one reference
            setContentSize(texture->getSize());
        }
    };
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(argb, nullptr);
    SDL_FillRect(argb, nullptr, SDL_MapRGBA(argb->format, 0, 255, 0, 128));
    LyingTexture* texture = LyingTexture::make(argb);
    ASSERT_TRUE(texture && texture->isOpaque());
    auto* sprite = new (std::nothrow) LyingSprite(texture);
    ASSERT_TRUE(sprite && sprite->init());
    sprite->autorelease();
    Sprite* under = Sprite::create("white.png");
    ASSERT_NE(under, nullptr);
    under->setPosition(100, 100);
    sprite->setPosition(100, 100);
    scene_->addChild(under);
    scene_->addChild(sprite);
    frame();
    EXPECT_EQ(differingFromWhole(), 40 * 40);
}

// A texture let go of while the frame is being drawn stays until its quad is drawn.
TEST_F(DamageTest, ASpriteRemovedAfterItWasDrawnInTheSameFrameKeepsItsQuadSound) {
    Sprite* sprite = Sprite::create("green.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    scene_->addChild(sprite);
    engine::TextureCache::getInstance().clear(); // the sprite holds the only reference
    renderer_->beginFrame(engine::Director::getInstance()->getView());
    scene_->visit(*renderer_, engine::Transform::identity());
    sprite->removeFromParent(); // the sprite and its texture go
    engine::AutoreleasePool::drain();
    renderer_->endFrame();
    expectPixel({100, 100}, kGreen);
}

} // namespace
} // namespace render_test
