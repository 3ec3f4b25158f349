/*
 * Runs an HTTP or TLS server on its own thread inside the test process, so a test can shape and
 * count the replies the game gets. The constructor does the whole set-up in order: certificates
 * for TLS, route, bind, listening thread, then a wait until the server runs. The port is stored
 * only after that wait succeeds, so an earlier exit leaves ok() false. The request counter and
 * stop flag are atomic because server threads and the test's thread share them.
 */
#include "AppInfoServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

namespace {

/// Makes a certificate authority and a leaf for localhost/127.0.0.1 signed by it.
bool makeCertificates(const fs::path& dir) {
    fs::create_directories(dir);
    const std::string d = dir.string();
    const std::string script =
        "cd '" + d +
        "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=Velvane Test CA' >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout leaf.key -out leaf.csr "
        "-subj '/CN=localhost' >/dev/null 2>&1 && "
        "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > leaf.ext && "
        "openssl x509 -req -in leaf.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out leaf.pem "
        "-days 2 -extfile leaf.ext >/dev/null 2>&1";
    return std::system(script.c_str()) == 0;
}

} // namespace

struct AppInfoServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<int> requests{0};
    std::atomic<bool> stopping{false};
};

AppInfoServer::AppInfoServer(Transport transport, std::string document, const fs::path& folder,
                             const std::string& host)
    : AppInfoServer(
          transport,
          [document](const httplib::Request&, httplib::Response& res) {
              res.set_content(document, "application/json");
          },
          folder, host) {}

AppInfoServer::AppInfoServer(Transport transport, Handler handler, const fs::path& folder,
                             const std::string& host)
    : impl_(std::make_unique<Impl>()), transport_(transport), host_(host) {
    if (transport == Transport::Tls) {
        if (!makeCertificates(folder / "certs")) return;
        caFile_ = (folder / "certs" / "ca.pem").string();
        impl_->server = std::make_unique<httplib::SSLServer>(
            (folder / "certs" / "leaf.pem").c_str(), (folder / "certs" / "leaf.key").c_str());
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    // The route and the thread capture this pointer rather than the outer object; Impl stays at
    // one heap address until the destructor has joined the thread.
    auto* impl = impl_.get();
    impl_->server->Get("/velvane/app_master/fennel7.json",
                       [impl, handler](const httplib::Request& req, httplib::Response& res) {
                           ++impl->requests;
                           handler(req, res);
                       });
    // The system picks a free port, and binding apart from listening makes the number known before
    // the thread starts.
    const int port = impl_->server->bind_to_any_port(host);
    if (port <= 0) return;
    impl_->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // At most 200 polls of 10 ms, about two seconds, for the listening thread to come up.
    for (int i = 0; i < 200 && !impl_->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (impl_->server->is_running()) port_ = port;
}

AppInfoServer::~AppInfoServer() {
    // Set before stop() and join(), so that a handler stalling on stopping() returns instead of
    // holding up the shutdown.
    impl_->stopping = true;
    if (impl_->server) impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool AppInfoServer::stopping() const {
    return impl_->stopping.load();
}

std::string AppInfoServer::base() const {
    return std::string(transport_ == Transport::Tls ? "https" : "http") + "://" + host_ + ":" +
           std::to_string(port_) + "/velvane/";
}

int AppInfoServer::requests() const {
    return impl_->requests.load();
}

} // namespace e2e
