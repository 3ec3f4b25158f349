// AllocatorTuning: how the desktop C library's allocator is set up for the game, once, first
// thing in main.
//
// Images are decoded on a worker thread and their pixels freed on the main thread once they
// are uploaded. glibc raises its threshold for giving a block its own mapping after the first
// such block is freed, so later images land in the worker's arena, and what the main thread
// frees there stays resident (some 30 MB over a stage). A fixed threshold keeps every large
// block in a mapping of its own, returned to the system when it is freed. All threads share
// one arena. Elsewhere (another C library, the phone) this does nothing.
#pragma once

namespace host {

void tuneAllocator();

} // namespace host
