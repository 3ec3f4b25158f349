// Intrusive reference counting. A new object starts with one reference owned by its creator;
// `autorelease()` hands that reference to the frame's autorelease pool, which releases it when
// the frame ends. Parents retain children, the action manager retains targets, and so on.
//
//     auto* node = Node::create();   // count 1, in the pool
//     parent->addChild(node);        // count 2; after the frame: 1, owned by the parent
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Puts the creator's reference into the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

/// The pool of autoreleased objects; drained by the frame loop at the end of every frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    /// Releases everything added since the last drain (objects added while draining wait for
    /// the next drain). A drain with nothing added reads one word.
    static void drain() {
        if (pending_ > 0) drainNow();
    }
    static std::size_t pendingCount() { return pending_; }

private:
    static void drainNow();
    static inline std::size_t pending_ = 0; ///< objects added and not yet released
};

/// Owning smart pointer for Ref objects: retains on acquire, releases on drop.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

} // namespace engine
