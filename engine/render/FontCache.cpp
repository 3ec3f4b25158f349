#include "engine/render/FontCache.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kMaxFontBytes = 64u << 20;

/// Font files in memory, by full path: glyphs are loaded from there rather than with a seek
/// and a read of the file for each new glyph. Never destroyed, like the fonts made from them.
std::map<std::string, std::unique_ptr<std::string>>& fontFiles() {
    static auto* files = new std::map<std::string, std::unique_ptr<std::string>>();
    return *files;
}

const std::string* fontBytes(const std::string& fullPath) {
    auto& files = fontFiles();
    auto found = files.find(fullPath);
    if (found != files.end()) return found->second.get();
    auto contents = Files::getInstance().getContents(fullPath, kMaxFontBytes);
    if (!contents) {
        Log::print("cannot read font %s", fullPath.c_str());
        return nullptr;
    }
    auto stored = std::make_unique<std::string>(std::move(*contents));
    const std::string* bytes = stored.get();
    files.emplace(fullPath, std::move(stored));
    return bytes;
}

} // namespace

TTF_Font* FontCache::get(const std::string& fullPath, int pixelSize) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    const auto key = std::make_pair(fullPath, pixelSize);
    auto found = fonts->find(key);
    if (found != fonts->end()) return found->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::print("cannot start the font library: %s", TTF_GetError());
        return nullptr;
    }
    const std::string* bytes = fontBytes(fullPath);
    if (!bytes) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (!font) {
        Log::print("cannot open font %s: %s", fullPath.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts->emplace(key, font);
    return font;
}

std::string FontCache::resolve(const std::string& name) {
    // Every label resolves its font's name: found names are kept (a list of thousands of rows
    // would otherwise search the paths and stat the file twice a row), and start afresh when
    // the search paths change.
    static auto* found = new std::map<std::string, std::string, std::less<>>();
    static std::uint64_t generation = 0;
    const Files& files = Files::getInstance();
    if (files.getLookupGeneration() != generation) {
        found->clear();
        generation = files.getLookupGeneration();
    }
    if (auto it = found->find(name); it != found->end()) return it->second;
    std::string fullPath = files.fullPathForFilename(name);
    if (fullPath.empty()) {
        Log::print("font not found: %s", name.c_str());
        return fullPath;
    }
    found->emplace(name, fullPath);
    return fullPath;
}

} // namespace engine
