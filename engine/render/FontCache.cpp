#include "engine/render/FontCache.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <SDL_ttf.h>

#include <map>
#include <utility>

namespace engine {

TTF_Font* FontCache::get(const std::string& fullPath, int pixelSize) {
    // Never destroyed: fonts stay open until the process ends.
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    const auto key = std::make_pair(fullPath, pixelSize);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::print("cannot start the font library: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pixelSize);
    if (!font) {
        Log::print("cannot open font %s: %s", fullPath.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts->emplace(key, font);
    return font;
}

std::string FontCache::resolve(const std::string& name) {
    std::string fullPath = Files::getInstance().fullPathForFilename(name);
    if (fullPath.empty()) Log::print("font not found: %s", name.c_str());
    return fullPath;
}

} // namespace engine
