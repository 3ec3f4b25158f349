#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

struct Scheduler::Entry {
    Id id = 0;
    Hook hook;                  ///< Per-frame hook, or empty for a delayed call.
    std::function<void()> once; ///< Delayed call.
    double delay = 0;           ///< Seconds until `once` runs.
    double elapsed = 0;         ///< Running time counted so far (seconds).
    Ref* owner = nullptr;       ///< Not retained.
    const Node* node = nullptr; ///< The owner when it is a node (looked up once).
    bool removed = false;
};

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
    std::vector<Entry*> entries;
    entries.swap(entries_);
    for (Entry* e : entries)
        delete e;
}

Scheduler::Id Scheduler::schedule(Hook hook, Ref* owner) {
    auto* e = new Entry;
    e->id = nextId_++;
    e->hook = std::move(hook);
    e->owner = owner;
    e->node = dynamic_cast<const Node*>(owner);
    entries_.push_back(e);
    return e->id;
}

Scheduler::Id Scheduler::scheduleOnce(std::function<void()> fn, float delay, Ref* owner) {
    auto* e = new Entry;
    e->id = nextId_++;
    e->once = std::move(fn);
    e->delay = delay;
    e->owner = owner;
    e->node = dynamic_cast<const Node*>(owner);
    entries_.push_back(e);
    return e->id;
}

void Scheduler::unschedule(Id id) {
    for (Entry* e : entries_)
        if (e->id == id) e->removed = true;
    purgeRemoved();
}

void Scheduler::unscheduleAllFor(Ref* owner) {
    if (!owner) return;
    for (Entry* e : entries_)
        if (e->owner == owner) e->removed = true;
    purgeRemoved();
}

void Scheduler::purgeRemoved() {
    // While ticking, entries stay in place (the tick walks them by index) and go afterwards.
    if (ticking_) return;
    std::vector<Entry*> dead;
    auto alive = std::stable_partition(entries_.begin(), entries_.end(),
                                       [](const Entry* e) { return !e->removed; });
    dead.assign(alive, entries_.end());
    entries_.erase(alive, entries_.end());
    // Deleting an entry may release what its function captured, and that may unschedule more.
    for (Entry* e : dead)
        delete e;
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

void Scheduler::tick(float dt) {
    // Functions queued while these run (from this thread or another) wait for the next tick.
    // Most frames have none: the lock is taken only when something was queued.
    std::vector<std::function<void()>> queued;
    if (queued_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued.swap(queue_);
        queued_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : queued)
        fn();
    queued.clear();

    const bool nested = ticking_;
    ticking_ = true;
    const std::size_t count = entries_.size(); // entries added during the tick wait for the next
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry* e = entries_[i];
        if (e->removed || isPaused(e->node)) continue;
        if (e->hook) {
            e->hook(dt);
            continue;
        }
        e->elapsed += dt;
        if (e->elapsed + kTimeTolerance >= e->delay) {
            e->removed = true;
            auto fn = std::move(e->once);
            if (fn) fn();
        }
    }
    ticking_ = nested;
    purgeRemoved();
}

} // namespace engine
