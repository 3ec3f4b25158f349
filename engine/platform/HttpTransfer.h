// One blocking HTTP GET with libcurl, as the HttpClient's worker threads run it: TLS verified,
// no redirects, no signals, a connect time-out, a read time-out counted from the connection or
// the last bytes received (libcurl's low-speed limit stays behind it as a backstop), and a
// body cap counted as the bytes arrive. Engine-internal; the game uses HttpClient.
#pragma once

#include "engine/platform/HttpClient.h"

#include <atomic>
#include <string>

namespace engine::http {

/// Initialises libcurl once for the process; call on the main thread before any worker starts.
/// False when libcurl could not be initialised (every transfer then fails).
bool initialiseOnce();

/// Fetches `url`; `cancel` turning true aborts the transfer. Never throws.
HttpResponse fetch(const std::string& url, const HttpOptions& options,
                   const std::atomic<bool>& cancel);

} // namespace engine::http
