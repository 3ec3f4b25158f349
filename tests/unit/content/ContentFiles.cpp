#include "ContentFiles.h"

#include <SDL_image.h>

#include <fstream>
#include <sstream>

namespace content {

std::filesystem::path assetsDir() {
    return std::filesystem::path(VELVANE_SOURCE_DIR) / "assets";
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

std::vector<std::string> manifestPaths() {
    std::vector<std::string> paths;
    std::istringstream in(readFile(assetsDir() / "manifest.txt").value_or(""));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        paths.push_back(line);
    }
    return paths;
}

} // namespace content
