#include "engine/core/Actions.h"

#include <new>

namespace engine {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    for (Action* a : actions)
        if (!a) return nullptr;
    auto* sequence = new (std::nothrow) Sequence();
    if (!sequence) return nullptr;
    sequence->actions_ = actions;
    for (Action* a : actions)
        a->retain();
    sequence->autorelease();
    return sequence;
}

Sequence::~Sequence() {
    for (Action* a : actions_)
        a->release();
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    float left = dt;
    while (current_ < actions_.size()) {
        const std::size_t index = current_;
        Action* action = actions_[index];
        left = action->step(left);
        // A step (a CallFunc) may stop this sequence; then nothing more of it runs.
        if (current_ != index || !action->isDone()) return 0;
        action->stop();
        if (current_ != index) return 0;
        // The time this step did not use goes to the next one, which starts at once: actions
        // that take no time (CallFunc) run in the same frame as the end of their predecessor.
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    return left;
}

bool Sequence::isDone() const {
    return current_ >= actions_.size();
}

void Sequence::stop() {
    if (current_ < actions_.size()) {
        const std::size_t index = current_;
        current_ = actions_.size();
        actions_[index]->stop();
    }
}

double Sequence::getIdleTime() const {
    // The current action's idle time ends before it does, and the next one starts then.
    return current_ < actions_.size() ? actions_[current_]->getIdleTime() : 0;
}

float Sequence::getDuration() const {
    float total = 0;
    for (const Action* a : actions_) {
        if (a->getDuration() < 0) return -1;
        total += a->getDuration();
    }
    return total;
}

} // namespace engine
