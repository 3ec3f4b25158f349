#include "engine/core/Actions.h"
#include "engine/core/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() {
    auto* action = new (std::nothrow) RemoveSelf();
    if (!action) return nullptr;
    action->autorelease();
    return action;
}

void RemoveSelf::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float RemoveSelf::step(float dt) {
    if (done_) return dt;
    done_ = true;
    // The action manager holds the target while this runs, so removing it here is safe.
    target_->removeFromParent(true);
    return dt;
}

} // namespace engine
