// EventDispatcher: touch and custom events. One instance, owned by the Director.
// Adding or removing listeners while an event is being dispatched is safe; removals take
// effect at once (a removed listener is not called again, even later in the same dispatch).
#pragma once

#include "engine/core/EventListener.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;
class Scene;

class EventDispatcher {
public:
    /// Attaches a touch listener to `node` (retains the listener). It is asked only while the
    /// node is running and it and all its ancestors are visible. Removed when the node is
    /// cleaned up.
    void addTouchListener(TouchListener* listener, Node* node);
    /// Registers a custom listener (retained) called for events named `name`, in the order added.
    CustomListener* addCustomListener(const std::string& name,
                                      std::function<void(CustomEvent*)> callback);
    void removeListener(EventListener* listener);
    /// Removes every custom listener of `name`, at once, also from inside one of them.
    void removeCustomListeners(const std::string& name);
    /// Removes every touch listener attached to `node` (optionally its descendants too).
    void removeListenersForNode(Node* node, bool recursive = false);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    std::size_t customListenerCount(const std::string& name) const;

    // ---- Touches, fed by the frame loop or a test driver (design coordinates) ----------------
    void touchBegan(int id, Vec2 location, Scene* scene);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id);
    /// Cancels every touch in progress (e.g. when a transition starts).
    void cancelAllTouches();

    EventDispatcher();
    ~EventDispatcher();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace engine
