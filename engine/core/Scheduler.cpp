#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Floating-point sums of 1/60 drift below round numbers; a delayed call of 1 s must run on the
// 60th frame, not the 61st.
constexpr double kTimeTolerance = 1e-6;

bool isPaused(const Node* node) {
    return node && !node->isRunning();
}

} // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Destroying an entry may release what its function captured, and that may unschedule
    // more: the lists are emptied before any entry goes.
    std::vector<Entry> entries, added;
    entries.swap(entries_);
    added.swap(added_);
}

Scheduler::Entry& Scheduler::makeEntry(Ref* owner) {
    // While ticking, new entries wait aside: the tick calls hooks in place, so entries_ must
    // not move under them.
    Entry& e = (ticking_ ? added_ : entries_).emplace_back();
    e.id = nextId_++;
    e.owner = owner;
    e.node = dynamic_cast<const Node*>(owner);
    return e;
}

Scheduler::Id Scheduler::schedule(Hook hook, Ref* owner) {
    Entry& e = makeEntry(owner);
    e.hook = std::move(hook);
    return e.id;
}

Scheduler::Id Scheduler::scheduleOnce(std::function<void()> fn, float delay, Ref* owner) {
    Entry& e = makeEntry(owner);
    e.once = std::move(fn);
    e.delay = delay;
    return e.id;
}

void Scheduler::unschedule(Id id) {
    for (std::vector<Entry>* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.id == id) e.removed = true;
    purgeRemoved();
}

void Scheduler::unscheduleAllFor(Ref* owner) {
    if (!owner) return;
    for (std::vector<Entry>* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.owner == owner) e.removed = true;
    purgeRemoved();
}

void Scheduler::purgeRemoved() {
    // While ticking, entries stay in place (the tick walks them by index) and go afterwards.
    if (ticking_) return;
    const auto alive = std::stable_partition(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.removed; });
    if (alive == entries_.end()) return;
    // Destroying an entry may release what its function captured, and that may unschedule
    // more: the dead ones leave the list first.
    std::vector<Entry> dead(std::make_move_iterator(alive),
                            std::make_move_iterator(entries_.end()));
    entries_.erase(alive, entries_.end());
}

void Scheduler::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
    queued_.store(true, std::memory_order_release);
}

std::size_t Scheduler::pendingMainThreadCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Scheduler::runQueue() {
    // Functions queued while these run (from this thread or another) wait for the next tick.
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued.swap(queue_);
        queued_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : queued)
        fn();
}

double Scheduler::secondsUntilDue() const {
    if (!added_.empty() || queued_.load(std::memory_order_acquire)) return 0;
    double soonest = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_) {
        if (e.removed) continue;
        if (e.hook) return 0;
        soonest = std::min(soonest, std::max(0.0, e.delay - e.elapsed - kTimeTolerance));
    }
    return soonest;
}

void Scheduler::tickNow(float dt) {
    // The lock is taken only when something was queued.
    if (queued_.load(std::memory_order_acquire)) runQueue();

    const bool nested = ticking_;
    ticking_ = true;
    // Entries added during the tick wait in added_ for the next one; entries_ keeps its place
    // in memory meanwhile, so a hook runs from where it is stored.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.removed || isPaused(e.node)) continue;
        if (e.hook) {
            e.hook(dt);
            continue;
        }
        e.elapsed += dt;
        if (e.elapsed + kTimeTolerance >= e.delay) {
            e.removed = true;
            auto fn = std::move(e.once);
            if (fn) fn();
        }
    }
    ticking_ = nested;
    if (nested) return;
    if (!added_.empty()) {
        entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()),
                        std::make_move_iterator(added_.end()));
        added_.clear();
    }
    purgeRemoved();
}

} // namespace engine
