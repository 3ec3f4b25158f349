/*
 * Both renderers go through draw, which parses the SVG, paints it on a temporary cairo surface and
 * hands over the finished rows one at a time. The callbacks copy what they need into an image of
 * their own: the top byte alone for a mask, all four channels for colours. A drawing that fails
 * yields no image, only the reason in `error`.
 */
#include "SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace catalogue {

namespace {

/// Calls `take(row, y)` with every row of the drawing, each pixel a native-endian 32-bit word
/// of premultiplied ARGB; false, with the reason in `error`, when librsvg cannot draw it.
template <typename Take>
bool draw(const std::string& svg, int width, int height, std::string& error, Take take) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                   gsize(svg.size()), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "not an SVG document";
        if (gerror) g_error_free(gerror);
        return false;
    }
    // A new image surface starts fully transparent, so pixels the drawing leaves untouched have
    // alpha 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (drawn) {
        // Cairo requires a flush before the pixels are read directly, as drawing may still be
        // pending.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // The stride counts bytes and may exceed width * 4, so each row is found by byte offset
        // before the cast to 32-bit words.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            take(reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride), y);
    } else {
        error = gerror ? gerror->message : "librsvg cannot draw it";
        if (gerror) g_error_free(gerror);
    }
    // This frees the pixels, so `take` must not keep a row pointer beyond its call.
    cairo_surface_destroy(surface);
    return drawn;
}

} // namespace

std::optional<AlphaMask> renderAlpha(const std::string& svg, int width, int height,
                                     std::string& error) {
    // Widening before the multiplication keeps the product from overflowing int.
    AlphaMask mask{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
    const bool drawn = draw(svg, width, height, error, [&](const std::uint32_t* row, int y) {
        for (int x = 0; x < width; ++x)
            mask.alpha[std::size_t(y) * std::size_t(width) + x] = std::uint8_t(row[x] >> 24);
    });
    if (!drawn) return std::nullopt;
    return mask;
}

std::optional<RgbaImage> renderRgba(const std::string& svg, int width, int height,
                                    std::string& error) {
    RgbaImage image{width, height, std::vector<RgbaImage::Pixel>(std::size_t(width) * height)};
    const bool drawn = draw(svg, width, height, error, [&](const std::uint32_t* row, int y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            // Cairo premultiplies; undo it for the colour the pixel shows where it is opaque.
            const auto straight = [a](unsigned c) {
                // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 =
                // 128. Premultiplied channels do not exceed a, so the result stays within 255, and
                // a = 0 avoids the division.
                return std::uint8_t(a ? (c * 255 + a / 2) / a : 0);
            };
            image.pixels[std::size_t(y) * std::size_t(width) + x] = {
                straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF),
                std::uint8_t(a)};
        }
    });
    if (!drawn) return std::nullopt;
    return image;
}

} // namespace catalogue
