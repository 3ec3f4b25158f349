// HttpRules: what every HTTP transport of the engine promises, apart from how it moves bytes.
// A transport (libcurl on the desktop, any other on another platform) feeds a TransferWatch
// what it sees and ends the transfer when the watch says so, so that the limits of HttpOptions
// and the words of their failures are the same everywhere. The other two rules judge a URL
// before a fetch and a status after one; callers that need them ask them.
#pragma once

#include "engine/platform/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace engine::http {

/// The limits of one transfer once it is connected: the read time-out (silence, counted in
/// whole seconds, at least one), the transfer time-out (the whole response) and the body cap.
/// Not thread-safe: one transfer, one thread.
class TransferWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit TransferWatch(const HttpOptions& options);

    /// The connection is made at `now`; before it, the transport's connect time-out applies.
    void connected(Clock::time_point now);
    bool isConnected() const { return connected_; }

    /// Whether `bodyBytes` in all still fit under the cap; false sets why().
    bool fits(std::size_t bodyBytes);
    /// Called at least once a second with the body bytes received so far: false (and why())
    /// once the server has been silent for the read time-out or the response has taken longer
    /// than the transfer time-out.
    bool inTime(std::size_t bodyBytes, Clock::time_point now);

    /// Why the transfer must end, in words for the log; empty while it may go on.
    const std::string& why() const { return why_; }

private:
    std::chrono::milliseconds silence_;
    std::chrono::milliseconds total_;
    std::size_t cap_;
    bool connected_ = false;
    std::size_t received_ = 0;
    Clock::time_point start_;
    Clock::time_point heard_;
    std::string why_;
};

/// The read time-out as the watch counts it: whole seconds, at least one.
std::chrono::seconds readTimeoutSeconds(const HttpOptions& options);

/// True for a 2xx status: only such a response carries what was asked for.
bool isSuccessStatus(long status);

/// True for an https URL with a host, and for a plain http URL whose host is a loopback
/// address (127.0.0.0/8, ::1, localhost), which never leaves the machine. Everything else,
/// other schemes and user names in the address included, is refused.
bool isSecureOrLoopback(const std::string& url);

} // namespace engine::http
