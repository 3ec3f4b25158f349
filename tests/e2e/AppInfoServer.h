// The app-info server of the end-to-end runs: the tests' loopback server
// (support/LoopbackServer) serving one document under /velvane/app_master/<id>.json, over HTTP
// or over TLS with a certificate authority made for the run (support/TestCertificates).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace e2e {

class AppInfoServer {
public:
    enum class Transport { Http, Tls };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    /// Starts serving `document` (the body of app_master/fennel7.json) on `host` (a loopback
    /// address); certificates, when needed, are made in `folder`.
    AppInfoServer(Transport transport, std::string document, const std::filesystem::path& folder,
                  const std::string& host = "127.0.0.1");
    /// Answers the document's address with `handler` instead.
    AppInfoServer(Transport transport, Handler handler, const std::filesystem::path& folder,
                  const std::string& host = "127.0.0.1");
    ~AppInfoServer();
    bool ok() const { return port_ > 0; }
    /// True once the server is being stopped: a handler that stalls on purpose returns then.
    bool stopping() const;
    /// What --app-info-base gets: scheme, host, port and folder, ending in "/".
    std::string base() const;
    /// PEM file of the authority that signed the server's certificate (TLS only).
    std::string caFile() const { return caFile_; }
    int requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Transport transport_;
    std::string host_;
    int port_ = 0;
    std::string caFile_;
};

} // namespace e2e
