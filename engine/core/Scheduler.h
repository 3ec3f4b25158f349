// Scheduler: per-frame hooks, delayed calls, and a thread-safe queue of functions that run on
// the main thread at the start of the next frame. One instance, owned by the Director.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Node;
class Ref;

class Scheduler {
public:
    using Hook = std::function<void(float dt)>;
    using Id = std::uint64_t;

    /// Calls `hook(dt)` every frame until unscheduled. `owner` (may be null, not retained) is a
    /// key for unscheduleAllFor; the hook is paused while the owner is a node that is not
    /// running. An owner unschedules its hooks before it dies (nodes do so themselves).
    Id schedule(Hook hook, Ref* owner = nullptr);
    /// Calls `fn` once after `delay` seconds.
    Id scheduleOnce(std::function<void()> fn, float delay, Ref* owner = nullptr);
    void unschedule(Id id);
    void unscheduleAllFor(Ref* owner);

    /// Thread-safe: queues `fn` to run on the main thread at the start of the next tick.
    void performInMainThread(std::function<void()> fn);
    /// Number of functions waiting in the main-thread queue.
    std::size_t pendingMainThreadCount() const;
    /// Seconds until a tick could do anything: 0 while a per-frame hook is scheduled or a
    /// function is queued, else the time left of the soonest delayed call (infinity: none).
    double secondsUntilDue() const;

    /// Advances time by dt seconds: first the main-thread queue, then hooks and delayed calls
    /// (hooks added during a tick first run on the next tick).
    void tick(float dt) {
        // Most frames have nothing queued and many nothing scheduled: then nothing is read but
        // this object.
        if (!entries_.empty() || !added_.empty() || queued_.load(std::memory_order_acquire))
            tickNow(dt);
    }

private:
    struct Entry {
        Id id = 0;
        Hook hook;                  ///< Per-frame hook, or empty for a delayed call.
        std::function<void()> once; ///< Delayed call.
        double delay = 0;           ///< Seconds until `once` runs.
        double elapsed = 0;         ///< Running time counted so far (seconds).
        Ref* owner = nullptr;       ///< Not retained.
        const Node* node = nullptr; ///< The owner when it is a node (looked up once).
        bool removed = false;
    };
    Entry& makeEntry(Ref* owner);
    void purgeRemoved();
    void runQueue();
    void tickNow(float dt);
    /// Kept by value, in the order scheduled: a tick walks one array.
    std::vector<Entry> entries_;
    std::vector<Entry> added_;        ///< Scheduled during a tick; join entries_ after it.
    std::atomic<bool> queued_{false}; ///< queue_ is not empty (read without the lock)
    bool ticking_ = false;
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    Id nextId_ = 1;

public:
    Scheduler();
    ~Scheduler();
};

} // namespace engine
