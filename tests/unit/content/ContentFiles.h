// Helpers shared by the content checks: paths into the shipped assets, whole-file reading,
// image sizes, UTF-8 decoding and the shipped catalogue parsed with picojson.
#pragma once

#include <picojson.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace content {

/// Root of the shipped assets: <repository>/assets.
std::filesystem::path assetsDir();

/// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

struct ImageSize {
    int w = 0;
    int h = 0;
};

/// Pixel size of an image decoded with SDL_image; nullopt when it does not decode.
std::optional<ImageSize> imageSize(const std::filesystem::path& path);

/// Code points of a UTF-8 text; nullopt when the text is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text);

/// The shipped catalogue assets/data/Stage.json; a null value when it does not parse.
picojson::value loadCatalogue();

/// Lines of assets/manifest.txt without comments and blank lines.
std::vector<std::string> manifestPaths();

} // namespace content
