/*
 * Moves a node in a straight line from where it stands at the start to a fixed position.
 */
#include "engine/core/Actions.h"
#include "engine/core/Node.h"

namespace engine {

MoveTo* MoveTo::create(float seconds, Vec2 position) {
    auto* action = new (std::nothrow) MoveTo();
    if (!action) return nullptr;
    action->initWithDuration(seconds);
    action->to_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Computed from the start point each time, so rounding errors do not add up over frames.
    target_->setPosition(from_ + (to_ - from_) * t);
}

} // namespace engine
