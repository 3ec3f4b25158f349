#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

// The entries are kept in the order the actions were added (the order they step in). Two
// indexes keep adding, removing and counting from scanning every entry: each running action's
// place in the list, and each target's running actions in the order they were added. A node
// without actions (most of them, when a screen with many nodes goes) is one hash lookup.
struct ActionManager::Impl {
    struct Entry {
        Action* action; ///< Retained.
        Node* target;   ///< Retained.
        bool removed;
    };
    std::vector<Entry> entries;
    std::vector<Entry> spare; ///< Kept for its buffer: purging allocates nothing.
    std::unordered_map<const Action*, std::size_t> indexOf;         ///< running actions only
    std::unordered_map<const Node*, std::vector<Action*>> byTarget; ///< running actions only
    int updating = 0;
    bool anyRemoved = false;

    void add(Action* action, Node* target) {
        indexOf.emplace(action, entries.size());
        byTarget[target].push_back(action);
        entries.push_back({action, target, false});
    }

    void stopEntry(std::size_t i) {
        Entry& e = entries[i];
        if (e.removed) return;
        e.removed = true;
        anyRemoved = true;
        Action* action = e.action;
        indexOf.erase(action);
        if (auto it = byTarget.find(e.target); it != byTarget.end()) {
            std::vector<Action*>& list = it->second;
            list.erase(std::find(list.begin(), list.end(), action));
            if (list.empty()) byTarget.erase(it);
        }
        // stop() may run code that adds or removes actions; nothing is released until it is done.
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
            if (e.removed) {
                dead.push_back(e);
            } else {
                if (kept != std::size_t(&e - entries.data())) indexOf[e.action] = kept;
                entries[kept++] = e;
            }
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
    if (impl_->indexOf.contains(action)) return; // already running
    action->retain();
    target->retain();
    impl_->add(action, target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (auto it = impl_->indexOf.find(action); it != impl_->indexOf.end())
        impl_->stopEntry(it->second);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    ++impl_->updating;
    // Also stops what the stopped actions start on the same target.
    for (auto it = impl_->byTarget.find(target); it != impl_->byTarget.end();
         it = impl_->byTarget.find(target))
        impl_->stopEntry(impl_->indexOf.at(it->second.front()));
    --impl_->updating;
    impl_->purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = impl_->byTarget.find(target);
    if (it == impl_->byTarget.end()) return;
    for (Action* action : it->second) {
        if (action->getTag() == tag) {
            impl_->stopEntry(impl_->indexOf.at(action));
            return;
        }
    }
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = impl_->byTarget.find(target);
    return it == impl_->byTarget.end() ? 0 : it->second.size();
}

void ActionManager::update(float dt) {
    ++impl_->updating;
    const std::size_t count = impl_->entries.size(); // actions added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Copy: the step may add entries and reallocate the list.
        Impl::Entry e = impl_->entries[i];
        if (e.removed || !e.target->isRunning()) continue;
        e.action->step(dt);
        if (e.action->isDone()) impl_->stopEntry(i);
    }
    --impl_->updating;
    impl_->purge();
}

} // namespace engine
