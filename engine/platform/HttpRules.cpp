/*
 * Decides when a transfer has to end, and judges URLs and statuses from their text or number
 * alone. A transport reports the connection first, then passes running totals of body bytes, not
 * increments. The first limit broken fills why_, which is never overwritten, so the reason
 * reported is the first one. The current time comes from the caller; no clock is read here.
 */
#include "engine/platform/HttpRules.h"

#include <cctype>

namespace engine::http {

namespace {

// 30000 ms reads "30 s", but 1500 ms stays "1500 ms", so no fraction is lost.
std::string durationText(std::chrono::milliseconds duration) {
    const long long ms = duration.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

/// A dotted quad of decimal parts, each 0-255, the first 127.
bool isLoopbackIpv4(const std::string& host) {
    int parts = 0;
    std::size_t start = 0;
    // With <=, a trailing dot gives one more, empty part, so "127.0.0.1." is refused.
    while (start <= host.size()) {
        std::size_t dot = host.find('.', start);
        if (dot == std::string::npos) dot = host.size();
        const std::string part = host.substr(start, dot - start);
        // The length is tested before std::stoi, which would throw on a number too big for int.
        if (!isDigits(part) || part.size() > 3 || std::stoi(part) > 255) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

/// ":<digits>" or nothing.
bool isPortOrNothing(const std::string& rest) {
    return rest.empty() || (rest[0] == ':' && isDigits(rest.substr(1)));
}

bool isLoopbackAuthority(const std::string& authority) {
    if (authority.find('@') != std::string::npos) return false;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        // For "[::1]:8080" the host is "::1" and the rest ":8080"; longer spellings of the same
        // address do not match.
        return authority.substr(1, close - 1) == "::1" &&
               isPortOrNothing(authority.substr(close + 1));
    }
    const std::size_t colon = authority.find(':');
    const std::string host = lowered(authority.substr(0, colon));
    const std::string rest = colon == std::string::npos ? "" : authority.substr(colon);
    return (host == "localhost" || isLoopbackIpv4(host)) && isPortOrNothing(rest);
}

} // namespace

TransferWatch::TransferWatch(const HttpOptions& options)
    : silence_(readTimeoutSeconds(options)), total_(options.transferTimeout),
      cap_(options.maxBodyBytes) {}

void TransferWatch::connected(Clock::time_point now) {
    // A repeated call must not restart the two clocks.
    if (connected_) return;
    connected_ = true;
    start_ = now;
    heard_ = now;
}

bool TransferWatch::fits(std::size_t bodyBytes) {
    if (bodyBytes <= cap_) return true;
    if (why_.empty()) why_ = "response larger than " + std::to_string(cap_) + " bytes";
    return false;
}

bool TransferWatch::inTime(std::size_t bodyBytes, Clock::time_point now) {
    if (!why_.empty()) return false;
    if (!connected_) return true;
    // Tested before progress is looked at, so a body that keeps dripping cannot outlast the total.
    if (now - start_ >= total_) {
        why_ = "too slow: the response took longer than " + durationText(total_);
        return false;
    }
    // A changed count restarts the silence. Until the first body byte the count stays 0, so
    // silence runs from the connection.
    if (bodyBytes != received_) {
        received_ = bodyBytes;
        heard_ = now;
        return true;
    }
    if (now - heard_ < silence_) return true;
    why_ = "too slow: nothing received for " + durationText(silence_);
    return false;
}

std::chrono::seconds readTimeoutSeconds(const HttpOptions& options) {
    const long long ms = options.readTimeout.count();
    // Rounds up: 1500 ms becomes 2 s, while zero or a negative value becomes 1 s.
    return std::chrono::seconds(ms <= 1000 ? 1 : (ms + 999) / 1000);
}

bool isSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

bool isSecureOrLoopback(const std::string& url) {
    const std::size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    const std::string scheme = lowered(url.substr(0, sep));
    const std::size_t from = sep + 3;
    const std::size_t end = url.find_first_of("/?#", from);
    const std::string authority =
        url.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (scheme == "https") return !authority.empty();
    return scheme == "http" && isLoopbackAuthority(authority);
}

} // namespace engine::http
