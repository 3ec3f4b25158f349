// What the fuzz targets share: a check that stops the run (so that libFuzzer keeps the input)
// when a reader breaks one of its promises, and the quiet set-up of the game's services.
#pragma once

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

/// Aborts with `what` unless `condition` holds. A broken promise is a finding like a crash.
inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

/// Once per process: no log on stderr (millions of lines otherwise), and a fresh store in
/// memory for the progress reads.
inline void quietGameOnce() {
    static const bool ready = [] {
        engine::Log::setStderr(false);
        engine::KeyValueStore::open(":memory:");
        return true;
    }();
    (void)ready;
}

} // namespace fuzz
