/*
 * Routes touches and named events to the listeners registered for them. When a touch begins, the
 * visible part of the scene is walked, listeners are asked front to back, and those that claim the
 * touch are recorded under its id. Later moves, ends and cancels go straight to that record
 * without walking the scene again, and an id with no record is ignored. Each registered listener
 * holds one reference from its list, given back when it is detached or the dispatcher dies.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine {

// Every walk over listeners runs over a retained copy and skips listeners flagged as removed,
// so handlers may add or remove listeners (their own included) and remove their own node.
struct EventDispatcher::Impl {
    std::vector<TouchListener*> touch;   ///< Retained, in the order added.
    std::vector<CustomListener*> custom; ///< Retained, in the order added.

    struct ActiveTouch {
        std::shared_ptr<Touch> touch; ///< Shared: a handler may end the touch under a walk.
        std::vector<RefPtr<TouchListener>> claimers; ///< In the order they claimed.
    };
    // Keyed by touch id. An entry exists only while at least one listener has claimed the touch.
    std::map<int, ActiveTouch> active;

    // Sets the flag before the release, which may destroy the listener; a walk holding its own
    // reference sees the flag and skips it. False means the listener is not in this list.
    template <class L> static bool detach(std::vector<L*>& list, EventListener* listener) {
        auto it = std::find(list.begin(), list.end(), listener);
        if (it == list.end()) return false;
        list.erase(it);
        listener->removed_ = true;
        listener->release();
        return true;
    }

    using ByNode = std::unordered_map<const Node*, std::vector<TouchListener*>>;
    using Order = std::vector<std::pair<RefPtr<Node>, RefPtr<TouchListener>>>;

    // Listeners of the scene's nodes in the reverse of drawing order, visiting only visible
    // subtrees (a node is asked only if it and all its ancestors are visible).
    Order touchOrder(Scene* scene) const {
        ByNode byNode;
        for (TouchListener* l : touch)
            byNode[l->node_].push_back(l);
        Order order;
        if (byNode.empty()) return order;
        collect(scene, byNode, order);
        std::reverse(order.begin(), order.end());
        return order;
    }

    // Appends in drawing order: children with negative z, the node itself, then the rest. Children
    // with z -1, 0 and 2 under P give -1, P, 0, 2, which touchOrder reverses to 2, 0, P, -1.
    // Sorting comes first because the first loop stops at the first child that is not negative.
    static void collect(Node* node, const ByNode& byNode, Order& order) {
        if (!node->isVisible()) return;
        node->sortChildren();
        const auto& children = node->getChildren();
        std::size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            collect(children[i], byNode, order);
        // Several listeners on one node: after the reversal the first added is asked first.
        if (auto it = byNode.find(node); it != byNode.end())
            for (auto l = it->second.rbegin(); l != it->second.rend(); ++l)
                order.emplace_back(node, *l);
        for (; i < children.size(); ++i)
            collect(children[i], byNode, order);
    }

    // Asked again just before each handler, since an earlier handler in the same walk may have
    // hidden or removed the node after the order was built.
    static bool isTouchable(const Node* node) {
        if (!node->isRunning()) return false;
        for (const Node* n = node; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }
};

EventDispatcher::EventDispatcher() : impl_(new Impl) {}

EventDispatcher::~EventDispatcher() {
    Impl* impl = impl_;
    // Cleared before anything is released: dropping a listener can destroy nodes its callbacks
    // captured, and their call to removeListenersForNode must find null here.
    impl_ = nullptr;
    impl->active.clear();
    for (TouchListener* l : impl->touch) {
        l->removed_ = true;
        l->release();
    }
    for (CustomListener* l : impl->custom) {
        l->removed_ = true;
        l->release();
    }
    delete impl;
}

// A listener already registered keeps its first node; the second call is ignored. The node is not
// retained, so its listeners must be removed before it dies. Resetting the flag lets a removed
// listener be added again.
void EventDispatcher::addTouchListener(TouchListener* listener, Node* node) {
    if (!listener || !node) return;
    if (std::find(impl_->touch.begin(), impl_->touch.end(), listener) != impl_->touch.end()) return;
    listener->retain();
    listener->node_ = node;
    listener->removed_ = false;
    impl_->touch.push_back(listener);
}

CustomListener* EventDispatcher::addCustomListener(const std::string& name,
                                                   std::function<void(CustomEvent*)> callback) {
    CustomListener* listener = CustomListener::create(name, std::move(callback));
    if (!listener) return nullptr;
    listener->retain();
    // The list owns the reference taken above; the caller gets a plain pointer and must retain it
    // to use it after removal.
    impl_->custom.push_back(listener);
    return listener;
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener) return;
    if (!Impl::detach(impl_->touch, listener)) Impl::detach(impl_->custom, listener);
}

void EventDispatcher::removeCustomListeners(const std::string& name) {
    // Gathered first because detach erases from the list being walked. The name is not read after
    // the first release, so it may be a reference to a listener's own name.
    std::vector<CustomListener*> matching;
    for (CustomListener* l : impl_->custom)
        if (l->name_ == name) matching.push_back(l);
    for (CustomListener* l : matching)
        Impl::detach(impl_->custom, l);
}

void EventDispatcher::removeListenersForNode(Node* node, bool recursive) {
    // Null (the dispatcher is being destroyed) or nothing attached: nothing to do.
    if (!impl_ || !node) return;
    std::vector<TouchListener*> matching;
    for (TouchListener* l : impl_->touch) {
        bool match = l->node_ == node;
        // Climbs from the listener's node towards the root: for a listener on C, under B, under A,
        // removing A recursively tests B, then A, and matches. The parent links must still be in
        // place.
        if (!match && recursive)
            for (const Node* n = l->node_ ? l->node_->getParent() : nullptr; n && !match;
                 n = n->getParent())
                match = n == node;
        if (match) matching.push_back(l);
    }
    for (TouchListener* l : matching)
        Impl::detach(impl_->touch, l);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // A listener added by a callback misses this event, while one removed or disabled by a
    // callback is skipped, as the flags are read just before each call.
    std::vector<RefPtr<CustomListener>> listeners;
    for (CustomListener* l : impl_->custom)
        if (l->name_ == name) listeners.emplace_back(l);
    CustomEvent event(name, userData);
    for (auto& l : listeners)
        if (!l->removed_ && l->enabled_ && l->callback_) l->callback_(&event);
}

// Disabled listeners count too.
std::size_t EventDispatcher::customListenerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(impl_->custom.begin(), impl_->custom.end(),
                      [&](const CustomListener* l) { return l->name_ == name; }));
}

void EventDispatcher::touchBegan(int id, Vec2 location, Scene* scene) {
    if (!scene) return;
    if (impl_->active.count(id)) touchCancelled(id); // a lost "up": end the old touch first
    auto order = impl_->touchOrder(scene);
    Impl::ActiveTouch record;
    record.touch = std::make_shared<Touch>(id, location);
    Touch* touch = record.touch.get();
    // The node and the listener stay retained (in `order`) while their handler runs.
    for (auto& [node, listener] : order) {
        if (listener->removed_ || !listener->enabled_ || !listener->onTouchBegan) continue;
        if (!Impl::isTouchable(node.get())) continue;
        if (!listener->onTouchBegan(touch)) continue;
        record.claimers.push_back(listener);
        // If the front listener claims without swallowing and the second claims and swallows, both
        // are recorded and the third is never asked.
        if (listener->swallow_) break;
    }
    if (!record.claimers.empty()) impl_->active[id] = std::move(record);
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    auto it = impl_->active.find(id);
    if (it == impl_->active.end()) return;
    std::shared_ptr<Touch> touch = it->second.touch;
    touch->moveTo(location);
    auto claimers = it->second.claimers; // copy: a handler may end this touch
    for (auto& listener : claimers) {
        if (listener->removed_ || !listener->enabled_ || !listener->onTouchMoved) continue;
        RefPtr<Node> keep(listener->node_);
        listener->onTouchMoved(touch.get());
        // The handler may have ended this touch and begun another with the same id, so finding the
        // id is not enough; the Touch must be the same object too.
        auto now = impl_->active.find(id);
        if (now == impl_->active.end() || now->second.touch != touch) return;
    }
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    auto it = impl_->active.find(id);
    if (it == impl_->active.end()) return;
    // Taken out of the map before any handler runs, so a handler that cancels all touches cannot
    // deliver a second ending, and the id is free for a new touch.
    Impl::ActiveTouch record = std::move(it->second);
    impl_->active.erase(it);
    if (record.touch->getLocation() != location) record.touch->moveTo(location);
    for (auto& listener : record.claimers) {
        if (listener->removed_ || !listener->enabled_ || !listener->onTouchEnded) continue;
        RefPtr<Node> keep(listener->node_);
        listener->onTouchEnded(record.touch.get());
    }
}

// Follows touchEnded but takes no location, so the handlers see the last known one.
void EventDispatcher::touchCancelled(int id) {
    auto it = impl_->active.find(id);
    if (it == impl_->active.end()) return;
    Impl::ActiveTouch record = std::move(it->second);
    impl_->active.erase(it);
    for (auto& listener : record.claimers) {
        if (listener->removed_ || !listener->enabled_ || !listener->onTouchCancelled) continue;
        RefPtr<Node> keep(listener->node_);
        listener->onTouchCancelled(record.touch.get());
    }
}

void EventDispatcher::cancelAllTouches() {
    // Ids are copied because touchCancelled erases entries. If a handler has already cancelled a
    // later id, its turn does nothing.
    std::vector<int> ids;
    for (const auto& [id, record] : impl_->active)
        ids.push_back(id);
    for (int id : ids)
        touchCancelled(id);
}

} // namespace engine
