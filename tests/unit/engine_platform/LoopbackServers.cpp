#include "LoopbackServers.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

namespace {

// True only when the shell reports exit status 0. The output is discarded, so a caller learns that
// a command failed but not why.
bool sh(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

/// A key and a certificate signed by `ca` for `names` (subjectAltName entries).
bool makeLeaf(const std::string& dir, const std::string& name, const std::string& ca,
              const std::string& names) {
    const std::string base = dir + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before openssl reads it below.
    std::ofstream(base + ".ext") << "subjectAltName=" << names
                                 << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    // First a new key and a signing request, then the CA's signature over that request. The host
    // names come in through the .ext file at signing; the request itself carries only `name` as
    // its CN. If the first command fails, the second is not run.
    return sh("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "
              "/CN=" +
              name + " -keyout " + base + ".key -out " + base + ".csr") &&
           sh("openssl x509 -req -days 2 -in " + base + ".csr -CA " + dir + "/" + ca +
              ".pem -CAkey " + dir + "/" + ca + ".key -CAcreateserial -extfile " + base +
              ".ext -out " + base + ".pem");
}

// Self-signed, since `req -x509` skips the request step. Leaves <name>.pem and <name>.key in
// `dir`, the two files makeLeaf looks for under its `ca` argument.
bool makeCa(const std::string& dir, const std::string& name) {
    const std::string base = dir + "/" + name;
    return sh("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
              "-days 2 -subj '/CN=Velvane test " +
              name +
              "' -addext "
              "basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign "
              "-keyout " +
              base + ".key -out " + base + ".pem");
}

} // namespace

bool LoopbackServers::makeCertificates(const std::string& dir, std::string& error) {
    // Order matters: good-ca must exist before it can sign the two leaves. The chain stops at the
    // first failure, and the path members are set only after all four steps succeed.
    if (!makeCa(dir, "good-ca") || !makeCa(dir, "other-ca") ||
        !makeLeaf(dir, "leaf", "good-ca", "DNS:localhost,IP:127.0.0.1") ||
        !makeLeaf(dir, "wrong-name", "good-ca", "DNS:elsewhere.test")) {
        error = "openssl could not make the test certificates";
        return false;
    }
    goodCa_ = dir + "/good-ca.pem";
    otherCa_ = dir + "/other-ca.pem";
    leaf_ = dir + "/leaf.pem";
    leafKey_ = dir + "/leaf.key";
    wrongLeaf_ = dir + "/wrong-name.pem";
    wrongLeafKey_ = dir + "/wrong-name.key";
    return true;
}

void LoopbackServers::addRoutes(httplib::Server& server) {
    // Writes `total` bytes in pieces; false when the client went away.
    const auto streamBytes = [](std::size_t total) {
        // Takes `total` by value because the provider runs after streamBytes has returned. It
        // ignores the offset and writes the whole body in a single call.
        return [total](std::size_t, httplib::DataSink& sink) {
            const std::string piece(64 * 1024, 'b');
            for (std::size_t sent = 0; sent < total;) {
                // The last piece may be short: kCap is 8388608 bytes, exactly 128 pieces of 65536,
                // so kCap + 1 takes a 129th piece of one byte.
                const std::size_t n = std::min(piece.size(), total - sent);
                if (!sink.write(piece.data(), n)) return false;
                sent += n;
            }
            // Ends the chunked body properly, so the client sees a complete response and not a
            // broken one.
            sink.done();
            return true;
        };
    };
    // Sends `first` and then nothing until the servers stop or the client goes away.
    const auto silence = [this](httplib::DataSink& sink, const std::string& first) {
        if (!sink.write(first.data(), first.size())) return false;
        // Polling every 20 ms lets the handler notice stop() soon; a handler that slept on would
        // hold up the join there.
        while (!stopping_ && sink.is_writable())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return false;
    };

    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    server.Get("/moved",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Copies the helper lambda into the handler: the routes outlive addRoutes, so a reference to
    // its locals would dangle.
    server.Get("/exact", [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", streamBytes(kCap));
    });
    server.Get("/huge", [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", streamBytes(kCap + 1));
    });
    // The length header already announces more than kCap while only 16 bytes follow, so a client
    // can refuse the response from the header alone, without waiting for the body.
    server.Get("/long", [=](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(kCap + 1, "application/octet-stream",
                                 [=](std::size_t, std::size_t, httplib::DataSink& sink) {
                                     return silence(sink, std::string(16, 'l'));
                                 });
    });
    server.Get("/stall", [=](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/plain", [=](std::size_t, httplib::DataSink& sink) { return silence(sink, "s"); });
    });
    // Data keeps arriving every 100 ms, so a client whose read timeout is longer than that does
    // not trip it; only a limit on the whole request ends the transfer.
    server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/plain", [this](std::size_t, httplib::DataSink& sink) {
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

// Returns the bound port, or 0 on failure. Binding comes before the thread starts, so the port is
// known here and the thread only has to listen.
int LoopbackServers::run(std::unique_ptr<httplib::Server> server, Running& slot) {
    if (!server->is_valid()) return 0;
    addRoutes(*server);
    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return 0;
    // The thread needs a plain pointer because ownership moves into `slot`; the server object
    // itself stays at the same address.
    httplib::Server* raw = server.get();
    slot.server = std::move(server);
    slot.thread = std::thread([raw] { raw->listen_after_bind(); });
    // Waits at most 500 times 10 ms, about 5 seconds, for the thread to begin listening.
    for (int i = 0; i < 500 && !raw->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return raw->is_running() ? port : 0;
}

bool LoopbackServers::start(const std::string& folder, std::string& error) {
    // Must come first: the TLS servers below are constructed from the certificate and key files it
    // makes.
    if (!makeCertificates(folder, error)) return false;
    httpPort_ = run(std::make_unique<httplib::Server>(), http_);
    tlsPort_ = run(std::make_unique<httplib::SSLServer>(leaf_.c_str(), leafKey_.c_str()), tls_);
    wrongNamePort_ =
        run(std::make_unique<httplib::SSLServer>(wrongLeaf_.c_str(), wrongLeafKey_.c_str()),
            wrongName_);
    if (!httpPort_ || !tlsPort_ || !wrongNamePort_) {
        error = "a loopback server did not start";
        return false;
    }
    return true;
}

void LoopbackServers::stop() {
    // Set first so that silent and dripping handlers return; otherwise the joins below would wait
    // for them.
    stopping_ = true;
    // Each server is destroyed only after its thread is joined, since that thread still uses it. A
    // second call, such as the destructor's after an explicit stop(), finds empty slots and does
    // nothing.
    for (Running* slot : {&http_, &tls_, &wrongName_}) {
        if (slot->server) slot->server->stop();
        if (slot->thread.joinable()) slot->thread.join();
        slot->server.reset();
    }
}

} // namespace test
