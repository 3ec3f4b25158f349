/*
 * Fetches the app-info document and turns it into the members the rest of the game reads.
 * initialize either starts the download or queues a failed response of its own; both endings run
 * the same lambda, which calls onHttpRequestCompleted first and the caller's callback second, so
 * the callback sees members that are already up to date. Members are assigned only after the last
 * check has passed, so a refused document leaves the earlier values standing.
 */
#include "AppInfo/AppInfo.h"

#include "BuildSettings.h"
#include "Data/SafeJson.h"
#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRules.h"
#include "engine/platform/Log.h"

#include <utility>

namespace {

/// The string member `key` of `document`, or null when absent or of another kind.
const std::string* stringMember(const picojson::object& document, const char* key) {
    const picojson::value* value = SafeJson::findMember(document, key);
    return value && value->is<std::string>() ? &value->get<std::string>() : nullptr;
}

// Returns void so that a void function can log and leave in one statement, as in "return
// refuse(...)".
void refuse(const char* why) {
    engine::Log::print("AppInfo::onHttpRequestCompleted: app-info document not used: %s", why);
}

} // namespace

AppInfo::AppInfo() : serverBase_(settings::kAppInfoBase) {}

void AppInfo::resetRun() {
    // The defaults come from a newly built object, so they are written down only in the member
    // initialisers and the constructor.
    const AppInfo fresh;
    appInfo.clear();
    isReview = fresh.isReview;
    version = fresh.version;
    serverBase_ = fresh.serverBase_;
}

std::string AppInfo::documentUrl(const std::string& appId) const {
    if (serverBase_.empty()) return "";
    // The bases "b" and "b/" both give "b/app_master/7.json" for the id "7".
    const char* separator = serverBase_.back() == '/' ? "" : "/";
    return serverBase_ + separator + "app_master/" + appId + ".json";
}

void AppInfo::initialize(std::string appId, std::function<void()> callback) {
    // Holds `this` until the fetch ends, so the object must outlive it; the shared instance does.
    // An empty callback is accepted and skipped.
    auto finish = [this, callback = std::move(callback)](const engine::HttpResponse& response) {
        onHttpRequestCompleted(response);
        if (callback) callback();
    };
    const std::string url = documentUrl(appId);
    std::string refused;
    if (url.empty()) {
        refused = "no app-info server is configured";
    } else if (!engine::http::isSecureOrLoopback(url)) {
        // The document can replace the catalogue: it comes over TLS, or from this machine.
        refused = "not fetched: the app-info server must be reached over HTTPS (or on this "
                  "machine): " +
                  serverBase_;
    }
    // The queued task owns copies of `finish` and `refused`, because the locals of this call may
    // be gone when it runs.
    if (!refused.empty()) {
        // The fetch fails, on the main thread like any other ending.
        engine::Director::getInstance()->getScheduler().performInMainThread([finish, refused] {
            engine::HttpResponse failed;
            failed.error = refused;
            finish(failed);
        });
        return;
    }
    engine::HttpClient::getInstance().get(url, std::move(finish));
}

bool AppInfo::inReview() const {
    return false;
}

void AppInfo::onHttpRequestCompleted(const engine::HttpResponse& response) {
    if (!response.completed) {
        engine::Log::print("request failed");
        if (!response.error.empty()) engine::Log::print("AppInfo: %s", response.error.c_str());
        return;
    }
    // A response that is not a success carries no document, whatever its body holds: an
    // error page that happens to parse must not replace the catalogue for every later run.
    if (!engine::http::isSuccessStatus(response.status)) {
        engine::Log::print("request failed");
        engine::Log::print("AppInfo: HTTP status %ld", response.status);
        return;
    }
    picojson::value root;
    std::string error;
    if (!SafeJson::parse(response.body, root, error)) {
        engine::Log::print("%s", error.c_str());
        return refuse("the body is not JSON");
    }
    if (!root.is<picojson::object>()) return refuse("the body is not a JSON object");
    picojson::object document = std::move(root.get<picojson::object>());
    // Both pointers look into `document`, so their strings must be copied out before it is moved
    // into appInfo at the end.
    const std::string* review = stringMember(document, "isReview");
    const std::string* received = stringMember(document, "version");
    if (!review) return refuse("\"isReview\" is missing or not a string");
    if (!received) return refuse("\"version\" is missing or not a string");

    // Another string, such as "true" or "01", gives false.
    isReview = *review == "1";
    version = *received;
    if (const picojson::value* data = SafeJson::findMember(document, "data");
        data && !data->is<picojson::null>() && !data->is<std::string>()) {
        engine::Log::print("AppInfo: \"data\" is not a string; ignored");
        document.erase("data");
    }
    appInfo = std::move(document);
}
