#include "engine/platform/HttpTransfer.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace engine::http {

namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool overCap = false;
    const std::atomic<bool>* cancel = nullptr;
    CURL* curl = nullptr;
    /// Longest silence allowed once connected.
    std::chrono::milliseconds readTimeout{0};
    bool connected = false;
    curl_off_t received = 0; ///< body bytes at the last progress call
    Clock::time_point heard; ///< when the connection was made or the last bytes came
    bool silentTooLong = false;
};

// The size cap is counted here: libcurl's own file-size limit does not stop a chunked body.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer.cap - transfer.body.size()) {
        transfer.overCap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// libcurl's low-speed limit averages over a window of several seconds: a body that stops
// after a few bytes went on for five to six seconds more than the limit. The read time-out is
// counted here instead, from the connection or the last bytes, on the progress calls libcurl
// makes at least once a second.
int onProgress(void* user, curl_off_t, curl_off_t receivedNow, curl_off_t, curl_off_t) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    if (transfer.cancel->load()) return 1;
    const Clock::time_point now = Clock::now();
    if (!transfer.connected) {
        curl_off_t connectedAfter = 0;
        if (curl_easy_getinfo(transfer.curl, CURLINFO_CONNECT_TIME_T, &connectedAfter) !=
                CURLE_OK ||
            connectedAfter <= 0)
            return 0; // still connecting: the connect time-out applies
        transfer.connected = true;
        transfer.heard = now;
    }
    if (receivedNow != transfer.received) {
        transfer.received = receivedNow;
        transfer.heard = now;
        return 0;
    }
    if (now - transfer.heard < transfer.readTimeout) return 0;
    transfer.silentTooLong = true;
    return 1;
}

/// Whole seconds for the low-speed window (libcurl counts it in seconds), at least one.
long wholeSeconds(std::chrono::milliseconds duration) {
    const long long ms = duration.count();
    return ms <= 1000 ? 1L : static_cast<long>((ms + 999) / 1000);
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

    Transfer transfer;
    transfer.cap = options.maxBodyBytes;
    transfer.cancel = &cancel;
    transfer.curl = c;
    transfer.readTimeout = std::chrono::milliseconds(wholeSeconds(options.readTimeout) * 1000);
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
    option(CURLOPT_LOW_SPEED_TIME, wholeSeconds(options.readTimeout));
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
        if (transfer.overCap || result == CURLE_FILESIZE_EXCEEDED)
            return failure("response larger than " + std::to_string(options.maxBodyBytes) +
                           " bytes");
        if (result == CURLE_ABORTED_BY_CALLBACK && transfer.silentTooLong)
            return failure("too slow: nothing received for " +
                           std::to_string(transfer.readTimeout.count() / 1000) + " s");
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
