/*
 * Keeps one retained touch listener in the caller's pointer: renewal swaps it for a fresh one once
 * the old is missing or removed, and dropping disarms it before letting it go.
 */
#include "engine/render/WidgetListener.h"

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"

namespace engine {

TouchListener* renewTouchListener(TouchListener*& listener, Node* node, bool swallow) {
    if (listener && !listener->isRemoved()) return nullptr;
    if (listener) listener->release();
    listener = TouchListener::create();
    if (!listener) return nullptr;
    // This reference keeps isRemoved() answerable after the dispatcher lets go of the listener;
    // the next renewal or dropTouchListener gives it back.
    listener->retain();
    listener->setSwallowTouches(swallow);
    Director::getInstance()->getEventDispatcher().addTouchListener(listener, node);
    return listener;
}

void dropTouchListener(TouchListener*& listener) {
    if (!listener) return;
    listener->onTouchBegan = nullptr;
    listener->onTouchMoved = nullptr;
    listener->onTouchEnded = nullptr;
    listener->onTouchCancelled = nullptr;
    listener->setEnabled(false);
    if (!listener->isRemoved())
        if (Director* director = Director::getLiveInstance())
            director->getEventDispatcher().removeListener(listener);
    listener->release();
    listener = nullptr;
}

} // namespace engine
