#include "AppInfoDocument.h"

#include <picojson.h>

namespace catalogue {

std::string wrapCatalogue(const std::string& catalogueText, const AppInfoFields& fields) {
    picojson::object document;
    document["isReview"] = picojson::value(fields.isReview);
    document["version"] = picojson::value(fields.version);
    document["data"] = picojson::value(catalogueText);
    return picojson::value(std::move(document)).serialize(true);
}

} // namespace catalogue
