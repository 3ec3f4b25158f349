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

/// Why the game would refuse `document` as the app-info document carrying `catalogueText`,
/// judged by the game's own limits: the largest response it reads, its JSON reader (size and
/// nesting caps), and "data" reading back as the catalogue byte for byte. Empty when it takes
/// it. A catalogue the game accepts can still make a document it refuses: the document adds
/// its fields and escapes the text.
std::string documentRefusal(const std::string& document, const std::string& catalogueText);

} // namespace catalogue
