// AppInfo: the app-info document fetched from the server at start. It may carry a review
// flag, a version string and a replacement stage catalogue ("data"). The fetch always ends
// by calling the caller back once on the main thread, whether anything arrived or not.
#pragma once

#include "Data/Singleton.h"

#include <picojson.h>

#include <functional>
#include <string>

namespace engine {
struct HttpResponse;
}

class AppInfo : public Singleton<AppInfo> {
public:
    /// The last document received; empty until one arrives. Its "data" is either absent, null
    /// or a string (any other kind is dropped on arrival).
    picojson::object appInfo;
    /// True when the document's "isReview" is exactly the string "1".
    bool isReview = true;
    /// The document's "version".
    std::string version = "1.0.0";

    /// Starts fetching "<server base>app_master/<appId>.json" and returns at once. `callback`
    /// runs exactly once, on the main thread, when the fetch has ended (received or failed).
    /// A base that is neither HTTPS nor on this machine (loopback) is not asked: the fetch
    /// fails. A response with a status other than 2xx is a failed fetch too.
    void initialize(std::string appId, std::function<void()> callback);
    /// Always false; kept for callers that ask.
    bool inReview() const;

    /// Server and folder in front of "app_master/"; the build setting unless changed (the
    /// desktop runner and tests point it elsewhere). Empty: no server, every fetch fails.
    void setServerBase(std::string base) { serverBase_ = std::move(base); }
    const std::string& getServerBase() const { return serverBase_; }
    /// The document's address for `appId` under the server base ("" when there is no base).
    std::string documentUrl(const std::string& appId) const;

    /// Takes a finished exchange: keeps the document when the status is 2xx and the body a
    /// JSON object with string "isReview" and "version", else logs why and leaves every member
    /// as it was ("request failed" when nothing, or no success, was received).
    void onHttpRequestCompleted(const engine::HttpResponse& response);

    AppInfo();
    /// Forgets the last document and the server base set, as a fresh process has them.
    void resetRun();

private:
    std::string serverBase_;
};
