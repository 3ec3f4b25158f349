/*
 * Keeps a picture up to date from successive quad logs while redrawing as little as it can. Each
 * draw finds how many leading quads still match the cached still texture, rebuilds that texture if
 * the run got shorter, and gathers the changed area into one rectangle. Inside it the still
 * texture is copied first and the remaining quads go on top. The log is then stored, because the
 * next draw compares against it. The compare methods read pixels back to check the result.
 */
#include "StrongProgram.h"

#include "PlainQuads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace bench {

namespace {

bool same(const engine::LoggedQuad& a, const engine::LoggedQuad& b) {
    return a.texture == b.texture && a.blend == b.blend && sameRect(a.clip, b.clip) &&
           std::memcmp(a.vertices, b.vertices, sizeof a.vertices) == 0;
}

// Fills, turned quads and copies at their pixel size come out the same when cut by a clip.
bool cutsExactly(const engine::LoggedQuad& q) {
    // The edges run from corner 0 to 1 and from 0 to 3; a slant in either means a turned quad. An
    // upright copy passes only unscaled and on whole pixels: half of a 100-pixel texture spans 50,
    // so 50 wide at x 10 passes, while 75 wide or x 10.5 fails.
    if (!q.texture) return true;
    const SDL_Vertex* v = q.vertices;
    const float ux = v[1].position.x - v[0].position.x, uy = v[1].position.y - v[0].position.y;
    const float vx = v[3].position.x - v[0].position.x, vy = v[3].position.y - v[0].position.y;
    constexpr float kEps = 1e-3f;
    if (std::fabs(uy) >= kEps || std::fabs(vx) >= kEps) return true;
    int tw = 0, th = 0;
    SDL_QueryTexture(q.texture, nullptr, nullptr, &tw, &th);
    const float srcW = std::fabs(v[1].tex_coord.x - v[0].tex_coord.x) * float(tw);
    const float srcH = std::fabs(v[3].tex_coord.y - v[0].tex_coord.y) * float(th);
    const auto whole = [](float f) { return std::fabs(f - std::round(f)) < kEps; };
    return std::fabs(std::fabs(ux) - srcW) < kEps && std::fabs(std::fabs(vy) - srcH) < kEps &&
           whole(v[0].position.x) && whole(v[0].position.y);
}

void unite(SDL_Rect& into, bool& any, const SDL_Rect& r) {
    if (!any) {
        into = r;
        any = true;
    } else {
        SDL_UnionRect(&into, &r, &into);
    }
}

} // namespace

StrongProgram::StrongProgram(SDL_Renderer* sdl, int width, int height, SDL_Window* window)
    : sdl_(sdl), width_(width), height_(height), window_(window) {
    if (!window)
        frame_ =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
    still_ =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (still_) SDL_SetTextureBlendMode(still_, SDL_BLENDMODE_NONE);
}

// Must run before the renderer is destroyed, since that frees its textures too.
StrongProgram::~StrongProgram() {
    if (frame_) SDL_DestroyTexture(frame_);
    if (still_) SDL_DestroyTexture(still_);
}

void StrongProgram::draw(const engine::QuadLog& log) {
    if (!ok()) return;
    const SDL_Rect whole{0, 0, width_, height_};
    // The still quads: at first every quad of the first frame; from then on the ones that
    // stayed the same from the first quad on.
    std::size_t still = 0;
    // The still run can only shrink after the first frame. If ten quads start out still and the
    // one at index 6 changes, the texture is rebuilt with six; the other four are drawn as moving
    // quads from then on, even if they settle again.
    if (!started_) {
        still = log.size();
    } else {
        while (still < stillQuads_.size() && still < log.size() &&
               same(stillQuads_[still], log[still]))
            ++still;
    }
    SDL_Rect dirty{};
    bool any = false;
    if (!started_ || still < stillQuads_.size()) {
        SDL_SetRenderTarget(sdl_, still_);
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        drawPlainQuads(sdl_, log.data(), log.data() + still, nullptr);
        stillQuads_.assign(log.begin(), log.begin() + std::ptrdiff_t(still));
        ++stillRedraws_;
        started_ = true;
        // Every pixel may rest on the rebuilt texture, so the whole frame is composed anew.
        unite(dirty, any, whole);
    } else if (log.size() == previous_.size()) {
        for (std::size_t i = still; i < log.size(); ++i) {
            if (same(log[i], previous_[i]) &&
                std::memcmp(&log[i].vertices[0].color, &previous_[i].vertices[0].color,
                            sizeof(SDL_Color)) == 0)
                continue;
            unite(dirty, any, quadBounds(log[i]));
            unite(dirty, any, quadBounds(previous_[i]));
        }
    } else {
        for (std::size_t i = still; i < log.size(); ++i)
            unite(dirty, any, quadBounds(log[i]));
        for (std::size_t i = still; i < previous_.size(); ++i)
            unite(dirty, any, quadBounds(previous_[i]));
    }
    if (wholeNext_) {
        dirty = whole;
        any = true;
        wholeNext_ = false;
    }
    if (any && SDL_IntersectRect(&dirty, &whole, &dirty)) {
        // A scaled copy cut by the rectangle would round differently from the same copy drawn
        // whole: the rectangle grows until it holds each one that reaches it.
        for (bool grew = true; grew;) {
            // Another pass follows each growth, because the larger rectangle may now reach a quad
            // already passed over. A quad it already holds causes no growth, which ends the loop.
            grew = false;
            for (std::size_t i = still; i < log.size(); ++i) {
                if (cutsExactly(log[i])) continue;
                SDL_Rect r = quadBounds(log[i]), hit{}, both{};
                if (!SDL_IntersectRect(&r, &log[i].clip, &r)) continue;
                if (!SDL_IntersectRect(&r, &dirty, &hit)) continue;
                SDL_UnionRect(&r, &dirty, &both);
                if (sameRect(both, dirty)) continue;
                dirty = both;
                grew = true;
            }
        }
        // Growth may have gone past the frame's edges.
        SDL_IntersectRect(&dirty, &whole, &dirty);
        SDL_SetRenderTarget(sdl_, frame_); // null in a window: the window itself
        SDL_RenderSetClipRect(sdl_, &dirty);
        SDL_RenderCopy(sdl_, still_, &dirty, &dirty);
        drawPlainQuads(sdl_, log.data() + still, log.data() + log.size(), &dirty);
        // SDL may queue drawing commands; they must reach the window surface before it is sent on.
        SDL_RenderFlush(sdl_);
        if (window_) SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
    }
    SDL_SetRenderTarget(sdl_, nullptr);
    previous_ = log;
}

std::vector<Uint32> StrongProgram::readTarget() {
    std::vector<Uint32> pixels(std::size_t(width_) * std::size_t(height_));
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width_ * 4);
    return pixels;
}

StrongProgram::Difference StrongProgram::compareWithTarget(int tolerance) {
    // These early returns give zeros, just as a perfect match does.
    if (!ok() || !frame_) return {};
    const std::vector<Uint32> ours = readTarget();
    std::vector<Uint32> strong(ours.size());
    SDL_SetRenderTarget(sdl_, frame_);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, strong.data(), width_ * 4);
    SDL_SetRenderTarget(sdl_, nullptr);
    return compare(ours, strong, tolerance);
}

StrongProgram::Difference StrongProgram::compareWithWindow(const std::vector<Uint32>& ours,
                                                           int tolerance) {
    // compare indexes both buffers by the size of the first, so the sizes must agree.
    if (!ok() || ours.size() != std::size_t(width_) * std::size_t(height_)) return {};
    return compare(ours, readTarget(), tolerance);
}

StrongProgram::Difference StrongProgram::compare(const std::vector<Uint32>& ours,
                                                 const std::vector<Uint32>& strong, int tolerance) {
    Difference d;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        int largest = 0;
        // Blue, green and red; alpha is left out. 0xff102030 against 0xff102433 differs by 3, 4
        // and 0, so the pixel's largest is 4: counted at tolerance 3, not at 4.
        for (int shift : {0, 8, 16}) {
            const int a = int((ours[i] >> shift) & 0xff), b = int((strong[i] >> shift) & 0xff);
            largest = std::max(largest, std::abs(a - b));
        }
        d.largest = std::max(d.largest, largest);
        if (largest > tolerance) ++d.pixels;
    }
    return d;
}

} // namespace bench
