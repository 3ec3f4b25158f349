// LoopbackServer: an HTTP or HTTPS server on a loopback address for the tests, listening on a
// free port on a thread of its own from construction to destruction. It answers every GET with
// one status and body (serve() changes them), or with the routes a test gives it; it counts the
// requests and keeps their paths.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LoopbackServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        /// With both set (PEM files), the server speaks TLS.
        std::string certificate, key;
    };
    /// Adds the test's routes to the server (httplib's Get and the like).
    using Routes = std::function<void(httplib::Server&)>;

    /// Answers every GET with `status` and `body` (application/json), over HTTP on 127.0.0.1.
    explicit LoopbackServer(std::string body = "", int status = 200);
    LoopbackServer(std::string body, int status, Options options);
    LoopbackServer(Routes routes, Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    /// "http://HOST:PORT/" ("https" with TLS); empty when it does not listen.
    std::string baseUrl() const;
    /// What every GET is answered with from now on (the first constructor's server).
    void serve(int status, std::string body, std::string contentType = "application/json");
    /// Holds every answer until release(): a slow server.
    void hold() { held_ = true; }
    void release() { held_ = false; }
    /// True once the server is being stopped: a handler that stalls on purpose returns then.
    bool stopping() const { return stopping_; }
    int requests() const { return requests_; }
    std::vector<std::string> paths() const;
    /// The last request's path ("/app_master/fennel7.json"), or "".
    std::string lastPath() const;

private:
    void start(const Routes& routes);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false}, held_{false};
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_, contentType_ = "application/json";
    std::vector<std::string> paths_;
};

} // namespace test
