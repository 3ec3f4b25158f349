/*
 * Fades a node's opacity linearly: startWithTarget records the starting value and update blends
 * from it to to_, which FadeIn and FadeOut fix at 255 and 0.
 */
#include "engine/core/Actions.h"
#include "engine/core/Node.h"

#include <cmath>

namespace engine {

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) {
    auto* action = new (std::nothrow) FadeTo();
    if (!action) return nullptr;
    action->initWithDuration(seconds);
    action->to_ = opacity;
    action->autorelease();
    return action;
}

FadeIn* FadeIn::create(float seconds) {
    auto* action = new (std::nothrow) FadeIn();
    if (!action) return nullptr;
    action->initWithDuration(seconds);
    action->to_ = 255;
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float seconds) {
    auto* action = new (std::nothrow) FadeOut();
    if (!action) return nullptr;
    action->initWithDuration(seconds);
    action->to_ = 0;
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at start, not at creation, so the fade continues from whatever opacity the node has by
    // then.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    const float opacity = from_ + (static_cast<float>(to_) - from_) * t;
    // Rounds instead of truncating: from 255 to 0 at t = 0.5 gives 127.5, stored as 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(opacity)));
}

} // namespace engine
