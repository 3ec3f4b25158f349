// SvgRaster: SVG text drawn with librsvg into an image of a given pixel size, its whole document
// scaled to that size. The checks draw the art sources with it: the coverage (alpha) of every
// pixel tells which pixels an object of an illustration covers; the colours tell what a text
// of the UI art is drawn on.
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

/// Straight (not premultiplied) colour of every pixel, row by row from the top.
struct RgbaImage {
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    const Pixel& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + x]; }
};

/// `svg` drawn into width × height pixels; nullopt, with librsvg's reason in `error`, when the
/// text is not an SVG document librsvg can draw.
std::optional<AlphaMask> renderAlpha(const std::string& svg, int width, int height,
                                     std::string& error);

/// The same drawing with its colours.
std::optional<RgbaImage> renderRgba(const std::string& svg, int width, int height,
                                    std::string& error);

} // namespace catalogue
