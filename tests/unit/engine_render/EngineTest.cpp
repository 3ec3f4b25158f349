// Engine, the host-driven entry: a platform's own loop starts it, runs frames, passes touches
// in frame pixels and the life cycle, and a device reset uploads every texture again.
#include "RenderTestSupport.h"

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextTextureCache.h"

#include <algorithm>
#include <cmath>

namespace render_test {
namespace {

using engine::Engine;
using Phase = engine::TouchPhase;

/// A scene with one sprite and a touch listener; records its life cycle and the touches it
/// hears as "began 100 100" (design coordinates).
class HostedApp : public engine::Application {
public:
    std::vector<std::string> calls, touches;
    std::string image;
    engine::Sprite* sprite = nullptr;
    std::string text; ///< Shown in a label across the top half when set.
    engine::Label* label = nullptr;

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->getView().setDesignResolutionSize({400, 400});
        auto* scene = engine::Scene::create();
        if (!image.empty()) {
            sprite = engine::Sprite::create(image);
            sprite->setPosition({200, 200});
            scene->addChild(sprite);
        }
        if (!text.empty()) {
            label =
                engine::Label::create(text, testFontPath(), 60, 400, engine::TextHAlign::Center);
            label->setPosition({200, 300});
            scene->addChild(label);
        }
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch* t) {
            record("began", t);
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t) { record("moved", t); };
        listener->onTouchEnded = [this](engine::Touch* t) { record("ended", t); };
        listener->onTouchCancelled = [this](engine::Touch* t) { record("cancelled", t); };
        director->getEventDispatcher().addTouchListener(listener, scene);
        director->runWithScene(scene);
        calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }

private:
    void record(const char* what, engine::Touch* t) {
        const Vec2 at = t->getLocation();
        touches.push_back(std::string(what) + " " + std::to_string(int(std::lround(at.x))) + " " +
                          std::to_string(int(std::lround(at.y))));
    }
};

/// The asset folder of the rendering tests, but a fresh director: the engine makes its own
/// renderer and the app its first scene.
class EngineTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Director::destroyInstance();
    }
};

TEST_F(EngineTest, TheHostDrivesFramesTouchesInPixelsAndTheLifeCycle) {
    HostedApp app;
    Engine engine;
    // 200 x 200 frame pixels show the 400 x 400 design: one pixel is two design units, and
    // pixels count from the top while design units count from the bottom.
    ASSERT_TRUE(engine.start(app, nullptr, {200, 200}));
    EXPECT_EQ(app.calls, std::vector<std::string>{"launch"});
    ASSERT_TRUE(engine.frame(1.0f / 60));

    struct Case {
        Phase phase;
        int id;
        Vec2 pixel;
    };
    const Case cases[] = {
        {Phase::Began, 1, {50, 150}},  {Phase::Moved, 1, {60, 150}},
        {Phase::Ended, 1, {60, 140}},  {Phase::Began, 2, {0, 0}},
        {Phase::Cancelled, 2, {0, 0}}, {Phase::Moved, 3, {10, 10}}, // never began: nobody hears it
    };
    for (const Case& c : cases)
        engine.touch(c.phase, c.id, c.pixel);
    EXPECT_EQ(app.touches,
              (std::vector<std::string>{"began 100 100", "moved 120 100", "ended 120 120",
                                        "began 0 400", "cancelled 0 400"}));

    engine.enterBackground();
    engine.enterBackground();
    ASSERT_TRUE(engine.frame(1.0f / 60)) << "frames go on in the background";
    engine.enterForeground();
    engine.enterForeground();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));

    engine.resize({100, 300});
    EXPECT_EQ(engine::Director::getInstance()->getView().getFrameSize().width, 100);
    engine.stop();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.frame(1.0f / 60));
}

/// Every pixel of the top half of a 200 x 200 frame, where the label shows.
std::vector<Uint32> topHalf(engine::Renderer& renderer) {
    std::vector<Uint32> pixels;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const engine::Color4B c = renderer.readPixel(x, y);
            pixels.push_back(Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
        }
    return pixels;
}

// Neither an image's nor a text's pixels are kept once uploaded: after a reset the image is
// read from its file again and the text rendered again, to the same pixels.
TEST_F(EngineTest, ADeviceResetUploadsEveryTextureAgainFromItsFileOrItsText) {
    engine::TextTextureCache::getInstance().clear();
    HostedApp app;
    app.image = writeImage("red.png", 40, 40, kRed);
    app.text = "Wg■";
    Engine engine;
    ASSERT_TRUE(engine.start(app, nullptr, {200, 200}));
    ASSERT_TRUE(engine.frame(1.0f / 60));
    ASSERT_NE(app.sprite, nullptr);
    ASSERT_NE(app.label, nullptr);
    engine::Texture* texture = app.sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->getSdlTexture(), nullptr) << "drawn once, so uploaded";
    const std::vector<Uint32> text = topHalf(*engine.getRenderer());
    ASSERT_NE(std::count(text.begin(), text.end(), 0xFFFFFFu), 0) << "the text shows";

    engine.resetDevice();
    EXPECT_EQ(texture->getSdlTexture(), nullptr) << "the lost upload is not used again";
    ASSERT_TRUE(engine.frame(1.0f / 60));
    EXPECT_NE(texture->getSdlTexture(), nullptr) << "the reset frame uploads it again";
    const engine::Color4B centre = engine.getRenderer()->readPixel(100, 100);
    EXPECT_TRUE(near(centre, kRed)) << describe(centre);
    EXPECT_EQ(topHalf(*engine.getRenderer()), text) << "the text rendered again, pixel for pixel";
}

} // namespace
} // namespace render_test
