// A one-document HTTP server on 127.0.0.1 for scenario tests: every GET is answered with the
// same status and body, then the connection is closed. It listens on a free port from
// construction to destruction, on a thread of its own.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class LoopbackHttpServer {
public:
    LoopbackHttpServer(std::string body, int status = 200);
    /// Holds every answer until release() (a slow server).
    void hold() { held_ = true; }
    void release() { held_ = false; }
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:<port>/"; empty when no socket could be opened.
    std::string baseUrl() const;
    /// Requests answered so far.
    int requests() const { return requests_; }
    /// Path of the last request ("/app_master/fennel7.json").
    std::string lastPath() const;

private:
    void serve();

    std::string body_;
    int status_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> held_{false};
    mutable std::mutex mutex_;
    std::string lastPath_;
    std::thread thread_;
};

} // namespace test
