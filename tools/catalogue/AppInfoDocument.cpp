/*
 * Builds the app-info document around a catalogue and tests whether such a document would survive
 * the trip to the game. documentRefusal takes any document text, not just the output of
 * wrapCatalogue, and returns the first reason found.
 */
#include "AppInfoDocument.h"

#include "Data/SafeJson.h"
#include "engine/platform/HttpClient.h"

#include <picojson.h>

namespace catalogue {

std::string wrapCatalogue(const std::string& catalogueText, const AppInfoFields& fields) {
    picojson::object document;
    document["isReview"] = picojson::value(fields.isReview);
    document["version"] = picojson::value(fields.version);
    // Stored as a JSON string, not as nested JSON: serializing escapes its quotes and line breaks,
    // and parsing restores them.
    document["data"] = picojson::value(catalogueText);
    return picojson::value(std::move(document)).serialize(true);
}

std::string documentRefusal(const std::string& document, const std::string& catalogueText) {
    const std::size_t maxBody = engine::HttpOptions().maxBodyBytes;
    if (document.size() > maxBody)
        return "the response is larger than the " + std::to_string(maxBody) +
               " bytes the game reads";
    picojson::value root;
    std::string error;
    if (!SafeJson::parse(document, root, error)) return error;
    // A root that is no object, such as an array, gives null here and ends in the same refusal as
    // a missing "data".
    const picojson::value* data = root.is<picojson::object>()
                                      ? SafeJson::findMember(root.get<picojson::object>(), "data")
                                      : nullptr;
    if (!data || !data->is<std::string>() || data->get<std::string>() != catalogueText)
        return "its \"data\" does not read back as the catalogue";
    return {};
}

} // namespace catalogue
