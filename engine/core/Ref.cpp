#include "engine/core/Ref.h"

#include <vector>

namespace engine {

namespace {

// Objects whose creator's reference waits for the end of the frame.
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}

} // namespace

Ref::~Ref() = default;

void Ref::retain() {
    ++refs_;
}

void Ref::release() {
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    if (!object) return;
    pool().push_back(object);
    pending_ = pool().size();
}

void AutoreleasePool::drainNow() {
    // Releasing may destroy objects whose destructors autorelease others: those wait for the
    // next drain, so take the current batch out first.
    std::vector<Ref*> batch;
    batch.swap(pool());
    pending_ = 0;
    for (Ref* object : batch)
        object->release();
}

} // namespace engine
