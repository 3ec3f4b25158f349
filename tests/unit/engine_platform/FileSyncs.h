// FileSyncs: how many file syncs (fsync, fdatasync) this process has asked for. The test
// program defines both functions, so the dynamic linker binds SQLite's calls to them; each
// counts and forwards to the C library's own.
#pragma once

#include <cstdint>

namespace test {
std::uint64_t fileSyncs();
}
