/*
 * Stands in for the C library's fsync and fdatasync; RTLD_NEXT looks past this program's own
 * definitions, which would otherwise call themselves without end.
 */
#include "FileSyncs.h"

#include <atomic>
#include <dlfcn.h>

namespace {

std::atomic<std::uint64_t> syncs{0};

using SyncFunction = int (*)(int);

int forward(const char* name, int fd) {
    ++syncs;
    auto real = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
    return real ? real(fd) : -1;
}

} // namespace

extern "C" int fsync(int fd) {
    return forward("fsync", fd);
}

extern "C" int fdatasync(int fd) {
    return forward("fdatasync", fd);
}

std::uint64_t test::fileSyncs() {
    return syncs.load();
}
