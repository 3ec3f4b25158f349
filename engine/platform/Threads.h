// Threads: whether this platform can start threads. A browser build without shared memory has
// none; there images decode on the main thread when first needed and HTTP goes through the
// browser's own asynchronous fetch.
#pragma once

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

} // namespace engine
