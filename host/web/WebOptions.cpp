/*
 * Fills a WebOptions from the argument list in one left-to-right pass that stops at the first bad
 * argument. Fields are written as their arguments are met, so after a failure `out` keeps what was
 * already read, and a repeated argument replaces the earlier value.
 */
#include "host/web/WebOptions.h"

#include <charconv>

namespace web {

namespace {

bool parseNumber(const std::string& text, unsigned& out) {
    // For an unsigned target from_chars takes no sign or leading space and stops at the first
    // non-digit, so "12a" fails the end check; empty or overflowing text fails through `ec`.
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && at == end;
}

bool parseFrame(const std::string& text, engine::Size& out) {
    const auto x = text.find('x');
    unsigned w = 0, h = 0;
    // The first x splits: "640x1136" gives 640 and 1136, but "1x2x3" fails because "2x3" is no
    // number.
    if (x == std::string::npos || !parseNumber(text.substr(0, x), w) ||
        !parseNumber(text.substr(x + 1), h) || w == 0 || h == 0 || w > 16384 || h > 16384)
        return false;
    out = engine::Size(float(w), float(h));
    return true;
}

} // namespace

bool parseWebOptions(const std::vector<std::string>& args, WebOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // A value option in last place fails its hasValue test and falls to the final else, which
        // reports it as incomplete.
        const bool hasValue = i + 1 < args.size();
        if (name == "--trace") {
            out.trace = true;
        } else if (name == "--memory-store") {
            out.storePersistent = false;
        } else if (name == "--frame" && hasValue) {
            if (!parseFrame(args[++i], out.frame)) {
                error = "--frame wants WIDTHxHEIGHT in pixels, not " + args[i];
                return false;
            }
        } else if (name == "--script" && hasValue) {
            out.script = args[++i];
        } else if (name == "--app-info-base" && hasValue) {
            out.appInfoBase = args[++i];
        } else if (name == "--seed" && hasValue) {
            unsigned seed = 0;
            if (!parseNumber(args[++i], seed)) {
                error = "--seed wants a number, not " + args[i];
                return false;
            }
            out.seed = seed;
        } else if (name == "--http-transfer-timeout" && hasValue) {
            unsigned seconds = 0;
            if (!parseNumber(args[++i], seconds) || seconds == 0) {
                error = "--http-transfer-timeout wants a number of seconds, not " + args[i];
                return false;
            }
            out.httpTransferTimeout = seconds;
        } else {
            error = "unknown or incomplete argument " + name;
            return false;
        }
    }
    return true;
}

} // namespace web
