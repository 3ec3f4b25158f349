/*
 * Feeds touches and custom events straight into the dispatcher and compares the log of handler
 * calls with the expected list. A touch is offered at its beginning to listeners in the reverse of
 * drawing order; returning true claims it, and the later phases, looked up by touch id, go to the
 * claimers. The fixture keeps one scene running as the root of that walk, and its helpers build
 * named nodes and listeners that log under those names. Several tests change nodes and listeners
 * from inside handlers, to pin down what a dispatch in progress still calls.
 */
#include "CoreTest.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"

namespace coretest {
namespace {

using namespace engine;

class EventDispatcherTest : public CoreTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        // Listeners on nodes outside a running tree are passed over, so the scene has to run
        // before a test sends a touch.
        run(scene);
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    /// A listener on `node` that logs "<node name>.<phase>" and claims when `claim` says so.
    TouchListener* listen(Node* node, bool claim, bool swallow = false) {
        TouchListener* l = TouchListener::create();
        // Copied here and captured by value, so the handlers can outlive this call. The node needs
        // its name before listen() is called; one given later would not reach the log.
        const std::string name = node->getName();
        l->onTouchBegan = [this, name, claim](Touch*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + ".cancelled"); };
        l->setSwallowTouches(swallow);
        dispatcher().addTouchListener(l, node);
        return l;
    }
    Node* named(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z, name);
        return node;
    }
    // One whole gesture with id 0. Just the beginning needs the scene, to find whom to ask; the
    // other phases follow the id to the claimers.
    void touch(Vec2 at = {10, 10}) {
        dispatcher().touchBegan(0, at, scene);
        dispatcher().touchMoved(0, at + Vec2(1, 1));
        dispatcher().touchEnded(0, at + Vec2(2, 2));
    }

    Scene* scene = nullptr;
};

TEST_F(EventDispatcherTest, PriorityIsTheReverseOfDrawingOrderThroughTheWholeTree) {
    // Drawing order: c (z −1), a1 (a's z −1 child), a, a2 (a's z 1 child), b, b1.
    Node* a = named(scene, "a");
    Node* b = named(scene, "b");
    Node* c = named(scene, "c", -1);
    Node* a2 = named(a, "a2", 1);
    Node* a1 = named(a, "a1", -1);
    Node* b1 = named(b, "b1");
    // Registered in an order that matches neither drawing nor the expected result, so the order of
    // registration cannot explain the outcome.
    for (Node* n : {a, b, c, a1, a2, b1})
        listen(n, false);
    dispatcher().touchBegan(0, {0, 0}, scene);
    EXPECT_EQ(log, (Log{"b1.began", "b.began", "a2.began", "a.began", "a1.began", "c.began"}));

    log.clear();
    c->setLocalZOrder(5); // now drawn last: asked first
    dispatcher().touchBegan(1, {0, 0}, scene);
    EXPECT_EQ(log.front(), "c.began");
}

TEST_F(EventDispatcherTest, ClaimingAndSwallowingDecideWhoHearsTheTouch) {
    const struct {
        const char* what;
        bool topClaims, topSwallows, bottomClaims;
        Log expected;
    } cases[] = {
        {"top claims and swallows", true, true, true, {"top.began", "top.moved", "top.ended"}},
        {"top claims without swallowing",
         true,
         false,
         false,
         {"top.began", "bottom.began", "top.moved", "top.ended"}},
        {"both claim",
         true,
         false,
         true,
         {"top.began", "bottom.began", "top.moved", "bottom.moved", "top.ended", "bottom.ended"}},
        {"top declines, swallowing or not",
         false,
         true,
         true,
         {"top.began", "bottom.began", "bottom.moved", "bottom.ended"}},
        {"nobody claims", false, false, false, {"top.began", "bottom.began"}},
    };
    // `bottom` is added first with the same z, so it is drawn first and asked second. Swallowing
    // takes effect together with a claim: a top listener that claims and swallows keeps the touch
    // from `bottom`, while one that declines lets it through whatever its swallow flag says.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Node* bottom = named(scene, "bottom");
        Node* top = named(scene, "top");
        listen(top, c.topClaims, c.topSwallows);
        listen(bottom, c.bottomClaims);
        touch();
        EXPECT_EQ(log, c.expected);
        // Removal with cleanup also drops the listeners, so the next case starts without those of
        // this one.
        top->removeFromParent();
        bottom->removeFromParent();
    }
}

TEST_F(EventDispatcherTest, OnlyVisibleRunningEnabledListenersAreAsked) {
    Node* hidden = named(scene, "hidden");
    Node* underHidden = named(hidden, "underHidden");
    Node* disabled = named(scene, "disabled");
    Node* shown = named(scene, "shown");
    // Belongs to no parent, so the test holds a reference itself.
    RefPtr<Node> offStage(Node::create());
    offStage->setName("offStage");
    for (Node* n : {underHidden, disabled, shown, offStage.get()})
        listen(n, false);
    hidden->setVisible(false);
    listen(disabled, false)->setEnabled(false); // a second, disabled listener
    dispatcher().touchBegan(0, {0, 0}, scene);
    // The single "disabled.began" comes from the node's first, enabled listener: switching off one
    // listener leaves another on the same node alone.
    EXPECT_EQ(log, (Log{"shown.began", "disabled.began"}));

    log.clear();
    hidden->setVisible(true);
    dispatcher().touchBegan(1, {0, 0}, scene);
    EXPECT_EQ(log, (Log{"shown.began", "disabled.began", "underHidden.began"}));
}

TEST_F(EventDispatcherTest, CancelAndEndGoToTheClaimerOnly) {
    Node* a = named(scene, "a");
    Node* b = named(scene, "b");
    listen(a, true);
    listen(b, false);
    dispatcher().touchBegan(3, {0, 0}, scene);
    dispatcher().touchCancelled(3);
    dispatcher().touchEnded(3, {0, 0}); // already over: nobody hears it
    EXPECT_EQ(log, (Log{"b.began", "a.began", "a.cancelled"}));

    log.clear();
    dispatcher().touchBegan(1, {0, 0}, scene);
    dispatcher().touchBegan(2, {0, 0}, scene);
    dispatcher().cancelAllTouches();
    // Both touches are offered to both listeners and `a` claims both, so cancelling them together
    // gives one call per touch.
    EXPECT_EQ(log, (Log{"b.began", "a.began", "b.began", "a.began", "a.cancelled", "a.cancelled"}));
}

TEST_F(EventDispatcherTest, TouchCarriesItsLocations) {
    Node* n = named(scene, "n");
    std::vector<Vec2> seen;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchMoved = [&](Touch* t) { seen.push_back(t->getDelta()); };
    l->onTouchEnded = [&](Touch* t) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    dispatcher().addTouchListener(l, n);
    dispatcher().touchBegan(0, {10, 10}, scene);
    dispatcher().touchMoved(0, {15, 12});
    dispatcher().touchEnded(0, {20, 20});
    // The delta is (15, 12) − (10, 10) = (5, 2). By the time the end is heard, the location is
    // already (20, 20) and the last move has become the previous one.
    EXPECT_EQ(seen, (std::vector<Vec2>{{5, 2}, {10, 10}, {15, 12}, {20, 20}}));
}

TEST_F(EventDispatcherTest, PopupThatRemovesItselfInItsOwnHandlerIsSafe) {
    for (const char* phase : {"began", "ended"}) {
        SCOPED_TRACE(phase);
        log.clear();
        Node* popup = LoggedNode::create("popup", &log);
        scene->addChild(popup);
        Node* button = LoggedNode::create("button", &log);
        popup->addChild(button);
        frames(1); // the pool lets go: the scene alone holds the popup
        TouchListener* l = TouchListener::create();
        const bool inBegan = std::string(phase) == "began";
        l->onTouchBegan = [=](Touch* t) {
            if (inBegan) popup->removeFromParent();
            // In the "began" round the popup is already off the tree here, so the touch is
            // declined and the rest of the gesture reaches nobody.
            return t != nullptr && !inBegan;
        };
        l->onTouchEnded = [=, this](Touch*) {
            // Drops the scene's reference, the last one outside the dispatch, so reading `button`
            // below relies on the dispatcher keeping the node alive until the handler returns.
            popup->removeFromParent();
            // The node is still alive while its handler runs.
            log.push_back(button->getName() + ".handled");
        };
        l->setSwallowTouches(true);
        dispatcher().addTouchListener(l, button);
        touch();
        EXPECT_NE(at("popup.dtor"), -1);
        EXPECT_NE(at("button.dtor"), -1);
        if (!inBegan) {
            EXPECT_LT(at("button.handled"), at("button.dtor"));
        }
    }
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringADispatchAreSafe) {
    Node* bottom = named(scene, "bottom");
    Node* middle = named(scene, "middle");
    Node* top = named(scene, "top");
    listen(bottom, false);
    TouchListener* middleListener = listen(middle, false);
    TouchListener* topListener = TouchListener::create();
    topListener->onTouchBegan = [&](Touch*) {
        log.push_back("top.began");
        dispatcher().removeListener(middleListener); // later in this walk: not called
        listen(named(scene, "fresh"), false);        // first in line, from the next touch on
        return false;
    };
    dispatcher().addTouchListener(topListener, top);
    dispatcher().touchBegan(0, {0, 0}, scene);
    EXPECT_EQ(log, (Log{"top.began", "bottom.began"}));
    EXPECT_TRUE(middleListener->isRemoved());

    log.clear();
    // Its handler would otherwise add a further `fresh` node on this touch.
    dispatcher().removeListener(topListener);
    dispatcher().touchBegan(1, {0, 0}, scene);
    EXPECT_EQ(log, (Log{"fresh.began", "bottom.began"}));
}

TEST_F(EventDispatcherTest, CleanupAndRemovalByNodeDropTouchListeners) {
    Node* parent = named(scene, "parent");
    Node* child = named(parent, "child");
    Node* keep = named(scene, "keep");
    listen(parent, false);
    listen(child, false);
    listen(keep, false);
    // The flag extends the removal to the subtree, so `child` falls silent along with `parent`.
    dispatcher().removeListenersForNode(parent, true);
    dispatcher().touchBegan(0, {0, 0}, scene);
    EXPECT_EQ(log, (Log{"keep.began"}));

    log.clear();
    listen(child, false);
    // Without a parent the child lives on the pool's reference, so no frame may run between this
    // and the next line.
    child->removeFromParent(false); // no cleanup: the listener stays and works again later
    parent->addChild(child);
    keep->removeFromParent(); // cleanup: its listener goes
    dispatcher().touchBegan(1, {0, 0}, scene);
    EXPECT_EQ(log, (Log{"child.began"}));
}

TEST_F(EventDispatcherTest, CustomListenersHearTheirEventInTheOrderAdded) {
    Log heard;
    int data = 42;
    dispatcher().addCustomListener("go", [&](CustomEvent* e) {
        // The event carries an untyped pointer, so the cast has to match what the dispatch passes,
        // here the address of an int.
        heard.push_back("first:" + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    dispatcher().addCustomListener("other", [&](CustomEvent*) { heard.push_back("other"); });
    dispatcher().addCustomListener("go", [&](CustomEvent* e) {
        heard.push_back("second:" + e->getEventName());
        // Added while dispatching: hears the next event, not this one.
        dispatcher().addCustomListener("go", [&](CustomEvent*) { heard.push_back("late"); });
    });
    dispatcher().dispatchCustomEvent("go", &data);
    EXPECT_EQ(heard, (Log{"first:42", "second:go"}));
    EXPECT_EQ(dispatcher().customListenerCount("go"), 3u);
    dispatcher().dispatchCustomEvent("nobody");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(EventDispatcherTest, RemovingAllListenersOfANameInsideOneTakesEffectAtOnce) {
    Log heard;
    dispatcher().addCustomListener("done", [&](CustomEvent*) {
        heard.push_back("first");
        // The second listener is still due in this dispatch; it is skipped, while listeners under
        // other names stay.
        dispatcher().removeCustomListeners("done");
    });
    dispatcher().addCustomListener("done", [&](CustomEvent*) { heard.push_back("second"); });
    dispatcher().addCustomListener("kept", [&](CustomEvent*) { heard.push_back("kept"); });
    dispatcher().dispatchCustomEvent("done");
    EXPECT_EQ(heard, (Log{"first"}));
    EXPECT_EQ(dispatcher().customListenerCount("done"), 0u);
    dispatcher().dispatchCustomEvent("done");
    dispatcher().dispatchCustomEvent("kept");
    EXPECT_EQ(heard, (Log{"first", "kept"}));
}

TEST_F(EventDispatcherTest, ACustomListenerMayRemoveItself) {
    int calls = 0;
    // Captured by reference, because the listener's address is known only after the lambda has
    // been built and handed over.
    CustomListener* self = nullptr;
    self = dispatcher().addCustomListener("once", [&](CustomEvent*) {
        ++calls;
        dispatcher().removeListener(self);
    });
    dispatcher().dispatchCustomEvent("once");
    dispatcher().dispatchCustomEvent("once");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dispatcher().customListenerCount("once"), 0u);
}

} // namespace
} // namespace coretest
