/*
 * Sets up the engine's global file lookup for one asset folder and reads images through it.
 * useAssetFolder has to come first, since imageSize resolves names against whatever root the
 * shared Files instance holds at that moment.
 */
#include "AssetFolder.h"

#include "engine/platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

namespace catalogue {

bool useAssetFolder(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    engine::Files& files = engine::Files::getInstance();
    // Made absolute so that a later change of working directory does not move the root.
    files.setAssetRoot(std::filesystem::absolute(folder, ec).string());
    files.clearSearchPaths();
    // Both guards make repeated calls harmless; SDL_Init(0) starts no subsystem such as video or
    // audio.
    if (SDL_WasInit(0) == 0) SDL_Init(0);
    if (!TTF_WasInit()) TTF_Init();
    return true;
}

std::string defaultAssetFolder(const std::string& cataloguePath) {
    // "assets/data/c.json" gives "assets", "data/c.json" gives "data/..", and a bare "c.json"
    // gives "..".
    const std::filesystem::path parent = std::filesystem::path(cataloguePath).parent_path();
    const std::filesystem::path above = parent.parent_path();
    if (!above.empty()) return above.string();
    return parent.empty() ? std::string("..") : (parent / "..").string();
}

std::optional<engine::Size> imageSize(const std::string& name) {
    const std::string path = engine::Files::getInstance().fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return std::nullopt;
    const engine::Size size(float(surface->w), float(surface->h));
    SDL_FreeSurface(surface);
    return size;
}

} // namespace catalogue
