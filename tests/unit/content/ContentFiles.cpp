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

std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int extra = -1;
        if (lead < 0x80)
            extra = 0;
        else if ((lead >> 5) == 0x6)
            extra = 1;
        else if ((lead >> 4) == 0xE)
            extra = 2;
        else if ((lead >> 3) == 0x1E)
            extra = 3;
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return std::nullopt;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (cont & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

picojson::value loadCatalogue() {
    auto text = readFile(assetsDir() / "data" / "Stage.json");
    picojson::value root;
    if (!text || !picojson::parse(root, *text).empty()) return picojson::value();
    return root;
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
