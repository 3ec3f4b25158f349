// ImageReduction (engine-internal): keeps an image's pixels no larger than they are drawn. An
// image that a node always draws scaled down is reduced once, when it is decoded, to the size
// it is drawn at, by the same nearest-pixel sampling SDL's software renderer uses when it scales
// a copy: drawn at that size, the reduced pixels give the frame the scaled copy would have.
// A fully transparent image of one value (used for its size alone, never drawn) is kept as one
// pixel. A visible colour stays whole: SDL blends a stretched pixel with other rounding than an
// unscaled copy and leaves pixels out of one cut by a clip. Safe on any thread (the image
// decoder's worker calls it).
#pragma once

struct SDL_Surface;

namespace engine {

/// What an image file's decoded pixels are kept as, and the size the image lays out at.
struct KeptPixels {
    SDL_Surface* pixels = nullptr; ///< ARGB8888; the caller's
    int imageWidth = 0, imageHeight = 0;
};

/// The pixels of `argb` (ARGB8888, taken over) as they are kept for a texture drawn at `fit`
/// of the image's size in frame pixels: one pixel when every pixel holds the same fully
/// transparent value, else
/// reduced to fit × size on each side, cut to a whole number as SDL cuts the size of a copy
/// (at least one pixel), when `fit` is below 1, else unchanged. Null pixels (and the image's size
/// 0) when `argb` is null or a copy fails.
KeptPixels keepForDrawing(SDL_Surface* argb, float fit);

/// A new ARGB8888 surface of `width` × `height` sampled from `argb` as SDL's software renderer
/// samples a copy scaled to that size: destination column i takes source column
/// (inc / 2 + i × inc) >> 16, inc = (source width << 16) / width; rows likewise. Null on
/// failure.
SDL_Surface* reduceNearest(SDL_Surface* argb, int width, int height);

/// True when every pixel of `argb` (ARGB8888) holds the same value.
bool isUniform(const SDL_Surface* argb);

} // namespace engine
