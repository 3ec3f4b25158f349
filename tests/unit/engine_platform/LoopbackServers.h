// The loopback HTTP and HTTPS servers of the HTTP client's tests (support/LoopbackServer) and
// their certificates, made when the servers start: CA "good" signs a leaf for localhost and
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
#include "support/LoopbackServer.h"

#include <atomic>
#include <memory>
#include <string>

namespace test {

class LoopbackServers {
public:
    static constexpr std::size_t kCap = 8u << 20;

    /// Starts the servers; false (with `error`) when the certificates or a server failed.
    bool start(const std::string& folder, std::string& error);
    void stop();
    ~LoopbackServers() { stop(); }

    int httpPort() const { return http_ ? http_->port() : 0; }
    int tlsPort() const { return tls_ ? tls_->port() : 0; }
    /// A TLS server whose certificate (from the good CA) names only "elsewhere.test".
    int wrongNamePort() const { return wrongName_ ? wrongName_->port() : 0; }
    const std::string& goodCa() const { return goodCa_; }
    const std::string& otherCa() const { return otherCa_; }

private:
    void addRoutes(httplib::Server& server);

    std::unique_ptr<LoopbackServer> http_, tls_, wrongName_;
    std::string goodCa_, otherCa_;
    std::atomic<bool> stopping_{false};
};

} // namespace test
