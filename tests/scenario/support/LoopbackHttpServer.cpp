/*
 * Answers HTTP requests on a loopback socket with one fixed status and body, one connection at a
 * time on a background thread. The constructor opens the socket and starts serve(); the destructor
 * raises stopping_, joins the thread and only then closes the socket serve() polls. Both sides
 * share atomic flags and a counter, and lastPath_ under mutex_.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace test {

LoopbackHttpServer::LoopbackHttpServer(std::string body, int status)
    : body_(std::move(body)), status_(status) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // Keeps the destructor from closing the descriptor again. port_ is still 0, so baseUrl()
        // returns an empty string.
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

std::string LoopbackHttpServer::baseUrl() const {
    if (port_ == 0) return "";
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string LoopbackHttpServer::lastPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastPath_;
}

void LoopbackHttpServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 20 ms limit brings the loop back to stopping_ when no client connects.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, std::size_t(got));
        }
        // "GET /path HTTP/1.1"
        const auto first = request.find(' ');
        // For "GET /a.json HTTP/1.1" the spaces are at 3 and 11, so the seven characters from
        // index 4 are kept: "/a.json".
        const auto second = request.find(' ', first + 1);
        if (first != std::string::npos && second != std::string::npos) {
            std::lock_guard<std::mutex> lock(mutex_);
            lastPath_ = request.substr(first + 1, second - first - 1);
        }
        // The path is stored by now, so a test can read it while the answer is held. stopping_
        // also ends the wait, or the join would hang.
        while (held_ && !stopping_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                  " Answer\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                                  body_;
        std::size_t sent = 0;
        // send() may take only part of the reply. MSG_NOSIGNAL makes a closed connection an error
        // here instead of a SIGPIPE that would end the process.
        while (sent < reply.size()) {
            const ssize_t n =
                ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
        ++requests_;
        ::close(connection);
    }
}

} // namespace test
