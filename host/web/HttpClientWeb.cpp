// HttpClient in a browser: the browser's own asynchronous fetch, with the desktop transport's
// promises. Only http and https; a redirect fails the request (fetch's redirect "error"); the
// time to the response head is bounded by the connect time-out; from then on the transfer
// watch of HttpRules (the body cap, the read and the transfer time-outs, in the desktop's
// words) is fed each chunk and a tick every second, and the fetch is aborted when it says so.
// The browser's trust store verifies TLS (the caFile option does not apply). The reply reaches
// the handler on the main thread through the scheduler's queue, at a later frame.
#include "engine/platform/HttpClient.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/HttpRules.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace engine {

namespace {

struct Pending {
    Pending(Scheduler* owner, std::function<void(const HttpResponse&)> reply,
            const HttpOptions& options)
        : scheduler(owner), handler(std::move(reply)), watch(options) {}

    Scheduler* scheduler;
    std::function<void(const HttpResponse&)> handler;
    http::TransferWatch watch;
};

std::map<int, Pending>& pending() {
    static std::map<int, Pending> requests;
    return requests;
}

int nextId = 1;

// clang-format off
EM_JS(void, velvaneFetchStart, (int id, const char* urlText, double connectMs), {
    const url = UTF8ToString(urlText);
    const controller = new AbortController();
    let why = "";
    let total = 0;
    let stopped = false;
    const connectTimer = setTimeout(() => {
        why = "no response within the connect time-out";
        controller.abort();
    }, connectMs);
    let tick = 0;
    // The watch's verdict on the bytes so far; its words come back through velvane_http_done.
    const watched = () => {
        if (!stopped && _velvane_http_watch(id, total) === 0) {
            stopped = true;
            controller.abort();
        }
        return !stopped;
    };
    const finish = (completed, status, bytes, error) => {
        clearTimeout(connectTimer);
        clearInterval(tick);
        const length = bytes ? bytes.length : 0;
        const body = _malloc(Math.max(1, length));
        if (bytes) HEAPU8.set(bytes, body);
        const errorBytes = lengthBytesUTF8(error) + 1;
        const errorText = _malloc(errorBytes);
        stringToUTF8(error, errorText, errorBytes);
        _velvane_http_done(id, completed, status, body, length, errorText);
        _free(body);
        _free(errorText);
    };
    (async () => {
        try {
            const response = await fetch(url, { redirect: "error", signal: controller.signal,
                                                cache: "no-store", credentials: "omit" });
            clearTimeout(connectTimer);
            _velvane_http_connected(id);
            tick = setInterval(watched, 1000);
            const chunks = [];
            if (response.body) {
                const reader = response.body.getReader();
                for (;;) {
                    const { done, value } = await reader.read();
                    if (done) break;
                    total += value.length;
                    if (!watched()) throw new Error("stopped by the watch");
                    chunks.push(value);
                }
            }
            if (!watched()) throw new Error("stopped by the watch");
            const bytes = new Uint8Array(total);
            let at = 0;
            for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
            finish(1, response.status, bytes, "");
        } catch (e) {
            finish(0, 0, null, why || ("fetch failed: " + (e && e.message ? e.message : e)));
        }
    })();
});
// clang-format on

bool isHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

struct HttpClient::Impl {};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(nullptr) {}

HttpClient::~HttpClient() = default;

void HttpClient::setOptions(const HttpOptions& options) {
    options_ = options;
}

void HttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> handler) {
    Scheduler* scheduler = &Director::getInstance()->getScheduler();
    if (!isHttpUrl(url)) {
        HttpResponse response;
        response.error = "only http and https URLs are fetched";
        scheduler->performInMainThread([handler = std::move(handler), response] {
            if (handler) handler(response);
        });
        return;
    }
    const int id = nextId++;
    pending().try_emplace(id, scheduler, std::move(handler), options_);
    velvaneFetchStart(id, url.c_str(), double(options_.connectTimeout.count()));
}

std::size_t HttpClient::inFlight() const {
    return pending().size();
}

void HttpClient::waitAll() {
    // A browser cannot wait on its own thread for its fetches: their replies are dropped when
    // the page goes, like a process that ends with transfers running.
}

} // namespace engine

/// The browser's fetch calls this once the response head of request `id` has arrived.
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_http_connected(int id) {
    auto found = engine::pending().find(id);
    if (found != engine::pending().end())
        found->second.watch.connected(engine::http::TransferWatch::Clock::now());
}

/// The browser's fetch calls this with the body bytes of request `id` received so far, on
/// every chunk and every second: 0 when the transfer must end (the watch knows why).
extern "C" EMSCRIPTEN_KEEPALIVE int velvane_http_watch(int id, double bodyBytes) {
    auto found = engine::pending().find(id);
    if (found == engine::pending().end()) return 0;
    engine::http::TransferWatch& watch = found->second.watch;
    const auto bytes = static_cast<std::size_t>(bodyBytes);
    return watch.fits(bytes) && watch.inTime(bytes, engine::http::TransferWatch::Clock::now());
}

/// The browser's fetch calls this with the outcome of request `id` (see velvaneFetchStart).
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_http_done(int id, int completed, int status,
                                                       const char* body, int length,
                                                       const char* error) {
    auto found = engine::pending().find(id);
    if (found == engine::pending().end()) return;
    engine::Pending request = std::move(found->second);
    engine::pending().erase(found);
    engine::HttpResponse response;
    response.completed = completed != 0;
    response.status = completed ? status : 0;
    if (completed)
        response.body.assign(body, std::size_t(length));
    else
        response.error = request.watch.why().empty() ? error : request.watch.why();
    request.scheduler->performInMainThread(
        [handler = std::move(request.handler), response = std::move(response)] {
            if (handler) handler(response);
        });
}
