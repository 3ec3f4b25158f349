#include "SvgRaster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace catalogue {

std::optional<AlphaMask> renderAlpha(const std::string& svg, int width, int height,
                                     std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                   gsize(svg.size()), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "not an SVG document";
        if (gerror) g_error_free(gerror);
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::optional<AlphaMask> mask;
    if (drawn) {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        mask = AlphaMask{width, height, {}};
        mask->alpha.resize(std::size_t(width) * std::size_t(height));
        // ARGB32 is native-endian 32-bit words with alpha in the top byte.
        for (int y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < width; ++x)
                mask->alpha[std::size_t(y) * std::size_t(width) + x] = std::uint8_t(row[x] >> 24);
        }
    } else {
        error = gerror ? gerror->message : "librsvg cannot draw it";
        if (gerror) g_error_free(gerror);
    }
    cairo_surface_destroy(surface);
    return mask;
}

} // namespace catalogue
