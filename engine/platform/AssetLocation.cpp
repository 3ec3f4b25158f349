/*
 * Turns the program's own folder into an ordered list of asset folders and picks the first that
 * exists.
 */
#include "engine/platform/AssetLocation.h"

#include "BuildSettings.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::vector<std::string> assetFolderCandidates(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    const fs::path folder(programFolder);
    // Normalising works on the text alone, so neither folder has to exist yet.
    return {(folder / settings::kInstalledAssets).lexically_normal().string(),
            (folder / "assets").lexically_normal().string()};
}

std::string findAssetFolder(const std::string& programFolder) {
    for (const std::string& candidate : assetFolderCandidates(programFolder)) {
        // With an error code, a failed check counts as no folder instead of throwing.
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return {};
}

std::string programFolder() {
    // Needs no SDL_Init: on Linux it reads /proc/self/exe.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    // SDL allocated the text, so it is freed once copied.
    SDL_free(base);
    return folder;
}

} // namespace engine
