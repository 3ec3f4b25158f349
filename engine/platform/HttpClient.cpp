#include "engine/platform/HttpClient.h"

#include "engine/core/Director.h"
#include "engine/platform/HttpTransfer.h"
#include "engine/platform/Log.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {

struct HttpClient::Impl {
    struct Worker {
        std::thread thread;
        bool done = false;
    };

    std::mutex mutex;
    std::condition_variable finished;
    std::list<Worker> workers; ///< a list: a worker's entry stays put while others come and go
    std::size_t running = 0;
    std::atomic<bool> cancel{false};

    /// Joins the threads that have finished; the caller holds `mutex`.
    void reap() {
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->done) {
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(new Impl) {}

HttpClient::~HttpClient() {
    impl_->cancel = true; // transfers still running end at their next progress check
    {
        std::unique_lock<std::mutex> lock(impl_->mutex);
        impl_->finished.wait(lock, [this] { return impl_->running == 0; });
        impl_->reap();
    }
    delete impl_;
}

void HttpClient::setOptions(const HttpOptions& options) {
    options_ = options;
}

void HttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> handler) {
    // libcurl's global set-up (and the TLS library's under it) runs at the first request, so
    // that a run that asks for nothing never pays for it; here, on the main thread, before
    // any worker thread exists, since it is not thread-safe.
    [[maybe_unused]] static const bool ready = [] {
        const bool ok = http::initialiseOnce();
        if (!ok) Log::line("HttpClient: libcurl could not be initialised");
        return ok;
    }();
    // Taken here, on the main thread; the worker only queues the handler on it.
    Scheduler* scheduler = &Director::getInstance()->getScheduler();
    const HttpOptions options = options_;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->reap();
    Impl::Worker& worker = impl_->workers.emplace_back();
    ++impl_->running;
    Impl* impl = impl_;
    auto run = [impl, &worker, scheduler, url, options, handler]() mutable {
        HttpResponse response = http::fetch(url, options, impl->cancel);
        scheduler->performInMainThread(
            [handler = std::move(handler), response = std::move(response)] {
                if (handler) handler(response);
            });
        std::lock_guard<std::mutex> done(impl->mutex);
        worker.done = true;
        --impl->running;
        impl->finished.notify_all();
    };
    try {
        worker.thread = std::thread(std::move(run));
    } catch (const std::system_error& e) {
        impl_->workers.pop_back();
        --impl_->running;
        Log::print("HttpClient: no thread for a request: %s", e.what());
        HttpResponse response;
        response.error = "no thread for the request";
        scheduler->performInMainThread([handler = std::move(handler), response] {
            if (handler) handler(response);
        });
    }
}

std::size_t HttpClient::inFlight() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->running;
}

void HttpClient::waitAll() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->finished.wait(lock, [this] { return impl_->running == 0; });
    impl_->reap();
}

} // namespace engine
