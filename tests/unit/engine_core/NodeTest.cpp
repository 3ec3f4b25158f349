/*
 * Checks a node's geometry, displayed opacity, child list and life cycle, mostly on loose nodes
 * that no director is running. A RefPtr typically holds the root of a small tree and the parents
 * hold the children, so plain pointers to children stay valid. Geometry tests compare converted
 * points with values worked out by hand; order and life-cycle tests compare names or log entries
 * exactly. Nodes are created into the autorelease pool, which matters where a test drains it or
 * detaches a node and goes on using it.
 */
#include "CoreTest.h"

#include <cmath>

namespace coretest {
namespace {

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

using NodeTest = CoreTest;

// Rotation goes through sine and cosine in float, so a quarter turn need not give exact zeros;
// hence the tolerance of 0.001.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

struct TransformCase {
    const char* what;
    Vec2 position, anchor;
    bool anchorAffectsPosition;
    float scaleX, scaleY, rotation;
    Vec2 nodePoint, parentPoint;
};

// The create pattern: an object whose initialiser fails is destroyed at once and null comes
// back; one whose initialiser succeeds is left to the autorelease pool.
struct InitProbe : Node {
    // Shared by all probes, so a test has to reset it before counting.
    static inline int destroyed = 0;
    bool init(bool succeed) { return Node::init() && succeed; }
    ~InitProbe() override { ++destroyed; }
};

TEST_F(NodeTest, CreateWhoseInitialiserFailsReturnsNullAndLeavesNothingBehind) {
    InitProbe::destroyed = 0;
    EXPECT_EQ(Node::createWith<InitProbe>(false), nullptr);
    EXPECT_EQ(InitProbe::destroyed, 1) << "destroyed at once";
    engine::AutoreleasePool::drain();
    EXPECT_EQ(InitProbe::destroyed, 1) << "and not handed to the pool as well";

    InitProbe* made = Node::createWith<InitProbe>(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(InitProbe::destroyed, 1);
    engine::AutoreleasePool::drain();
    EXPECT_EQ(InitProbe::destroyed, 2) << "nobody held it: the pool released it";
}

// The anchor is a fraction of the size: (0.5, 0.5) of 100 × 50 is (50, 25). Where it counts, the
// origin lands at (10 − 50, 20 − 25) = (−40, −5). Where it does not, the position names the corner
// and the anchor is just the pivot: (100, 25) lies 50 to the right of the centre, and a clockwise
// quarter turn puts it 50 below, at (50, −25). In the last case (1, 0) doubles to (2, 0), turns
// anticlockwise to (0, 2) and moves to (5, 7).
TEST_F(NodeTest, NodeToParentTransformPlacesPointsByAnchorScaleAndRotation) {
    // Every node here has a content size of 100 × 50.
    const TransformCase cases[] = {
        {"plain node: origin at the position",
         {10, 20},
         {0, 0},
         true,
         1,
         1,
         0,
         {100, 50},
         {110, 70}},
        {"centred anchor counts", {10, 20}, {0.5f, 0.5f}, true, 1, 1, 0, {0, 0}, {-40, -5}},
        {"centred anchor only centres", {10, 20}, {0.5f, 0.5f}, false, 1, 1, 0, {0, 0}, {10, 20}},
        {"scale about the anchor", {0, 0}, {0.5f, 0.5f}, true, 2, 2, 0, {0, 0}, {-100, -50}},
        {"uneven scale", {0, 0}, {0, 0}, true, 2, 3, 0, {1, 1}, {2, 3}},
        {"90 degrees turn clockwise: +x goes down",
         {0, 0},
         {0, 0},
         true,
         1,
         1,
         90,
         {1, 0},
         {0, -1}},
        {"90 degrees turn clockwise: +y goes right",
         {0, 0},
         {0, 0},
         true,
         1,
         1,
         90,
         {0, 1},
         {1, 0}},
        {"rotation about a centre that does not count",
         {0, 0},
         {0.5f, 0.5f},
         false,
         1,
         1,
         90,
         {100, 25},
         {50, -25}},
        {"scaled and turned", {5, 5}, {0, 0}, true, 2, 2, -90, {1, 0}, {5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> node(Node::create());
        node->setContentSize({100, 50});
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setAnchorAffectsPosition(c.anchorAffectsPosition);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->getNodeToParentTransform().apply(c.nodePoint), c.parentPoint);
    }
}

TEST_F(NodeTest, CachedTransformFollowsEveryChange) {
    RefPtr<Node> node(Node::create());
    node->setContentSize({10, 10});
    // Reading between the changes fills the cache again, so a setter that failed to drop the
    // cached transform would not be covered up by the next one.
    expectNear(node->convertToWorldSpace({0, 0}), {0, 0});
    node->setPosition(3, 4);
    expectNear(node->convertToWorldSpace({0, 0}), {3, 4});
    node->setAnchorPoint({1, 1});
    // The anchor is now the far corner, 10 units from the origin: 3 − 10 and 4 − 10. Doubling the
    // size makes that 20, and halving the scale brings it back to 10.
    expectNear(node->convertToWorldSpace({0, 0}), {-7, -6});
    node->setContentSize({20, 20});
    expectNear(node->convertToWorldSpace({0, 0}), {-17, -16});
    node->setScale(0.5f);
    expectNear(node->convertToWorldSpace({0, 0}), {-7, -6});
}

TEST_F(NodeTest, NestedSpacesConvertBothWays) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setScale(0.5f);
    parent->addChild(child);
    // (10, 0) scaled by 2 is (20, 0); a clockwise quarter turn takes it to (0, -20).
    expectNear(child->convertToWorldSpace({0, 0}), {100, 80});
    // The child's unit x: ×0.5 ×2 = 1 long, turned to point down.
    expectNear(child->convertToWorldSpace({1, 0}), {100, 79});
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(250, 40)}) {
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p);
        expectNear(parent->convertToNodeSpace(child->convertToWorldSpace(p)),
                   child->getNodeToParentTransform().apply(p));
    }
}

TEST_F(NodeTest, BoundingBoxIsTheAxisAlignedHullInParentSpace) {
    RefPtr<Node> node(Node::create());
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 300);
    // The centre (50, 25) sits at (200, 300), so the box starts at (150, 275). After the quarter
    // turn the sides swap around the same centre: 200 − 25 = 175 and 300 − 50 = 250.
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 275, 100, 50));
    node->setRotation(90);
    const Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.getMinX(), 175, 1e-3f);
    EXPECT_NEAR(turned.getMinY(), 250, 1e-3f);
    EXPECT_NEAR(turned.size.width, 50, 1e-3f);
    EXPECT_NEAR(turned.size.height, 100, 1e-3f);
}

TEST_F(NodeTest, OpacityCascadesThroughAncestors) {
    RefPtr<Node> root(Node::create());
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    root->setOpacity(128);
    middle->setOpacity(128);
    // 128 × 128 / 255 is about 64.3, shown as 64. The leaf adds a factor of 1 and keeps its own
    // value of 255.
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getOpacity(), 255);
    root->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
}

TEST_F(NodeTest, ChildrenSortByZThenInsertionOrder) {
    RefPtr<Node> parent(Node::create());
    const struct {
        const char* name;
        int z;
    } added[] = {{"a", 0}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}};
    for (const auto& a : added)
        parent->addChild(Node::create(), a.z, a.name);
    parent->sortChildren();
    std::string order;
    for (Node* child : parent->getChildren())
        order += child->getName();
    // By z: `b` and `e` at −1, `a` and `d` at 0, `c` at 1; equal values stay in the order added.
    EXPECT_EQ(order, "beadc");

    parent->getChildByName("a")->setLocalZOrder(2); // keeps its insertion rank among equals
    parent->getChildByName("d")->setLocalZOrder(2);
    parent->sortChildren();
    order.clear();
    for (Node* child : parent->getChildren())
        order += child->getName();
    EXPECT_EQ(order, "becad");
}

TEST_F(NodeTest, FindsChildrenByTagAndNameAndRefusesASecondParent) {
    RefPtr<Node> parent(Node::create());
    RefPtr<Node> other(Node::create());
    Node* child = Node::create();
    parent->addChild(child, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), child);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // The child already has a parent, so this is ignored rather than moving it; adding a node to
    // itself further down is ignored too.
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    parent->addChild(parent.get());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    RefPtr<engine::Scene> scene(LoggedScene::create("scene", &log));
    Node* parent = LoggedNode::create("parent", &log);
    Node* child = LoggedNode::create("child", &log);
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->isRunning());

    // Called by hand in place of a director, so the ready calls, a separate step, do not show up
    // in this log. A child added to a running parent gets both from addChild().
    scene->onEnter();
    EXPECT_EQ(log, (Log{"scene.enter", "parent.enter", "child.enter"}));
    EXPECT_TRUE(child->isRunning());

    // Added to a running parent: enters at once.
    log.clear();
    parent->addChild(LoggedNode::create("late", &log));
    EXPECT_EQ(log, (Log{"late.enter", "late.ready"}));

    log.clear();
    // The scene gives up its reference, and `parent` lives on through the pool, which has not been
    // drained since it was created.
    parent->removeFromParent(false);
    EXPECT_EQ(log, (Log{"parent.exit", "child.exit", "late.exit"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parent->getChildrenCount(), 2u) << "removal without cleanup keeps the subtree";
    // Pairs with the onEnter() above, so the scene is not destroyed while running.
    scene->onExit();
}

TEST_F(NodeTest, GetSceneFindsTheEnclosingScene) {
    RefPtr<engine::Scene> scene(engine::Scene::create());
    Node* layer = engine::Layer::create();
    Node* leaf = Node::create();
    scene->addChild(layer);
    layer->addChild(leaf);
    EXPECT_EQ(leaf->getScene(), scene.get());
    RefPtr<Node> loose(Node::create());
    EXPECT_EQ(loose->getScene(), nullptr);
}

TEST_F(NodeTest, LayersAndScenesFillTheVisibleSizeWithTheirCornerAtThePosition) {
    // Set before the nodes are created, since create() gives them their size from the view.
    director().getView().setDesignResolutionSize({640, 1136});
    RefPtr<engine::Layer> layer(engine::Layer::create());
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    EXPECT_FALSE(layer->isAnchorAffectingPosition());
    layer->setPosition(10, 10);
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 10});
    RefPtr<engine::Scene> scene(engine::Scene::create());
    EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
    RefPtr<engine::ColorLayer> color(engine::ColorLayer::create({10, 20, 30, 40}, 50, 60));
    EXPECT_EQ(color->getContentSize(), Size(50, 60));
    // The four-part colour is split: red, green and blue become the colour, the fourth value the
    // opacity.
    EXPECT_EQ(color->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_EQ(color->getOpacity(), 40);
}

} // namespace
} // namespace coretest
