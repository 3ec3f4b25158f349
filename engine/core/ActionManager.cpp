#include "engine/core/ActionManager.h"

#include "engine/core/Action.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace engine {

// The entries are kept in the order the actions were added (the order they step in). Two
// indexes keep adding, removing and counting from scanning every entry: each running action's
// place in the list, and each target's running actions in the order they were added. A node
// without actions (most of them, when a screen with many nodes goes) is one hash lookup. A
// removed action leaves a mark in the list, which is closed up at the end of the next update
// or once marks are half of it, so that removing many actions one by one stays linear.
struct ActionManager::Impl {
    struct Entry {
        Action* action; ///< Retained while not removed.
        Node* target;   ///< Retained while not removed.
        bool removed;
        bool fresh; ///< Added outside an update, or paused, and not stepped since.
        /// While above 0 the action is idle (Action::getIdleTime) and not stepped: what is
        /// left of its idle time, less a margin. Its steps from frame `asleepFrom` on wait in
        /// `heldSteps`.
        double idleLeft = 0;
        std::uint64_t asleepFrom = 0;
    };
    std::vector<Entry> entries;
    std::vector<Entry> pending; ///< Removed, not yet released.
    std::vector<Entry> spare;   ///< Kept for its buffer: releasing allocates nothing.
    std::unordered_map<const Action*, std::size_t> indexOf;         ///< running actions only
    std::unordered_map<const Node*, std::vector<Action*>> byTarget; ///< running actions only
    std::size_t marks = 0; ///< removed entries still in `entries`
    int updating = 0;
    bool stepping = false; ///< Inside update(): what is added now waits for the next one.
    /// The updates' dt from frame `heldFrom` on, while any action is asleep; frames count
    /// updates.
    std::vector<float> heldSteps;
    std::uint64_t heldFrom = 0, frame = 0;
    std::size_t asleep = 0;
    std::size_t steppedLastUpdate = 0;

    /// After some seconds of frames every sleeper wakes, so that the list of held steps stays
    /// short.
    static constexpr std::size_t kMostHeld = 600;

    void step(float dt, bool freshStartNow);

    /// Wakes an idle action: gives it the steps held back since it fell asleep, in order.
    void wake(std::size_t i) {
        Entry& e = entries[i];
        if (e.idleLeft <= 0) return;
        e.idleLeft = 0;
        --asleep;
        Action* action = e.action; // `e` may move if a step adds actions
        for (std::uint64_t f = e.asleepFrom; f < frame; ++f)
            action->step(heldSteps[std::size_t(f - heldFrom)]);
    }

    void add(Action* action, Node* target) {
        indexOf.emplace(action, entries.size());
        byTarget[target].push_back(action);
        entries.push_back({action, target, false, !stepping, 0, 0});
    }

    /// Stops and removes entry i.
    void stopEntry(std::size_t i) {
        if (entries[i].removed) return;
        // Its clock is brought up to date first (the held steps change nothing else).
        ++updating;
        wake(i);
        --updating;
        Entry& e = entries[i];
        e.removed = true;
        ++marks;
        pending.push_back(e);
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
        purge(false);
    }

    // Releases removed actions and their targets, and closes up the list when marks are many
    // (or always, with `closeUp`); not while an update is walking the list.
    void purge(bool closeUp) {
        if (updating) return;
        if (marks > 0 && (closeUp || marks * 2 >= entries.size())) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].removed) continue;
                if (kept != i) indexOf[entries[i].action] = kept;
                entries[kept++] = entries[i];
            }
            entries.resize(kept);
            marks = 0;
        }
        // Releasing may destroy nodes and actions, which may remove more: release until none.
        while (!pending.empty()) {
            std::vector<Entry> dead;
            dead.swap(spare);
            dead.clear();
            dead.swap(pending);
            for (Entry& e : dead) {
                e.action->release();
                e.target->release();
            }
            dead.clear();
            if (dead.capacity() > spare.capacity()) dead.swap(spare);
        }
    }
};

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
    // Live entries and removed ones not yet released; the other marks hold nothing.
    std::vector<Impl::Entry> held;
    for (const Impl::Entry& e : impl_->entries)
        if (!e.removed) held.push_back(e);
    held.insert(held.end(), impl_->pending.begin(), impl_->pending.end());
    impl_->entries.clear();
    impl_->pending.clear();
    for (auto& e : held) {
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
    impl_->purge(false);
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

double ActionManager::secondsAsleep() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Impl::Entry& e : impl_->entries) {
        if (e.removed || !e.target->isRunning()) continue;
        if (e.idleLeft <= 0) return 0;
        soonest = std::min(soonest, e.idleLeft);
    }
    return soonest;
}

std::size_t ActionManager::getSteppedInLastUpdate() const {
    return impl_->steppedLastUpdate;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = impl_->byTarget.find(target);
    return it == impl_->byTarget.end() ? 0 : it->second.size();
}

void ActionManager::step(float dt, bool freshStartNow) {
    impl_->step(dt, freshStartNow);
}

void ActionManager::Impl::step(float dt, bool freshStartNow) {
    ++updating;
    const bool nested = stepping;
    stepping = true;
    // The frame's dt is kept while an action sleeps through it. After some seconds of frames
    // every sleeper wakes, so that the list of held steps stays short.
    const bool wakeAll = asleep > 0 && heldSteps.size() >= kMostHeld;
    if (asleep == 0) {
        heldSteps.clear();
        heldFrom = frame;
    }
    heldSteps.push_back(dt);
    // A sleeper is stepped again this early before its idle time ends, far more than the
    // rounding of summed steps.
    constexpr double kMargin = 1e-4;
    std::size_t stepped = 0;
    const std::size_t count = entries.size(); // actions added now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Copy: the step may add entries and reallocate the list.
        Entry e = entries[i];
        if (e.removed) continue;
        const bool running = e.target->isRunning();
        if (e.idleLeft > 0) {
            if (running && !wakeAll && e.idleLeft > double(dt)) {
                entries[i].idleLeft -= double(dt);
                continue;
            }
            // The held steps came while the target ran; this frame's follows as usual.
            wake(i);
        }
        // A paused action resumes, like a new one, at the time of the frame its target is back.
        entries[i].fresh = !running;
        if (!running) continue;
        e.action->step(e.fresh && freshStartNow ? 0.0f : dt);
        ++stepped;
        if (e.action->isDone()) {
            stopEntry(i);
            continue;
        }
        const double idle = e.action->getIdleTime() - kMargin;
        if (idle > 0 && !entries[i].removed) {
            entries[i].idleLeft = idle;
            entries[i].asleepFrom = frame + 1;
            ++asleep;
        }
    }
    steppedLastUpdate = stepped;
    ++frame;
    if (wakeAll) {
        // Every sleeper now fell asleep after this frame.
        heldSteps.clear();
        heldFrom = frame;
    }
    stepping = nested;
    --updating;
    purge(true);
}

} // namespace engine
