// Helpers shared by the content checks: paths into the shipped assets, whole-file reading,
// image sizes and the asset manifest. (The catalogue's checks live in the catalogue tool's
// library, tools/catalogue.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content {

/// Root of the shipped assets: <repository>/assets.
std::filesystem::path assetsDir();

/// What the assets are made from: <repository>/assets-src.
std::filesystem::path artSourcesDir();

/// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

struct ImageSize {
    int w = 0;
    int h = 0;
};

/// Pixel size of an image decoded with SDL_image; nullopt when it does not decode.
std::optional<ImageSize> imageSize(const std::filesystem::path& path);

/// An image's pixels as RGBA bytes, row by row from the top.
struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
};

/// Pixels of an image decoded with SDL_image; nullopt when it does not decode.
std::optional<Pixels> loadPixels(const std::filesystem::path& path);

/// Lines of assets/manifest.txt without comments and blank lines.
std::vector<std::string> manifestPaths();

} // namespace content
