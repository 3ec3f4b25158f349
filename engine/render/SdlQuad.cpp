#include "engine/render/SdlQuad.h"

#include <algorithm>
#include <cmath>

namespace engine::sdlquad {

namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr float kEps = 1e-3f;

bool whole(float f) {
    return std::fabs(f - std::round(f)) < kEps;
}

} // namespace

bool isUpright(const SDL_Vertex (&v)[4]) {
    return std::fabs(v[1].position.y - v[0].position.y) < kEps &&
           std::fabs(v[3].position.x - v[0].position.x) < kEps;
}

// SDL 2.26's software renderer turns a pair of triangles into a plain (scaled, flipped, tinted)
// copy when they form an upright rectangle given in screen order top-left, top-right,
// bottom-right, bottom-left; in any other order the same rectangle goes through the triangle
// filler at some 40 times the cost. So an upright quad is handed over in that order. A quad
// turned a quarter is upright too, but a copy cannot swap the texture's axes and SDL's shortcut
// would mirror it: it is sent one triangle at a time, which the shortcut leaves alone. Every
// other quad goes as it is.
void submit(SDL_Renderer* sdl, SDL_Texture* texture, const SDL_Vertex (&v)[4], bool software) {
    const float ux = v[1].position.x - v[0].position.x, uy = v[1].position.y - v[0].position.y;
    const float vx = v[3].position.x - v[0].position.x, vy = v[3].position.y - v[0].position.y;
    const bool upright = std::fabs(uy) < kEps && std::fabs(vx) < kEps;
    const bool quarterTurned = std::fabs(ux) < kEps && std::fabs(vy) < kEps;
    if (software && upright) {
        // v0 and v1 share a row, v0 and v3 a column. Pick the screen's top-left corner first,
        // then go clockwise.
        const bool flipX = ux<0, flipY = vy> 0; // node y runs up, screen y down
        const int left = flipX ? 1 : 0, right = flipX ? 0 : 1;
        const int top = flipY ? 0 : 1, bottom = flipY ? 1 : 0;
        // corner(column, row): column 0 holds v0 and v3, row 0 holds v0 and v1.
        auto corner = [&v](int column, int row) -> const SDL_Vertex& {
            return row == 0 ? v[column] : v[column == 0 ? 3 : 2];
        };
        const SDL_Vertex ordered[4] = {corner(left, top), corner(right, top), corner(right, bottom),
                                       corner(left, bottom)};
        SDL_RenderGeometry(sdl, texture, ordered, 4, kQuadIndices, 6);
    } else if (software && quarterTurned) {
        SDL_RenderGeometry(sdl, texture, v, 4, kQuadIndices, 3);
        SDL_RenderGeometry(sdl, texture, v, 4, kQuadIndices + 3, 3);
    } else {
        SDL_RenderGeometry(sdl, texture, v, 4, kQuadIndices, 6);
    }
}

SDL_Rect reach(const SDL_Vertex (&v)[4], const SDL_Rect& clip) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
    }
    const int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
    const SDL_Rect bounds{ix0, iy0, int(std::ceil(x1)) - ix0 + 1, int(std::ceil(y1)) - iy0 + 1};
    SDL_Rect r{};
    if (!SDL_IntersectRect(&bounds, &clip, &r)) return SDL_Rect{0, 0, 0, 0};
    return r;
}

SDL_Rect cover(const SDL_Vertex (&v)[4], const SDL_Rect& clip) {
    if (!isUpright(v)) return SDL_Rect{0, 0, 0, 0};
    const float x0 = std::min(v[0].position.x, v[1].position.x);
    const float x1 = std::max(v[0].position.x, v[1].position.x);
    const float y0 = std::min(v[0].position.y, v[3].position.y);
    const float y1 = std::max(v[0].position.y, v[3].position.y);
    // SDL copies an upright quad to the rectangle of its truncated origin and size: at whole
    // coordinates exactly its bounds, otherwise at least from the first whole pixel inside to
    // one pixel short of the last.
    const auto span = [](float a, float b, int& from, int& to) {
        if (whole(a) && whole(b)) {
            from = int(std::lround(a));
            to = int(std::lround(b));
        } else {
            from = int(std::ceil(a));
            to = int(std::floor(b)) - 1;
        }
    };
    int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
    span(x0, x1, ix0, ix1);
    span(y0, y1, iy0, iy1);
    const SDL_Rect covered{ix0, iy0, ix1 - ix0, iy1 - iy0};
    SDL_Rect r{};
    if (isEmpty(covered) || !SDL_IntersectRect(&covered, &clip, &r)) return SDL_Rect{0, 0, 0, 0};
    return r;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return !isEmpty(inner) && !isEmpty(outer) && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

} // namespace engine::sdlquad
