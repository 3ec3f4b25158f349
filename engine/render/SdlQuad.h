// SdlQuad: how the renderer hands one quad to SDL, and the pixel tests on quads that the frame
// drawing needs (which pixels a quad may touch, which it surely covers). Engine-internal.
#pragma once

#include <SDL.h>

namespace engine::sdlquad {

/// Sends one quad (vertices in the order of its node-space corners: bottom-left, bottom-right,
/// top-right, top-left) to SDL; `software` says SDL's software renderer draws it.
void submit(SDL_Renderer* sdl, SDL_Texture* texture, const SDL_Vertex (&v)[4], bool software);

/// True when the quad's sides run along the frame's axes (a plain copy or fill).
bool isUpright(const SDL_Vertex (&v)[4]);

/// The pixels the quad may touch: its bounds, rounded outwards, within `clip`; empty (w = 0)
/// when they miss it.
SDL_Rect reach(const SDL_Vertex (&v)[4], const SDL_Rect& clip);

/// The pixels an upright quad surely covers (its bounds, shrunk to whole pixels where an edge
/// falls inside one), within `clip`; empty for a quad that is not upright.
SDL_Rect cover(const SDL_Vertex (&v)[4], const SDL_Rect& clip);

/// Whether `inner` lies wholly inside `outer` (an empty `inner` lies nowhere).
bool contains(const SDL_Rect& outer, const SDL_Rect& inner);

inline bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

inline bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace engine::sdlquad
