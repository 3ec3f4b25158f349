/*
 * Makes an autoreleased action that carries nothing but a duration; null when allocation fails.
 */
#include "engine/core/Actions.h"

#include <new>

namespace engine {

DelayTime* DelayTime::create(float seconds) {
    auto* action = new (std::nothrow) DelayTime();
    if (!action) return nullptr;
    action->initWithDuration(seconds);
    action->autorelease();
    return action;
}

} // namespace engine
