// Event listeners. A touch listener is attached to a node (scene-graph priority): on touch
// began each listener is asked in the reverse of drawing order; one that returns true claims
// the touch and alone receives its moved/ended/cancelled; a claimer that swallows stops the
// walk. A custom listener hears events by name.
#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Set by the dispatcher when removed; a removed listener is never called again.
    bool isRemoved() const { return removed_; }

protected:
    EventListener() = default;
    friend class EventDispatcher;
    bool enabled_ = true;
    bool removed_ = false;
};

class TouchListener : public EventListener {
public:
    static TouchListener* create();

    /// Return true to claim the touch.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    /// When set, a claimed touch is not offered to listeners of lower priority.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    Node* getNode() const { return node_; }

private:
    friend class EventDispatcher;
    TouchListener() = default;
    bool swallow_ = false;
    Node* node_ = nullptr;
};

class CustomEvent {
public:
    explicit CustomEvent(std::string name, void* userData = nullptr)
        : name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_;
};

class CustomListener : public EventListener {
public:
    static CustomListener* create(const std::string& eventName,
                                  std::function<void(CustomEvent*)> callback);
    const std::string& getEventName() const { return name_; }

private:
    friend class EventDispatcher;
    CustomListener() = default;
    std::string name_;
    std::function<void(CustomEvent*)> callback_;
};

} // namespace engine
