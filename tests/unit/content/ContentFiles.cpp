/*
 * Finds the repository's asset folders from the build's VELVANE_SOURCE_DIR and reads what lies in
 * them as raw bytes, image sizes, pixels or manifest lines. Failures come back as nullopt for the
 * calling test to judge, except in the manifest reader, which turns an unreadable file into an
 * empty list.
 */
#include "ContentFiles.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace content {

std::filesystem::path assetsDir() {
    return std::filesystem::path(VELVANE_SOURCE_DIR) / "assets";
}

std::filesystem::path artSourcesDir() {
    return std::filesystem::path(VELVANE_SOURCE_DIR) / "assets-src";
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<ImageSize> imageSize(const std::filesystem::path& path) {
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    if (surface == nullptr) return std::nullopt;
    ImageSize size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return size;
}

std::optional<Pixels> loadPixels(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (loaded == nullptr) return std::nullopt;
    // RGBA32 fixes the byte order in memory to R, G, B, A whatever format the file decoded to; the
    // copy of four bytes per pixel below relies on it.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) return std::nullopt;
    Pixels pixels{surface->w, surface->h, {}};
    pixels.rgba.resize(std::size_t(surface->w) * surface->h * 4);
    const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are copied one by one because pitch, the surface's bytes per row, may include
        // padding beyond w * 4, while rgba is packed.
        std::copy_n(bytes + std::size_t(y) * surface->pitch, std::size_t(surface->w) * 4,
                    pixels.rgba.begin() + std::size_t(y) * surface->w * 4);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

std::vector<std::string> manifestPaths() {
    std::vector<std::string> paths;
    std::istringstream in(readFile(assetsDir() / "manifest.txt").value_or(""));
    for (std::string line; std::getline(in, line);) {
        // Binary mode keeps the \r of a CRLF ending, which would otherwise become part of the
        // path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        paths.push_back(line);
    }
    return paths;
}

} // namespace content
