// A check for the fuzz targets: it stops the run (so libFuzzer keeps the input) when a reader
// breaks one of its promises.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

/// Aborts with `what` unless `condition` holds. A broken promise is a finding like a crash.
inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
