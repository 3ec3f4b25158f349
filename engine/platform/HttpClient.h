// HttpClient: GET requests on a worker thread (libcurl). TLS is always verified; no redirects
// are followed; bodies are capped; silence and the whole response are timed (HttpRules holds
// these limits for every transport). The status is the caller's to judge. The response
// handler runs on the main thread (through the scheduler's main-thread queue) exactly once
// per request. The scheduler is the Director's at the time of the call: requests still
// running must end (waitAll) before the Director is destroyed.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

struct HttpResponse {
    /// True when an HTTP exchange completed (any status, 404 included). When false, status
    /// is 0 and body is empty, whatever part of a response arrived.
    bool completed = false;
    long status = 0;
    std::string body;
    /// Why the exchange failed (empty when completed).
    std::string error;
};

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{30000};
    /// A transfer that moves less than 1 byte/s for this long is abandoned (counted in whole
    /// seconds, at least one).
    std::chrono::milliseconds readTimeout{60000};
    /// Once connected, the whole response, headers and body, must have arrived within this:
    /// with the time to connect, no fetch lasts longer than 90 s, however slowly a server
    /// drips its bytes.
    std::chrono::milliseconds transferTimeout{60000};
    std::size_t maxBodyBytes = 8u << 20;
    /// Certificate authorities to trust instead of the system's store (PEM file); empty: system.
    /// Certificates are always verified, host name included.
    std::string caFile;
};

class HttpClient {
public:
    static HttpClient& getInstance();
    void setOptions(const HttpOptions& options);
    const HttpOptions& getOptions() const { return options_; }
    /// Starts a GET of `url` (http or https only; redirects are not followed) with the options
    /// as they are now; `handler` runs on the main thread at a later frame, never inside get.
    void get(const std::string& url, std::function<void(const HttpResponse&)> handler);
    /// Requests still running on worker threads.
    std::size_t inFlight() const;
    /// Waits for every worker thread to finish (their handlers are queued, not run).
    void waitAll();

    ~HttpClient();

private:
    HttpClient();
    HttpOptions options_;
    struct Impl;
    Impl* impl_;
};

} // namespace engine
