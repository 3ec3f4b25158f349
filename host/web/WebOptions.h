// WebOptions: what the page passes to the browser build's main() as arguments, read from its
// address (?script=, ?trace=1, ?fresh=1, ?http-transfer-timeout=S) and its viewport by host/web/host.js.
#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace web {

struct WebOptions {
    engine::Size frame{640, 1136}; ///< canvas pixels
    std::string script;            ///< path of the fetched script in the page's file system
    std::string appInfoBase;       ///< server and folder in front of app_master/<id>.json
    bool trace = false;
    bool storePersistent = true; ///< false: the browser refused storage; progress in memory
    std::optional<unsigned> seed;
    std::optional<unsigned> httpTransferTimeout; ///< seconds for a whole response
};

/// Parses --frame WxH, --script PATH, --app-info-base URL, --trace, --memory-store, --seed N,
/// --http-transfer-timeout SECONDS (at least 1).
/// False with `error` naming the bad argument.
bool parseWebOptions(const std::vector<std::string>& args, WebOptions& out, std::string& error);

} // namespace web
