/*
 * Checks reference counts at each change of ownership. A created node starts with one reference
 * that the autorelease pool gives back on drain, while retain, a parent and a RefPtr each add one
 * of their own. The tests therefore drain at the point where the creator's reference must go, then
 * read the count or, once the node is gone, the fixture's log of cleanups and destructors.
 */
#include "CoreTest.h"

#include "engine/core/Ref.h"

namespace coretest {
namespace {

using engine::AutoreleasePool;
using engine::Node;
using engine::RefPtr;

using RefTest = CoreTest;

TEST_F(RefTest, PoolReleasesTheCreatorsReferenceWhenDrained) {
    Node* node = LoggedNode::create("n", &log);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(AutoreleasePool::pendingCount(), 1u);
    AutoreleasePool::drain();
    EXPECT_EQ(log, Log{"n.dtor"});
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
}

TEST_F(RefTest, RetainedObjectSurvivesTheDrainAndDiesOnTheLastRelease) {
    Node* node = LoggedNode::create("n", &log);
    node->retain();
    AutoreleasePool::drain();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_TRUE(log.empty());
    node->release();
    EXPECT_EQ(log, Log{"n.dtor"});
}

TEST_F(RefTest, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    // A destructor that creates (and so autoreleases) another node while the pool drains.
    struct Spawner : Node {
        ~Spawner() override {
            *made = Node::create();
            (*made)->retain();
        }
        Node** made = nullptr;
    };
    Node* made = nullptr;
    auto* spawner = new Spawner();
    spawner->made = &made;
    // The count of one that new gave goes to the pool, so the coming drain is what runs the
    // destructor.
    spawner->autorelease();

    AutoreleasePool::drain();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(AutoreleasePool::pendingCount(), 1u);
    // One reference belongs to the pool and one to the retain in the destructor. Without that
    // retain, the second drain would free the node before its count is read.
    EXPECT_EQ(made->getReferenceCount(), 2u);
    AutoreleasePool::drain();
    EXPECT_EQ(made->getReferenceCount(), 1u);
    made->release();
}

TEST_F(RefTest, ParentsRetainChildrenUntilRemoved) {
    RefPtr<Node> parent(Node::create());
    Node* child = LoggedNode::create("child", &log);
    parent->addChild(child);
    EXPECT_EQ(child->getReferenceCount(), 2u);
    AutoreleasePool::drain();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), parent.get());
    child->removeFromParent();
    // The parent held the last reference, so child dangles from here on. Cleanup comes before
    // destruction.
    EXPECT_EQ(log, (Log{"child.cleanup", "child.dtor"}));
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(RefTest, RefPtrCopiesAndMovesKeepTheCountRight) {
    Node* node = Node::create();
    AutoreleasePool::add(nullptr); // ignored
    RefPtr<Node> a(node);
    AutoreleasePool::drain();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    RefPtr<Node> b = a;
    EXPECT_EQ(node->getReferenceCount(), 2u);
    // A move hands the reference over and leaves the count alone, whereas the copy above raised it
    // from 1 to 2.
    RefPtr<Node> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    a.reset();
    EXPECT_EQ(c->getReferenceCount(), 1u);
}

} // namespace
} // namespace coretest
