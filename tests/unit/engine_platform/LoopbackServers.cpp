/*
 * Runs one plain HTTP server and two TLS servers that answer the same routes, including replies
 * that are too long, stall or break off. start() makes the certificates first, then builds each
 * server with a callback into addRoutes(). Handlers on all three watch one atomic flag, which
 * stop() raises before it destroys the servers, so endless replies finish. The handlers hold a
 * pointer to this object, so it has to outlive the servers.
 */
#include "LoopbackServers.h"

#include "support/TestCertificates.h"

#include <chrono>
#include <thread>

namespace test {

void LoopbackServers::addRoutes(httplib::Server& server) {
    // Writes `total` bytes in pieces; false when the client went away.
    const auto streamBytes = [](std::size_t total) {
        // `total` is captured by value because the provider runs after the route handler has
        // returned. With kCap, 8 MiB, it writes 128 pieces of 64 KiB; with kCap + 1 a 129th piece
        // carries the single extra byte.
        return [total](std::size_t, httplib::DataSink& sink) {
            const std::string piece(64 * 1024, 'b');
            for (std::size_t sent = 0; sent < total;) {
                const std::size_t n = std::min(piece.size(), total - sent);
                if (!sink.write(piece.data(), n)) return false;
                sent += n;
            }
            // Ends the chunked body properly; without it the provider would be called again and
            // the body would go on.
            sink.done();
            return true;
        };
    };
    // Sends `first` and then nothing until the servers stop or the client goes away.
    const auto silence = [this](httplib::DataSink& sink, const std::string& first) {
        if (!sink.write(first.data(), first.size())) return false;
        // Polling every 20 ms bounds how long a silent handler outlives the stop flag or a
        // departed client.
        while (!stopping_ && sink.is_writable())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
    };

    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    server.Get("/moved",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Captures by copy, here and in the routes below, since the local lambdas are gone by the time
    // a request arrives.
    server.Get("/exact", [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", streamBytes(kCap));
    });
    server.Get("/huge", [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", streamBytes(kCap + 1));
    });
    server.Get("/long", [=](const httplib::Request&, httplib::Response& res) {
        // Announces more than kCap but sends 16 bytes, so a client can refuse it from the header
        // alone; one that counts received bytes would wait.
        res.set_content_provider(kCap + 1, "application/octet-stream",
                                 [=](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     return silence(sink, std::string(16, 'l'));
                                 });
    });
    server.Get("/stall", [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/plain", [=](std::size_t, httplib::DataSink& sink) { return silence(sink, "s"); });
    });
    server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/plain", [this](std::size_t, httplib::DataSink& sink) {
                // A byte every 100 ms keeps the connection active, so an idle timeout does not
                // fire and only a limit on the whole transfer ends it.
                while (!stopping_) {
                    if (!sink.write("d", 1)) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                return false;
            });
    });
    server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "text/plain",
                                 [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     sink.write(std::string(100, 't').data(), 100);
                                     return false; // the connection closes 900 bytes short
                                 });
    });
}

bool LoopbackServers::start(const std::string& folder, std::string& error) {
    KeyPair good, other, leaf, wrongLeaf;
    // The order matters: both leaf certificates are signed with `good`, which the first call fills
    // in, and || stops at the first failure.
    if (!makeAuthority(folder, "good-ca", good) || !makeAuthority(folder, "other-ca", other) ||
        !makeServerCertificate(folder, "leaf", good, "DNS:localhost,IP:127.0.0.1", leaf) ||
        !makeServerCertificate(folder, "wrong-name", good, "DNS:elsewhere.test", wrongLeaf)) {
        error = "openssl could not make the test certificates";
        return false;
    }
    goodCa_ = good.certificate;
    otherCa_ = other.certificate;
    const auto routes = [this](httplib::Server& server) { addRoutes(server); };
    http_ = std::make_unique<LoopbackServer>(routes, LoopbackServer::Options{});
    tls_ = std::make_unique<LoopbackServer>(
        routes, LoopbackServer::Options{"127.0.0.1", leaf.certificate, leaf.key});
    wrongName_ = std::make_unique<LoopbackServer>(
        routes, LoopbackServer::Options{"127.0.0.1", wrongLeaf.certificate, wrongLeaf.key});
    // Servers that did start stay up after a failure here, until stop() or the destructor releases
    // them.
    if (!http_->ok() || !tls_->ok() || !wrongName_->ok()) {
        error = "a loopback server did not start";
        return false;
    }
    return true;
}

void LoopbackServers::stop() {
    // Raised first so that looping handlers can leave while their server is being destroyed. It is
    // not lowered again, so an object serves for one start. A second stop(), as from the
    // destructor, just resets empty pointers.
    stopping_ = true;
    http_.reset();
    tls_.reset();
    wrongName_.reset();
}

} // namespace test
