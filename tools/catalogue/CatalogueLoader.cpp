#include "CatalogueLoader.h"

#include "AppInfo/AppInfo.h"
#include "Data/SafeJson.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace catalogue {

namespace {

/// StageManager logs a refused text as "... refused: <reason>".
constexpr const char* kRefusedMarker = " refused: ";

} // namespace

std::optional<std::string> readCatalogueFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    // The last, shorter read fails but leaves gcount above zero, so the tail of the file is still
    // appended.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Tested before appending, so the text never grows past the limit; a file of exactly that
        // size passes.
        if (text.size() + std::size_t(in.gcount()) > SafeJson::kMaxTextBytes) {
            error = "is larger than the game accepts (" + std::to_string(SafeJson::kMaxTextBytes) +
                    " bytes)";
            return std::nullopt;
        }
        text.append(buffer, std::size_t(in.gcount()));
    }
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text;
}

LoadedCatalogue loadAsTheGameDoes(const std::string& text) {
    engine::KeyValueStore::open(":memory:");
    AppInfo* info = Singleton<AppInfo>::getInstance();
    picojson::object document = std::move(info->appInfo);
    info->appInfo = picojson::object{{"data", picojson::value(text)}};
    StageManager* manager = Singleton<StageManager>::getInstance();
    manager->stages.clear();

    LoadedCatalogue result;
    {
        engine::LogCapture log;
        manager->initialize();
        // Only the first refusal is kept, cut after the marker: "x refused: bad id" gives "bad
        // id".
        for (const std::string& line : log.lines()) {
            const std::size_t at = line.find(kRefusedMarker);
            if (at != std::string::npos && result.refusal.empty())
                result.refusal = line.substr(at + std::char_traits<char>::length(kRefusedMarker));
        }
    }
    result.loaded = result.refusal.empty();
    // A refused text leaves the game on its fallbacks; none of that is the catalogue checked.
    if (result.loaded) result.stages = std::move(manager->stages);
    manager->stages.clear();
    info->appInfo = std::move(document);
    engine::KeyValueStore::close();
    return result;
}

} // namespace catalogue
