#include "engine/render/ImageReduction.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

const Uint32* rowOf(const SDL_Surface* argb, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                           std::size_t(y) * std::size_t(argb->pitch));
}

/// The source index each of `to` destination pixels takes from `from` source pixels.
std::vector<int> nearestIndices(int from, int to) {
    std::vector<int> indices(static_cast<std::size_t>(to));
    const std::uint32_t inc = std::uint32_t((std::uint64_t(from) << 16) / std::uint64_t(to));
    std::uint64_t pos = inc / 2;
    for (int i = 0; i < to; ++i, pos += inc)
        indices[std::size_t(i)] = int(pos >> 16);
    return indices;
}

} // namespace

SDL_Surface* reduceNearest(SDL_Surface* argb, int width, int height) {
    if (!argb || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* reduced =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!reduced) return nullptr;
    const std::vector<int> columns = nearestIndices(argb->w, width);
    const std::vector<int> rows = nearestIndices(argb->h, height);
    for (int y = 0; y < height; ++y) {
        const Uint32* from = rowOf(argb, rows[std::size_t(y)]);
        auto* to = const_cast<Uint32*>(rowOf(reduced, y));
        for (int x = 0; x < width; ++x)
            to[x] = from[columns[std::size_t(x)]];
    }
    return reduced;
}

bool isUniform(const SDL_Surface* argb) {
    if (!argb || argb->w <= 0 || argb->h <= 0) return false;
    const Uint32 first = rowOf(argb, 0)[0];
    for (int y = 0; y < argb->h; ++y) {
        const Uint32* row = rowOf(argb, y);
        for (int x = 0; x < argb->w; ++x)
            if (row[x] != first) return false;
    }
    return true;
}

KeptPixels keepForDrawing(SDL_Surface* argb, float fit) {
    KeptPixels kept;
    if (!argb) return kept;
    kept.imageWidth = argb->w;
    kept.imageHeight = argb->h;
    int width = argb->w, height = argb->h;
    // Only a fully transparent image, which is never drawn: SDL blends a stretched pixel with
    // other rounding than an unscaled copy, and its clipped scaled copy of one pixel leaves
    // pixels out, so a visible colour drawn stretched would not give the same frame.
    const bool invisible = argb->w > 0 && argb->h > 0 && (rowOf(argb, 0)[0] >> 24) == 0;
    if (invisible && isUniform(argb)) {
        width = height = 1;
    } else if (fit > 0 && fit < 1) {
        // SDL draws an upright copy on the whole pixels of its width and height cut to whole
        // numbers; a product a float's error short of a whole number counts as that number.
        width = std::max(1, int(std::floor(double(argb->w) * fit + 1e-3)));
        height = std::max(1, int(std::floor(double(argb->h) * fit + 1e-3)));
    }
    if (width == argb->w && height == argb->h) {
        kept.pixels = argb;
        return kept;
    }
    kept.pixels = reduceNearest(argb, width, height);
    SDL_FreeSurface(argb);
    if (!kept.pixels) kept.imageWidth = kept.imageHeight = 0;
    return kept;
}

} // namespace engine
