// The draw walk and the fade's pixels, through a headless renderer.
#include "CoreTest.h"

#include "engine/core/FadeTransition.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace coretest {
namespace {

using namespace engine;

// Logs its name when drawn and keeps the world transform it was drawn with.
struct DrawProbe : Node {
    void draw(Renderer&, const Transform& nodeToWorld) override {
        log->push_back(getName());
        drawnWith = nodeToWorld;
    }
    // The draw override uses this pointer unchecked, so it must be set before the first frame that
    // draws the node; probe() does so before attaching the node.
    Log* log = nullptr;
    Transform drawnWith;
};

class DrawingTest : public CoreTest {
protected:
    void SetUp() override {
        // The frame is half the design size on both axes (320/640 = 568/1136), so the aspect
        // ratios match.
        director().getView().setFrameSize({320, 568});
        director().getView().setDesignResolutionSize({640, 1136});
        renderer = Renderer::createHeadless({320, 568});
        ASSERT_NE(renderer, nullptr);
        director().setRenderer(renderer.get());
    }
    // The director was given a raw pointer to the renderer, so the base teardown destroys the
    // director and drains the autorelease pool while the renderer still exists.
    void TearDown() override {
        CoreTest::TearDown();
        renderer.reset();
    }
    DrawProbe* probe(Node* parent, const std::string& name, int z = 0) {
        auto* node = new DrawProbe();
        node->autorelease();
        node->log = &log;
        parent->addChild(node, z, name);
        return node;
    }
    Color4B centre() { return renderer->readPixel(160, 284); }

    std::unique_ptr<Renderer> renderer;
};

// Order is checked per subtree: c (-1) comes first, then a with a1 (-1) before it and a2 (1) after
// it, then b and b1. Siblings a and b share z 0 and keep the order they were added in. Hiding a
// node also skips its children, so underHidden never appears.
TEST_F(DrawingTest, VisitDrawsNegativeZChildrenThenTheNodeThenTheRest) {
    Scene* scene = Scene::create();
    Node* a = probe(scene, "a");
    Node* b = probe(scene, "b");
    probe(scene, "c", -1);
    probe(a, "a2", 1);
    probe(a, "a1", -1);
    probe(b, "b1");
    Node* hidden = probe(scene, "hidden", 3);
    probe(hidden, "underHidden");
    hidden->setVisible(false);
    run(scene);
    EXPECT_EQ(log, (Log{"c", "a1", "a", "a2", "b", "b1"}));

    log.clear();
    // At -2, b sorts ahead of c at -1 and takes its whole subtree along: b1 is still drawn
    // straight after b.
    b->setLocalZOrder(-2);
    frames(1);
    EXPECT_EQ(log, (Log{"b", "b1", "c", "a1", "a", "a2"}));
}

TEST_F(DrawingTest, DrawGetsTheWorldTransformAndItFollowsChanges) {
    Scene* scene = Scene::create();
    Node* parent = probe(scene, "parent");
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto* child = static_cast<DrawProbe*>(probe(parent, "child"));
    child->setPosition(10, 10);
    run(scene);
    // The parent's scale applies before its position: 10 * 2 + 100 = 120 and 10 * 2 + 50 = 70.
    EXPECT_EQ(child->drawnWith.apply({0, 0}), Vec2(120, 70));
    parent->setPosition(0, 0); // the cached transform is rebuilt
    frames(1);
    EXPECT_EQ(child->drawnWith.apply({0, 0}), Vec2(20, 20));
    EXPECT_EQ(child->drawnWith.apply({1, 0}), child->convertToWorldSpace({1, 0}));
}

TEST_F(DrawingTest, FadePassesThroughTheColourBetweenTheTwoScenes) {
    Scene* a = Scene::create();
    a->addChild(ColorLayer::create({255, 255, 255, 255}));
    run(a);
    EXPECT_GE(centre().r, 250);
    Scene* b = Scene::create();
    b->addChild(ColorLayer::create({0, 0, 255, 255}));
    director().replaceScene(FadeTransition::create(1.0f, b));

    const struct {
        int frames; // frames since the request
        // One second is 60 frames, 30 for each half of the fade. At frame 15 white is halfway to
        // black, and at frame 45 blue is halfway in, so only its blue channel reads 128. The last
        // sample is two frames past the end.
        int r, b;   // expected channels at the centre (±6)
    } timeline[] = {{15, 128, 128}, {30, 0, 0}, {45, 0, 128}, {62, 0, 255}};
    int done = 0;
    for (const auto& t : timeline) {
        // Timeline entries count from the request, so only the difference is run: 15, 15, 15 and
        // then 17 frames.
        frames(t.frames - done);
        done = t.frames;
        SCOPED_TRACE(t.frames);
        const Color4B pixel = centre();
        EXPECT_NEAR(pixel.r, t.r, 6);
        EXPECT_NEAR(pixel.b, t.b, 6);
    }
    EXPECT_EQ(director().getRunningScene(), b);
}

} // namespace
} // namespace coretest
