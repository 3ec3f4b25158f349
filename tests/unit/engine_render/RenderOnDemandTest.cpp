// Render on demand: a frame in which nothing changed is not drawn and the last picture stays;
// every kind of change (setters, children, images, text, actions, particles, transitions,
// touches, the overlay) makes the next frame draw, and shows in its pixels.
#include "RenderTestSupport.h"

#include "engine/app/Application.h"
#include "engine/core/Actions.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Redraw.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"
#include "host/desktop/FrameLoop.h"

#include <functional>

namespace render_test {
namespace {

using engine::Director;
using engine::Sprite;

class RenderOnDemandTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writeImage("white.png", 40, 40, kWhite);
        writeImage("green.png", 40, 40, kGreen);
        sprite_ = Sprite::create("white.png");
        ASSERT_TRUE(sprite_);
        sprite_->setPosition(50, 50);
        scene_->addChild(sprite_);
        frame();
    }

    unsigned long drawn() const { return Director::getInstance()->getDrawnFrames(); }

    /// Frames run, and how many of them were drawn.
    unsigned long drawnOver(int frames) {
        const unsigned long before = drawn();
        for (int i = 0; i < frames; ++i)
            frame();
        return drawn() - before;
    }

    Sprite* sprite_ = nullptr;
};

TEST_F(RenderOnDemandTest, UnchangedFramesAreNotDrawnAndKeepTheLastPicture) {
    EXPECT_EQ(drawnOver(5), 0u);
    expectPixel({50, 50}, kWhite);
    expectPixel({150, 150}, kBlack);
    // Setting what is already set changes nothing.
    sprite_->setPosition(50, 50);
    sprite_->setVisible(true);
    sprite_->setOpacity(255);
    sprite_->setColor(engine::Color3B::WHITE);
    sprite_->setScale(1);
    sprite_->setRotation(0);
    EXPECT_EQ(drawnOver(3), 0u);
    // Each frame still steps time.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), driver_.framesRun());
}

TEST_F(RenderOnDemandTest, EveryKindOfChangeDrawsOneFrameThatShowsIt) {
    struct Case {
        const char* name;
        std::function<void()> change;
        Vec2 at;
        Color4B expected;
    };
    const std::vector<Case> cases = {
        {"moved", [this] { sprite_->setPosition(150, 150); }, {150, 150}, kWhite},
        {"hidden", [this] { sprite_->setVisible(false); }, {50, 50}, kBlack},
        {"transparent", [this] { sprite_->setOpacity(0); }, {50, 50}, kBlack},
        {"tinted",
         [this] {
             sprite_->setColor({0, 0, 255});
         },
         {50, 50},
         kBlue},
        {"scaled", [this] { sprite_->setScale(3); }, {95, 50}, kWhite},
        {"new image", [this] { sprite_->setImage("green.png"); }, {50, 50}, kGreen},
        {"removed", [this] { sprite_->removeFromParent(); }, {50, 50}, kBlack},
        {"child added",
         [this] {
             Sprite* green = Sprite::create("green.png");
             green->setPosition(150, 50);
             scene_->addChild(green);
         },
         {150, 50},
         kGreen},
        {"brought forward",
         [this] {
             Sprite* green = Sprite::create("green.png");
             green->setPosition(50, 50);
             scene_->addChild(green);
             frame();
             sprite_->setLocalZOrder(1);
         },
         {50, 50},
         kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        sprite_ = Sprite::create("white.png");
        sprite_->setPosition(50, 50);
        scene_->addChild(sprite_);
        frame();
        ASSERT_EQ(drawnOver(2), 0u);
        c.change();
        EXPECT_EQ(drawnOver(3), 1u);
        expectPixel(c.at, c.expected);
    }
}

// A change that keeps a node's bounds cannot show while the node lies outside the screen or
// its clip: no frame is drawn for it, and once the node is brought into view it shows.
TEST_F(RenderOnDemandTest, ChangesOutsideTheScreenOrTheClipDrawNoFrameUntilInView) {
    struct Case {
        const char* name;
        std::function<void(Sprite*)> change;
        Color4B shown;
    };
    const std::vector<Case> cases = {
        {"new image", [](Sprite* s) { s->setImage("green.png"); }, kGreen},
        {"tinted",
         [](Sprite* s) {
             s->setColor({0, 255, 0});
         },
         kGreen},
        {"half transparent", [](Sprite* s) { s->setOpacity(128); }, {128, 128, 128, 255}},
        {"hidden", [](Sprite* s) { s->setVisible(false); }, kBlack},
        {"flipped", [](Sprite* s) { s->setFlippedX(true); }, kWhite},
    };
    for (bool inScrollView : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (inScrollView ? " in a scroll view" : " off screen"));
            engine::Node* holder = scene_;
            engine::ScrollView* view = nullptr;
            if (inScrollView) {
                // The row sits 300 units down its content, outside the view's clip.
                view = addShortScrollView(*scene_);
                ASSERT_TRUE(view);
                holder = view->getContainer();
            }
            Sprite* s = Sprite::create("white.png");
            ASSERT_TRUE(s);
            s->setPosition(100, inScrollView ? 50 : 400);
            holder->addChild(s);
            if (view) view->jumpToTop();
            frame();
            expectPixel({100, 50}, kBlack);
            c.change(s);
            EXPECT_EQ(drawnOver(2), 0u) << "a change out of view drew a frame";
            // Into view: the change shows.
            if (view)
                view->setScrollOffset(0);
            else
                s->setPosition(100, 50);
            EXPECT_EQ(drawnOver(1), 1u);
            expectPixel({100, 50}, c.shown, 4);
            // In view, the same kind of change draws at once.
            s->setVisible(true);
            s->setColor(engine::Color3B::WHITE);
            s->setOpacity(255);
            s->setImage("white.png");
            s->setFlippedX(false);
            EXPECT_EQ(drawnOver(1), 1u);
            expectPixel({100, 50}, kWhite);
            (view ? static_cast<engine::Node*>(view) : s)->removeFromParent();
            frame();
        }
    }
}

// Only a subtree whose every quad missed the clip counts as outside: a transparent child of a
// node off screen may lie on screen, and its becoming opaque is drawn.
TEST_F(RenderOnDemandTest, ATransparentChildOfANodeOffScreenIsDrawnWhenItBecomesOpaque) {
    Sprite* parent = Sprite::create("white.png");
    Sprite* child = Sprite::create("green.png");
    ASSERT_TRUE(parent && child);
    parent->setPosition(400, 150);
    child->setPosition(-240, 20); // at (140, 150) on the screen
    child->setOpacity(0);
    parent->addChild(child);
    scene_->addChild(parent);
    frame();
    expectPixel({140, 150}, kBlack);
    child->setOpacity(255);
    EXPECT_EQ(drawnOver(1), 1u);
    expectPixel({140, 150}, kGreen);
}

TEST_F(RenderOnDemandTest, NewTextIsDrawn) {
    engine::Label* label = engine::Label::create("A", testFontPath(), 30);
    ASSERT_TRUE(label);
    label->setPosition(150, 150);
    scene_->addChild(label);
    EXPECT_EQ(drawnOver(3), 1u);
    label->setString("A");
    EXPECT_EQ(drawnOver(2), 0u);
    label->setString("AB");
    EXPECT_EQ(drawnOver(2), 1u);
}

TEST_F(RenderOnDemandTest, RunningActionsAndLiveParticlesDrawEveryFrameUntilTheyEnd) {
    sprite_->runAction(engine::MoveTo::create(0.1f, Vec2(110, 50)));
    // The frame that starts it moves nothing yet; the six after it each draw.
    EXPECT_EQ(drawnOver(7), 6u);
    EXPECT_EQ(drawnOver(10), 0u) << "the move ended at 6 frames after its start";
    expectPixel({110, 50}, kWhite);

    writeImage("dot.png", 4, 4, kRed);
    writeFile("burst.plist",
              "<plist><dict><key>maxParticles</key><real>10</real><key>duration</key><real>0.05"
              "</real><key>particleLifespan</key><real>0.2</real><key>startParticleSize</key>"
              "<real>4</real><key>textureFileName</key><string>dot.png</string></dict></plist>");
    engine::ParticleEffect* burst = engine::ParticleEffect::create("burst.plist");
    ASSERT_TRUE(burst);
    burst->setPosition(150, 150);
    scene_->addChild(burst);
    const unsigned long whileAlive = drawnOver(20);
    EXPECT_GE(whileAlive, 12u);
    EXPECT_LE(whileAlive, 20u);
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_EQ(drawnOver(5), 0u);
    expectPixel({150, 150}, kBlack); // the last particle was wiped
}

TEST_F(RenderOnDemandTest, TransitionsDrawEveryFrame) {
    engine::Scene* next = engine::Scene::create();
    Director::getInstance()->replaceScene(engine::FadeTransition::create(0.2f, next));
    EXPECT_GE(drawnOver(12), 12u);
    EXPECT_EQ(drawnOver(4), 1u) << "the incoming scene takes over, then rests";
}

TEST_F(RenderOnDemandTest, DrawFrameShowsTheStateAtOnceAndOffDrawsEveryFrame) {
    sprite_->setVisible(false);
    expectPixel({50, 50}, kWhite); // not drawn yet
    Director::getInstance()->drawFrame();
    expectPixel({50, 50}, kBlack);
    EXPECT_EQ(drawnOver(2), 0u) << "drawFrame drew what was asked";

    Director::getInstance()->setRenderOnDemand(false);
    EXPECT_EQ(drawnOver(4), 4u);
}

// ---- The frame loop ---------------------------------------------------------------------------

class StillApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(RenderOnDemandLoop, TouchesAndTheOverlayDrawTheNextFrameHooksRunEveryFrame) {
    Director::destroyInstance();
    for (const bool onDemand : {true, false}) {
        SCOPED_TRACE(onDemand ? "on demand" : "every frame");
        StillApp app;
        host::FrameLoop::Options options;
        options.headless = true;
        options.frameSize = {64, 64};
        options.maxFrames = 30;
        options.renderOnDemand = onDemand;
        host::FrameLoop loop(options);
        int overlayDraws = 0, hooks = 0;
        loop.setOverlay([&overlayDraws](engine::Renderer&) { ++overlayDraws; });
        loop.setBeforeFrame([&hooks](host::FrameLoop& l) {
            ++hooks;
            if (l.getFrameCount() == 10) l.touch(engine::TouchPhase::Began, 0, {5, 5});
            if (l.getFrameCount() == 20) engine::Redraw::request(); // the host's panels changed
        });
        EXPECT_EQ(loop.run(app), 0);
        EXPECT_EQ(hooks, 30);
        // The first frame (the scene starts), the touch's frame and the overlay's frame.
        EXPECT_EQ(overlayDraws, onDemand ? 3 : 30);
        EXPECT_EQ(Director::getInstance()->getDrawnFrames(), onDemand ? 3u : 30u);
        Director::destroyInstance();
    }
}

} // namespace
} // namespace render_test
