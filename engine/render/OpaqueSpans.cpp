/*
 * Scans a surface once into a flat list of horizontal runs, plus an index of where each row's runs
 * begin, then answers rectangle queries from those two arrays without reading the pixels again.
 * Refused surfaces give an object without spans, for which a query answers false.
 */
#include "engine/render/OpaqueSpans.h"

#include <SDL.h>

#include <limits>

namespace engine {

OpaqueSpans OpaqueSpans::of(SDL_Surface* argb) {
    OpaqueSpans found;
    // Span ends are stored in 16 bits and can equal the width, so the ends in a wider image would
    // wrap.
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0 || argb->h <= 0 ||
        argb->w > std::numeric_limits<std::uint16_t>::max())
        return found;
    if (SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) != 0) return found;
    found.rowStarts_.reserve(std::size_t(argb->h) + 1);
    bool wholly = true; // every row one span, from edge to edge
    for (int y = 0; y < argb->h; ++y) {
        found.rowStarts_.push_back(std::uint32_t(found.spans_.size()));
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          std::size_t(y) * argb->pitch);
        for (int x = 0; x < argb->w;) {
            if ((row[x] >> 24) != 0xFF) {
                wholly = false;
                ++x;
                continue;
            }
            const int from = x;
            while (x < argb->w && (row[x] >> 24) == 0xFF)
                ++x;
            if (x - from >= kMinRun)
                found.spans_.push_back(Span{std::uint16_t(from), std::uint16_t(x)});
            if (from != 0 || x != argb->w) wholly = false;
        }
    }
    // The closing entry lets covers() read rowStarts_[row + 1] for the last row too.
    found.rowStarts_.push_back(std::uint32_t(found.spans_.size()));
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    if (found.spans_.empty() || wholly) return OpaqueSpans();
    return found;
}

bool OpaqueSpans::covers(int x, int y, int w, int h) const {
    if (spans_.empty() || w <= 0 || h <= 0 || x < 0 || y < 0) return false;
    const std::size_t rows = rowStarts_.size() - 1;
    if (std::size_t(y) + std::size_t(h) > rows) return false;
    const long right = long(x) + w;
    for (std::size_t row = std::size_t(y); row < std::size_t(y) + std::size_t(h); ++row) {
        bool inSpan = false;
        // One span must hold the whole stretch: two spans of a row have a non-opaque pixel between
        // them, so they cannot cover it jointly.
        for (std::uint32_t i = rowStarts_[row]; i < rowStarts_[row + 1] && !inSpan; ++i)
            inSpan = spans_[i].from <= x && right <= spans_[i].to;
        if (!inSpan) return false;
    }
    return true;
}

} // namespace engine
