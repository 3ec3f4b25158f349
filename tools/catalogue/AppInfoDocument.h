// AppInfoDocument: the document the app-info server hands out, carrying a catalogue to the
// game: the review flag, the version and the catalogue text under "data", which the game
// loads in place of its stored or shipped catalogue.
#pragma once

#include <string>

namespace catalogue {

struct AppInfoFields {
    std::string isReview = "0";    ///< "1" only while the store is reviewing the app
    std::string version = "1.0.0"; ///< the app version the document is for
};

/// The JSON text of the document: {"data": catalogueText, "isReview": …, "version": …},
/// ending in a newline. The catalogue text is carried as it is, byte for byte.
std::string wrapCatalogue(const std::string& catalogueText, const AppInfoFields& fields);

} // namespace catalogue
