/* libheap_peak.so: the largest number of heap bytes a program held at once, for
 * tests/bench/memory. Loaded with LD_PRELOAD, it stands in front of the C library's allocator
 * (glibc only: it forwards to its __libc_ entry points, so that it needs no allocation of its
 * own), counts the usable size of every live block, and at exit adds a line to the file named
 * by HEAP_PEAK_FILE: the peak in bytes and the program's name (every process that loaded it
 * adds its own). Every allocation of every thread counts, C++'s operator
 * new (which calls malloc) included; the usable size is what the allocator really set aside
 * (a few bytes over the size asked for). */
#define _GNU_SOURCE
#include <errno.h>
#include <malloc.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static atomic_size_t live;
static atomic_size_t peak;

static void grew(void* block) {
    if (!block) return;
    const size_t now =
        atomic_fetch_add(&live, malloc_usable_size(block)) + malloc_usable_size(block);
    size_t seen = atomic_load(&peak);
    while (now > seen && !atomic_compare_exchange_weak(&peak, &seen, now)) {
    }
}

static void shrank(void* block) {
    if (block) atomic_fetch_sub(&live, malloc_usable_size(block));
}

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    grew(block);
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    grew(block);
    return block;
}

void* realloc(void* old, size_t size) {
    const size_t before = old ? malloc_usable_size(old) : 0;
    void* block = __libc_realloc(old, size);
    if (block) {
        atomic_fetch_sub(&live, before);
        grew(block);
    } else if (old && size == 0) {
        atomic_fetch_sub(&live, before); /* realloc(p, 0) freed it */
    }
    return block;
}

void free(void* block) {
    shrank(block);
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    grew(block);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(size_t size) {
    return memalign(4096, size);
}

void* pvalloc(size_t size) {
    return memalign(4096, (size + 4095) & ~(size_t)4095);
}

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("HEAP_PEAK_FILE");
    if (!path || !*path) return;
    FILE* file = fopen(path, "a");
    if (!file) return;
    fprintf(file, "%zu %s\n", atomic_load(&peak), program_invocation_short_name);
    fclose(file);
}
