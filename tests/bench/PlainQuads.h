// PlainQuads: draws logged quads (engine/render/QuadLog.h) the way a program written straight
// on SDL would: upright quads as (possibly flipped) copies with colour and alpha modulation,
// rectangles as fills, turned quads as geometry. The benchmarks' plain SDL programs use it.
#pragma once

#include "engine/render/QuadLog.h"

#include <SDL.h>

namespace bench {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b);

/// Draws the quads [begin, end) in order, each clipped to its logged clip and, when `limit`
/// is given, to `limit` as well. Leaves the textures' colour and alpha modulation changed.
void drawPlainQuads(SDL_Renderer* sdl, const engine::LoggedQuad* begin,
                    const engine::LoggedQuad* end, const SDL_Rect* limit);

/// The pixel box a quad covers (rounded outwards).
SDL_Rect quadBounds(const engine::LoggedQuad& q);

} // namespace bench
