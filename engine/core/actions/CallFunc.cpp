#include "engine/core/Actions.h"

#include <new>

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* action = new (std::nothrow) CallFunc();
    if (!action) return nullptr;
    action->fn_ = std::move(fn);
    action->autorelease();
    return action;
}

void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float CallFunc::step(float dt) {
    if (done_) return dt;
    // Marked done first: the function may stop this action or start it again.
    done_ = true;
    if (fn_) fn_();
    return dt;
}

} // namespace engine
