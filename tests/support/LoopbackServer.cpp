/*
 * Runs an httplib server on its own thread and shares the answer and the request log with the
 * test's thread. All constructors end in start(), which hooks in counting and holding, adds the
 * routes, binds and waits for the server to run. A mutex guards the answer and the paths, while
 * atomics carry the count and the hold and stop flags.
 */
#include "support/LoopbackServer.h"

#include <chrono>

namespace test {

LoopbackServer::LoopbackServer(std::string body, int status)
    : LoopbackServer(std::move(body), status, Options()) {}

LoopbackServer::LoopbackServer(std::string body, int status, Options options)
    : options_(std::move(options)), status_(status), body_(std::move(body)) {
    start([this](httplib::Server& server) {
        server.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            response.status = status_;
            response.set_content(body_, contentType_);
        });
    });
}

LoopbackServer::LoopbackServer(Routes routes, Options options) : options_(std::move(options)) {
    start(routes);
}

void LoopbackServer::start(const Routes& routes) {
    if (!options_.certificate.empty() && !options_.key.empty())
        server_ = std::make_unique<httplib::SSLServer>(options_.certificate.c_str(),
                                                       options_.key.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    if (!server_->is_valid()) return;
    // Every request is counted as it arrives and its path kept; a held server answers once
    // released.
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        {
            // The lock ends before the wait below, so paths() and serve() do not block while
            // answers are held.
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.push_back(request.path);
        }
        ++requests_;
        // Testing `stopping_` too lets a held request finish at shutdown; otherwise the
        // destructor's join could wait forever.
        while (held_ && !stopping_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Unhandled passes the request on to the normal routes.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    routes(*server_);
    const int port = server_->bind_to_any_port(options_.host);
    if (port <= 0) return;
    httplib::Server* server = server_.get();
    // The thread uses a plain pointer, valid because the destructor joins before `server_` is
    // destroyed.
    thread_ = std::thread([server] { server->listen_after_bind(); });
    // Waits at most 500 x 10 ms, about 5 seconds. `port_` is set only once the server runs, so
    // ok() stays false after any earlier failure.
    for (int i = 0; i < 500 && !server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (server->is_running()) port_ = port;
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::baseUrl() const {
    if (!ok()) return "";
    const bool tls = !options_.certificate.empty();
    return std::string(tls ? "https" : "http") + "://" + options_.host + ":" +
           std::to_string(port_) + "/";
}

void LoopbackServer::serve(int status, std::string body, std::string contentType) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

std::vector<std::string> LoopbackServer::paths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

std::string LoopbackServer::lastPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_.empty() ? "" : paths_.back();
}

} // namespace test
