#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <vector>

namespace engine {

struct ActionManager::Impl {
    struct Entry {
        Action* action; ///< Retained.
        Node* target;   ///< Retained.
        bool removed;
        bool fresh; ///< Added outside an update, or paused, and not stepped since.
    };
    std::vector<Entry> entries;
    std::vector<Entry> spare; ///< Kept for its buffer: purging allocates nothing.
    int updating = 0;
    bool stepping = false; ///< Inside update(): what is added now waits for the next one.
    bool anyRemoved = false;

    void step(float dt, bool freshStartNow);

    void stopEntry(Entry& e) {
        if (e.removed) return;
        e.removed = true;
        anyRemoved = true;
        // stop() may run code that adds or removes actions; nothing is released until it is done.
        Action* action = e.action;
        ++updating;
        action->stop();
        --updating;
        purge();
    }

    // Releases removed entries, unless an update is walking them (it purges when it is done).
    void purge() {
        if (updating || !anyRemoved) return;
        anyRemoved = false;
        std::vector<Entry> dead;
        dead.swap(spare);
        dead.clear();
        // Keeps the order of the live entries.
        std::size_t kept = 0;
        for (const Entry& e : entries) {
            if (e.removed)
                dead.push_back(e);
            else
                entries[kept++] = e;
        }
        entries.resize(kept);
        // Releasing may destroy nodes and actions (and purge again); the list is consistent.
        for (Entry& e : dead) {
            e.action->release();
            e.target->release();
        }
        dead.clear();
        if (dead.capacity() > spare.capacity()) dead.swap(spare);
    }
};

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
    std::vector<Impl::Entry> entries;
    entries.swap(impl_->entries);
    for (auto& e : entries) {
        e.action->release();
        e.target->release();
    }
    delete impl_;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    for (const auto& e : impl_->entries)
        if (e.action == action && !e.removed) return; // already running
    action->retain();
    target->retain();
    impl_->entries.push_back({action, target, false, !impl_->stepping});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        if (impl_->entries[i].action == action && !impl_->entries[i].removed) {
            impl_->stopEntry(impl_->entries[i]);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    ++impl_->updating;
    for (std::size_t i = 0; i < impl_->entries.size(); ++i)
        if (impl_->entries[i].target == target) impl_->stopEntry(impl_->entries[i]);
    --impl_->updating;
    impl_->purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        auto& e = impl_->entries[i];
        if (e.target == target && !e.removed && e.action->getTag() == tag) {
            impl_->stopEntry(e);
            return;
        }
    }
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(impl_->entries.begin(), impl_->entries.end(),
                      [target](const Impl::Entry& e) { return e.target == target && !e.removed; }));
}

void ActionManager::update(float dt) {
    impl_->step(dt, false);
}

void ActionManager::stepFrame(float dt) {
    impl_->step(dt, true);
}

void ActionManager::Impl::step(float dt, bool freshStartNow) {
    ++updating;
    const bool nested = stepping;
    stepping = true;
    const std::size_t count = entries.size(); // actions added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Copy: the step may add entries and reallocate the list.
        Entry e = entries[i];
        if (e.removed) continue;
        // A paused action resumes, like a new one, at the time of the frame its target is back.
        entries[i].fresh = !e.target->isRunning();
        if (entries[i].fresh) continue;
        e.action->step(e.fresh && freshStartNow ? 0.0f : dt);
        if (e.action->isDone()) stopEntry(entries[i]);
    }
    stepping = nested;
    --updating;
    purge();
}

} // namespace engine
