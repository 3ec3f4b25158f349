// SvgRaster: SVG text drawn with librsvg into an image of a given pixel size, of which the
// checks keep the coverage (alpha) of every pixel. The tool draws the art sources with it to
// see which pixels an object of an illustration covers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

/// Coverage of every pixel, row by row from the top: 0 empty, 255 fully covered.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;

    std::uint8_t at(int x, int y) const { return alpha[std::size_t(y) * std::size_t(width) + x]; }
};

/// `svg` drawn into width × height pixels, its whole document scaled to that size; nullopt,
/// with librsvg's reason in `error`, when the text is not an SVG document librsvg can draw.
std::optional<AlphaMask> renderAlpha(const std::string& svg, int width, int height,
                                     std::string& error);

} // namespace catalogue
