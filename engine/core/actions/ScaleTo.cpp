/*
 * Moves a node's scale in a straight line from its value at the start to a fixed goal.
 */
#include "engine/core/Actions.h"
#include "engine/core/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float seconds, float scale) {
    return create(seconds, scale, scale);
}

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* action = new (std::nothrow) ScaleTo();
    if (!action) return nullptr;
    action->initWithDuration(seconds);
    action->toX_ = scaleX;
    action->toY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read here and not in create(), so the action begins from whatever scale the node has by
    // then.
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    // From 1 to 3, t = 0.25 gives 1.5.
    target_->setScaleX(fromX_ + (toX_ - fromX_) * t);
    target_->setScaleY(fromY_ + (toY_ - fromY_) * t);
}

} // namespace engine
