// Loopback HTTP and HTTPS servers for the HTTP client's tests, and a test certificate
// authority made with openssl when the servers start: CA "good" signs a leaf for localhost and
// 127.0.0.1 and one for another name; CA "other" signs nothing the servers use.
//
// Routes on every server:
//   /hello       200 "hello"
//   /moved       302 to /hello
//   /exact       200, chunked, exactly kCap bytes
//   /huge        200, chunked, kCap + 1 bytes
//   /long        200, Content-Length kCap + 1, then 16 bytes and silence
//   /stall       200, chunked, one byte and then silence
//   /truncated   200, Content-Length 1000, 100 bytes and the connection closes
//   /drip        200, chunked, one byte every 100 ms without end
// anything else is 404. Silent routes end when the servers stop.
#pragma once

#include "support/ClosedPort.h"

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace test {

class LoopbackServers {
public:
    static constexpr std::size_t kCap = 8u << 20;

    /// Starts the servers; false (with `error`) when the certificates or a server failed.
    bool start(const std::string& folder, std::string& error);
    void stop();
    ~LoopbackServers() { stop(); }

    int httpPort() const { return httpPort_; }
    int tlsPort() const { return tlsPort_; }
    /// A TLS server whose certificate (from the good CA) names only "elsewhere.test".
    int wrongNamePort() const { return wrongNamePort_; }
    const std::string& goodCa() const { return goodCa_; }
    const std::string& otherCa() const { return otherCa_; }

private:
    struct Running {
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
    };
    bool makeCertificates(const std::string& folder, std::string& error);
    void addRoutes(httplib::Server& server);
    int run(std::unique_ptr<httplib::Server> server, Running& slot);

    Running http_, tls_, wrongName_;
    int httpPort_ = 0, tlsPort_ = 0, wrongNamePort_ = 0;
    std::string goodCa_, otherCa_, leaf_, leafKey_, wrongLeaf_, wrongLeafKey_;
    std::atomic<bool> stopping_{false};
};

/// A loopback port with nothing listening on it.

} // namespace test
