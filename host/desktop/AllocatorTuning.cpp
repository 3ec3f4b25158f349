#include "host/desktop/AllocatorTuning.h"

#include <cstdlib> // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace host {

void tuneAllocator() {
#if defined(__GLIBC__)
    // 128 KiB: a 64 × 128 image and anything larger; also what glibc starts from.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace host
