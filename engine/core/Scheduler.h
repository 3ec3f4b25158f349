// Scheduler: per-frame hooks, delayed calls, and a thread-safe queue of functions that run on
// the main thread at the start of the next frame. One instance, owned by the Director.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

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

    /// Advances time by dt seconds: first the main-thread queue, then hooks and delayed calls
    /// (hooks added during a tick first run on the next tick).
    void tick(float dt);

private:
    struct Entry;
    void purgeRemoved();
    std::vector<Entry*> entries_;
    bool ticking_ = false;
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::atomic<bool> queued_{false}; ///< queue_ is not empty (read without the lock)
    Id nextId_ = 1;

public:
    Scheduler();
    ~Scheduler();
};

} // namespace engine
