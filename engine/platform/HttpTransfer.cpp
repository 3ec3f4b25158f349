#include "engine/platform/HttpTransfer.h"

#include "engine/platform/HttpRules.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace engine::http {

namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
    explicit Transfer(const HttpOptions& options) : watch(options) {}
    std::string body;
    TransferWatch watch;
    const std::atomic<bool>* cancel = nullptr;
    CURL* curl = nullptr;
};

// The size cap is counted here: libcurl's own file-size limit does not stop a chunked body.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!transfer.watch.fits(transfer.body.size() + bytes)) return CURL_WRITEFUNC_ERROR;
    transfer.body.append(data, bytes);
    return bytes;
}

// libcurl's low-speed limit averages over a window of several seconds: a body that stops
// after a few bytes went on for five to six seconds more than the limit, and it says nothing
// of a body that keeps dripping. The watch counts both time-outs instead, from the connection,
// on the progress calls libcurl makes at least once a second.
int onProgress(void* user, curl_off_t, curl_off_t receivedNow, curl_off_t, curl_off_t) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    if (transfer.cancel->load()) return 1;
    const Clock::time_point now = Clock::now();
    if (!transfer.watch.isConnected()) {
        curl_off_t connectedAfter = 0;
        if (curl_easy_getinfo(transfer.curl, CURLINFO_CONNECT_TIME_T, &connectedAfter) !=
                CURLE_OK ||
            connectedAfter <= 0)
            return 0; // still connecting: the connect time-out applies
        transfer.watch.connected(now);
    }
    return transfer.watch.inTime(static_cast<std::size_t>(receivedNow), now) ? 0 : 1;
}

HttpResponse failure(std::string why) {
    HttpResponse response;
    response.error = std::move(why);
    return response;
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

bool initialiseOnce() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

HttpResponse fetch(const std::string& url, const HttpOptions& options,
                   const std::atomic<bool>& cancel) {
    if (!initialiseOnce()) return failure("the HTTP library could not be initialised");
    if (url.empty()) return failure("no URL");
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return failure("the HTTP library could not start a transfer");
    CURL* c = curl.get();

    Transfer transfer(options);
    transfer.cancel = &cancel;
    transfer.curl = c;
    char errorText[CURL_ERROR_SIZE] = {};

    CURLcode set = CURLE_OK;
    const auto option = [&](CURLoption what, auto value) {
        if (set == CURLE_OK) set = curl_easy_setopt(c, what, value);
    };
    option(CURLOPT_URL, url.c_str());
    option(CURLOPT_HTTPGET, 1L);
    option(CURLOPT_PROTOCOLS_STR, "http,https");
    option(CURLOPT_FOLLOWLOCATION, 0L);
    // Worker threads must not have libcurl raise signals (name resolution time-outs).
    option(CURLOPT_NOSIGNAL, 1L);
    option(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    option(CURLOPT_LOW_SPEED_LIMIT, 1L);
    option(CURLOPT_LOW_SPEED_TIME, static_cast<long>(readTimeoutSeconds(options).count()));
    // A backstop for the watch, should progress calls ever stop coming: the connect time,
    // the transfer time and two seconds more, so that the watch's own words win.
    option(CURLOPT_TIMEOUT_MS,
           static_cast<long>((options.connectTimeout + options.transferTimeout).count() + 2000));
    // Refuses an announced Content-Length over the cap before any of the body is read.
    option(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    option(CURLOPT_SSL_VERIFYPEER, 1L);
    option(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        option(CURLOPT_CAINFO, options.caFile.c_str());
        option(CURLOPT_CAPATH, static_cast<const char*>(nullptr)); // only the file is trusted
    }
    option(CURLOPT_USERAGENT, "Velvane");
    option(CURLOPT_ERRORBUFFER, errorText);
    option(CURLOPT_WRITEFUNCTION, &onData);
    option(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    option(CURLOPT_XFERINFOFUNCTION, &onProgress);
    option(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
    option(CURLOPT_NOPROGRESS, 0L);
    if (set != CURLE_OK)
        return failure(std::string("the HTTP library refused a setting: ") +
                       curl_easy_strerror(set));

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        if (!transfer.watch.why().empty()) return failure(transfer.watch.why());
        if (result == CURLE_FILESIZE_EXCEEDED)
            return failure("response larger than " + std::to_string(options.maxBodyBytes) +
                           " bytes");
        if (result == CURLE_ABORTED_BY_CALLBACK) return failure("cancelled");
        return failure(errorText[0] ? errorText : curl_easy_strerror(result));
    }
    HttpResponse response;
    response.completed = true;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status) != CURLE_OK)
        return failure("no status code in the response");
    response.body = std::move(transfer.body);
    return response;
}

} // namespace engine::http
