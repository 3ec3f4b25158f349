/*
 * Replays logged quads through SDL's renderer, choosing a fill, a copy or geometry for each from
 * its texture and tilt. Corners 0 to 1 form one edge and 0 to 3 the other, and the tilt, size and
 * flips are read from these two. The clip is carried from quad to quad and sent to SDL only when
 * it changes.
 */
#include "PlainQuads.h"

#include <algorithm>
#include <cmath>

namespace bench {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

SDL_Rect quadBounds(const engine::LoggedQuad& q) {
    float x0 = q.vertices[0].position.x, x1 = x0, y0 = q.vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : q.vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // x from 10.2 to 19.5 gives left 10 and width 20 - 10 = 10. floor also takes -0.5 to -1, where
    // a plain cast would give 0.
    const int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
    return SDL_Rect{ix0, iy0, int(std::ceil(x1)) - ix0, int(std::ceil(y1)) - iy0};
}

void drawPlainQuads(SDL_Renderer* sdl, const engine::LoggedQuad* begin,
                    const engine::LoggedQuad* end, const SDL_Rect* limit) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    // A negative size matches no ordinary clip, so the first quad drawn sets the renderer's clip,
    // whatever it was before. The last clip set stays on after the loop.
    SDL_Rect clip{-1, -1, -1, -1};
    for (const engine::LoggedQuad* it = begin; it != end; ++it) {
        const engine::LoggedQuad& q = *it;
        SDL_Rect wanted = q.clip;
        if (limit && !SDL_IntersectRect(&q.clip, limit, &wanted)) continue;
        if (!sameRect(clip, wanted)) {
            clip = wanted;
            SDL_RenderSetClipRect(sdl, &clip);
        }
        const SDL_Vertex* v = q.vertices;
        // Fills and copies take corner 0's colour for the whole quad; geometry keeps each corner's
        // own.
        const SDL_Color c = v[0].color;
        const float ux = v[1].position.x - v[0].position.x;
        const float uy = v[1].position.y - v[0].position.y;
        const float vx = v[3].position.x - v[0].position.x;
        const float vy = v[3].position.y - v[0].position.y;
        // Allows a thousandth of a pixel of rounding. A quarter turn fails this test too and is
        // drawn as geometry.
        const bool upright = std::fabs(uy) < 1e-3f && std::fabs(vx) < 1e-3f;
        const SDL_FRect dst{std::min(v[0].position.x, v[1].position.x),
                            std::min(v[0].position.y, v[3].position.y), std::fabs(ux),
                            std::fabs(vy)};
        if (!q.texture) {
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
            if (upright)
                SDL_RenderFillRectF(sdl, &dst);
            else
                SDL_RenderGeometry(sdl, nullptr, v, 4, indices, 6);
            continue;
        }
        SDL_SetTextureBlendMode(q.texture, q.blend);
        if (!upright) {
            SDL_RenderGeometry(sdl, q.texture, v, 4, indices, 6);
            continue;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
        const float u0 = std::min(v[0].tex_coord.x, v[1].tex_coord.x);
        const float u1 = std::max(v[0].tex_coord.x, v[1].tex_coord.x);
        const float t0 = std::min(v[0].tex_coord.y, v[3].tex_coord.y);
        const float t1 = std::max(v[0].tex_coord.y, v[3].tex_coord.y);
        // A 256-pixel-wide texture with u from 0.25 to 0.75 gives x 64 and width 128. Rounding
        // keeps a product just under a whole number from losing a pixel.
        const SDL_Rect src{int(std::lround(u0 * float(tw))), int(std::lround(t0 * float(th))),
                           int(std::lround((u1 - u0) * float(tw))),
                           int(std::lround((t1 - t0) * float(th)))};
        // Texture x runs against screen x, or texture y (down) against node y (up): flipped.
        int flip = SDL_FLIP_NONE;
        // dst has lost the edges' signs, so mirroring must come from the flip. When position and
        // texture both run backwards the two cancel and no flip is set.
        if ((ux < 0) != (v[1].tex_coord.x < v[0].tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
        if ((vy < 0) != (v[3].tex_coord.y < v[0].tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
        // Modulation stays on the texture, so it is set even for white; otherwise an earlier
        // quad's tint would carry over.
        SDL_SetTextureColorMod(q.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(q.texture, c.a);
        SDL_RenderCopyExF(sdl, q.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    }
}

} // namespace bench
