/*
 * Both constructors end in the one that makes certificates for TLS, starts a loopback server with
 * a single GET route and records its port. If making a certificate fails, no server exists and the
 * port stays 0, so callers check ok() before using base().
 */
#include "AppInfoServer.h"

#include "support/LoopbackServer.h"
#include "support/TestCertificates.h"

namespace fs = std::filesystem;

namespace e2e {

struct AppInfoServer::Impl {
    std::unique_ptr<test::LoopbackServer> server;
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
    test::LoopbackServer::Options options;
    options.host = host;
    if (transport == Transport::Tls) {
        const std::string certs = (folder / "certs").string();
        test::KeyPair authority, leaf;
        if (!test::makeAuthority(certs, "ca", authority) ||
            !test::makeServerCertificate(certs, "leaf", authority, "DNS:localhost,IP:127.0.0.1",
                                         leaf))
            return;
        caFile_ = authority.certificate;
        options.certificate = leaf.certificate;
        options.key = leaf.key;
    }
    impl_->server = std::make_unique<test::LoopbackServer>(
        [handler](httplib::Server& server) {
            // The path must begin with the /velvane/ that base() ends in.
            server.Get("/velvane/app_master/fennel7.json", handler);
        },
        options);
    port_ = impl_->server->port();
}

// Defaulted here because unique_ptr can delete Impl only where its definition is visible.
AppInfoServer::~AppInfoServer() = default;

bool AppInfoServer::stopping() const {
    return impl_->server && impl_->server->stopping();
}

std::string AppInfoServer::base() const {
    return std::string(transport_ == Transport::Tls ? "https" : "http") + "://" + host_ + ":" +
           std::to_string(port_) + "/velvane/";
}

int AppInfoServer::requests() const {
    // Without a server, after a certificate failure, the count is 0.
    return impl_->server ? impl_->server->requests() : 0;
}

} // namespace e2e
