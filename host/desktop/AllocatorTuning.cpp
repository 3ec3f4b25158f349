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
    // One arena for every thread: the decoder's and the HTTP workers' small blocks (a PNG
    // reader's rows, a transfer's buffers) would otherwise keep an arena of their own each,
    // resident between uses (about 1 MiB); the few threads rarely allocate at once.
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace host
