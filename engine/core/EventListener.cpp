/*
 * Both factories return an autoreleased listener, or null when allocation fails, so a caller must
 * retain it or register it with the dispatcher before the pool drains to keep it alive.
 */
#include "engine/core/EventListener.h"

#include <new>

namespace engine {

TouchListener* TouchListener::create() {
    auto* listener = new (std::nothrow) TouchListener();
    if (listener) listener->autorelease();
    return listener;
}

CustomListener* CustomListener::create(const std::string& eventName,
                                       std::function<void(CustomEvent*)> callback) {
    auto* listener = new (std::nothrow) CustomListener();
    if (!listener) return nullptr;
    listener->name_ = eventName;
    listener->callback_ = std::move(callback);
    listener->autorelease();
    return listener;
}

} // namespace engine
