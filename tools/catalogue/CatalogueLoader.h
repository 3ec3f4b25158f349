// CatalogueLoader: a catalogue text read exactly as the game reads one that arrives in the
// app-info document, through StageManager itself. What the game refuses, the tool refuses with
// the game's own reason; what it accepts, the tool sees as the game's records (placeholders
// dropped, "answer_y" turned upwards).
#pragma once

#include "Data/StageManager.h"

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

struct LoadedCatalogue {
    bool loaded = false;
    /// Why the game refuses the text; empty when it loaded.
    std::string refusal;
    /// The game's records, in catalogue order; empty when refused.
    std::vector<StageManager::StageData> stages;
};

/// The whole file at `path`; nullopt (and the reason in `error`) when it cannot be read or is
/// larger than the game accepts.
std::optional<std::string> readCatalogueFile(const std::string& path, std::string& error);

/// Loads `text` through StageManager as the app-info "data" text, with a fresh in-memory
/// key-value store so that nothing stored on this machine takes part. The game's log lines
/// are captured, not lost: a refusal is read from them.
LoadedCatalogue loadAsTheGameDoes(const std::string& text);

} // namespace catalogue
