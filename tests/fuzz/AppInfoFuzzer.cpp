// Fuzzes the app-info response handler with arbitrary bodies, then loads the catalogue the
// document carries, as the splash screen's callback does. Checks: nothing crashes, a refused
// document changes nothing, and a kept "data" is null or a string.
#include "AppInfo/AppInfo.h"
#include "Data/SafeJson.h"
#include "Data/StageManager.h"
#include "FuzzSupport.h"
#include "engine/platform/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietGameOnce();

    engine::HttpResponse response;
    response.completed = true;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);

    AppInfo info;
    info.onHttpRequestCompleted(response);
    if (info.appInfo.empty()) {
        fuzz::check(info.isReview && info.version == "1.0.0", "a refused document changed members");
        return 0;
    }
    const picojson::value* catalogue = SafeJson::findMember(info.appInfo, "data");
    if (!catalogue || catalogue->is<picojson::null>()) return 0;
    fuzz::check(catalogue->is<std::string>(), "a kept \"data\" is not a string");
    StageManager manager;
    manager.loadCatalogue(catalogue->get<std::string>(), "fuzz app-info data");
    manager.getAllStageCount();
    return 0;
}
