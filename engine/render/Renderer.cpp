#include "engine/render/Renderer.h"

#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/ImageSize.h"
#include "engine/render/QuadLog.h"
#include "engine/render/SdlQuad.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

struct Renderer::Impl {
    SDL_Renderer* sdl = nullptr;
    SDL_Window* window = nullptr;   ///< Borrowed; null when headless.
    SDL_Surface* surface = nullptr; ///< Headless target (owned).
    SDL_Texture* target = nullptr;  ///< Windowed, keeping frames: drawn here, then presented.
    bool keepFrame = false;
    int width = 0, height = 0; ///< Frame size in pixels.
    bool software = false;     ///< SDL's software renderer (see drawTexture).

    // Design space to frame pixels: px = originX + x·scale, py = originY + (designH − y)·scale.
    float scale = 1;
    float originX = 0, originY = 0;
    Size design;
    Rect viewport; ///< Design area in pixels (origin top-left).

    std::vector<SDL_Rect> clips;  ///< Pixel clips; front is the viewport.
    std::vector<Rect> worldClips; ///< The same in design space.
    unsigned long quads = 0;
    unsigned long culledQuads = 0, unknownQuads = 0;
    bool clearPending = false; ///< The frame begun is not cleared yet.

    // Drawing only what changed, on targets that keep their pixels (see FrameDamage).
    bool damageOnly = false;
    FrameDamage damage;
    float lastScale = -1;
    Rect lastViewport;
    SDL_Rect viewportClip{}; ///< The viewport in whole pixels, cut to the frame
    Rect viewportClipFor{0, 0, -1, -1};
    int viewportClipWidth = 0, viewportClipHeight = 0;
    /// Drawn only where it changed, the log is written from FrameDamage's quads at endFrame.
    QuadLog* log = nullptr;

    void logQuad(SDL_Texture* texture, const SDL_Vertex (&v)[4], SDL_BlendMode blend) {
        if (!log || damageOnly) return; // FrameDamage's queue holds them (see endFrame)
        LoggedQuad& q = log->emplace_back();
        q.texture = texture;
        std::copy(v, v + 4, q.vertices);
        q.blend = blend;
        q.clip = clips.back();
    }

    float toPixelX(float x) const { return originX + x * scale; }
    float toPixelY(float y) const { return originY + (design.height - y) * scale; }
    void applyClip() {
        if (!damageOnly) SDL_RenderSetClipRect(sdl, &clips.back());
    }
    /// Clears the frame (black) if it was not cleared yet, unless `v` is an opaque quad that
    /// covers every pixel of it (the first quad of most screens: their background).
    void clearUnder(const SDL_Vertex (&v)[4], bool opaque, const SDL_Rect& c) {
        if (!clearPending) return;
        clearPending = false;
        if (opaque) {
            float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
            bool upright = true;
            for (int i = 1; i < 4; ++i) {
                x0 = std::min(x0, v[i].position.x);
                x1 = std::max(x1, v[i].position.x);
                y0 = std::min(y0, v[i].position.y);
                y1 = std::max(y1, v[i].position.y);
            }
            // Upright: every vertex on the box's edges in both axes.
            for (int i = 0; i < 4; ++i) {
                const SDL_FPoint& p = v[i].position;
                upright = upright && (p.x == x0 || p.x == x1) && (p.y == y0 || p.y == y1);
            }
            const bool clipIsFrame = c.x == 0 && c.y == 0 && c.w == width && c.h == height;
            if (upright && clipIsFrame && x0 <= 0 && y0 <= 0 && x1 >= float(width) &&
                y1 >= float(height))
                return;
        }
        clearNow();
    }
    void clearNow() {
        clearPending = false;
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    }
    void submit(SDL_Texture* texture, SDL_Vertex (&v)[4], Texture* holder, SDL_BlendMode blend);
    /// The quad (0, 0, size) through nodeToWorld as frame-pixel vertices of `color`; false
    /// when it misses the current clip.
    bool project(Size size, const Transform& nodeToWorld, Color4B color, SDL_Vertex (&v)[4]) const;
    /// True when the pixel box (x0..x1, y0..y1) misses the current clip.
    bool culled(float x0, float y0, float x1, float y1) const {
        const SDL_Rect& c = clips.back();
        return x1 <= float(c.x) || x0 >= float(c.x + c.w) || y1 <= float(c.y) ||
               y0 >= float(c.y + c.h);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    impl_->damage.dropQueue();
    if (impl_->sdl) {
        Texture::forgetRenderer(impl_->sdl);
        if (impl_->target) SDL_DestroyTexture(impl_->target);
        SDL_DestroyRenderer(impl_->sdl);
    }
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

std::unique_ptr<Renderer> Renderer::createHeadless(Size pixels) {
    const int w = std::max(1, int(std::lround(pixels.width)));
    const int h = std::max(1, int(std::lround(pixels.height)));
    // An XRGB target: blending never produces partly transparent frame pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        Log::print("cannot create a %dx%d frame surface: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        Log::print("cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new (std::nothrow) Renderer());
    if (!renderer) {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    renderer->impl_->sdl = sdl;
    renderer->impl_->software = true;
    renderer->impl_->surface = surface;
    renderer->impl_->damageOnly = true; // the surface keeps what was drawn
    renderer->impl_->width = w;
    renderer->impl_->height = h;
    return renderer;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) return nullptr;
    // SDL queues draws and sends runs of them with one texture and blend as one draw call, but
    // only when it picked the driver itself, unless told: naming one (SDL_RENDER_DRIVER) would
    // turn that off. This renderer draws through SDL alone, so queueing is always safe; the
    // environment (SDL_RENDER_BATCHING) still wins.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_BATCHING, "1", SDL_HINT_DEFAULT);
    SDL_Renderer* sdl =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        Log::print("cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new (std::nothrow) Renderer());
    if (!renderer) {
        SDL_DestroyRenderer(sdl);
        return nullptr;
    }
    renderer->impl_->sdl = sdl;
    renderer->impl_->window = window;
    SDL_RendererInfo info{};
    renderer->impl_->software =
        SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Images larger than this renderer's textures are refused when loaded.
    if (info.max_texture_width > 0 && info.max_texture_height > 0)
        limitImageSide(std::min(info.max_texture_width, info.max_texture_height));
    SDL_GetRendererOutputSize(sdl, &renderer->impl_->width, &renderer->impl_->height);
    return renderer;
}

SDL_Renderer* Renderer::getSdlRenderer() const {
    return impl_->sdl;
}

Size Renderer::getFrameSize() const {
    return Size(float(impl_->width), float(impl_->height));
}

void Renderer::beginFrame(const View& view) {
    Impl& m = *impl_;
    if (m.window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m.sdl, &w, &h);
        w = std::max(1, w);
        h = std::max(1, h);
        const bool resized = w != m.width || h != m.height;
        m.width = w;
        m.height = h;
        if (m.target && (resized || !m.keepFrame)) {
            SDL_DestroyTexture(m.target);
            m.target = nullptr;
        }
        if (m.keepFrame && !m.target) {
            m.target = SDL_CreateTexture(m.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         m.width, m.height);
            if (!m.target) Log::print("cannot create the frame texture: %s", SDL_GetError());
            m.damage.invalidate();
        }
        // Without a frame texture the frame goes straight into the window. A frame texture
        // keeps its pixels, and so does the window surface of SDL's software renderer; what
        // another renderer's back buffer holds after presenting is undefined, so its frames
        // are drawn whole.
        SDL_SetRenderTarget(m.sdl, m.target);
        const bool keeps = m.target || m.software;
        if (keeps && (!m.damageOnly || resized)) m.damage.invalidate();
        m.damageOnly = keeps;
    }
    // The clear waits for the first quad: an opaque one over the whole frame makes it needless.
    m.clearPending = true;
    // Quads queued for FrameDamage set SDL's state when they are drawn, at endFrame.
    if (!m.damageOnly) {
        SDL_RenderSetClipRect(m.sdl, nullptr);
        // Untextured geometry uses the draw blend mode: colour layers must blend.
        SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
    }

    m.scale = view.getScale();
    m.design = view.getDesignResolutionSize();
    m.viewport = view.getViewportInPixels();
    if (m.scale != m.lastScale || !(m.viewport == m.lastViewport)) m.damage.invalidate();
    m.lastScale = m.scale;
    m.lastViewport = m.viewport;
    m.damage.dropQueue(); // a frame begun and never ended
    m.originX = m.viewport.origin.x;
    m.originY = m.viewport.origin.y;

    // The bands outside the design area stay black: the viewport is the outermost clip,
    // worked out again only when the viewport or the frame changed.
    if (m.viewportClipFor != m.viewport || m.viewportClipWidth != m.width ||
        m.viewportClipHeight != m.height) {
        const int x0 = std::max(0, int(std::lround(m.viewport.origin.x)));
        const int y0 = std::max(0, int(std::lround(m.viewport.origin.y)));
        const int x1 = std::min(m.width, int(std::lround(m.viewport.getMaxX())));
        const int y1 = std::min(m.height, int(std::lround(m.viewport.getMaxY())));
        m.viewportClip = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        m.viewportClipFor = m.viewport;
        m.viewportClipWidth = m.width;
        m.viewportClipHeight = m.height;
    }
    m.clips.assign(1, m.viewportClip);
    m.worldClips.assign(1, Rect(0, 0, m.design.width, m.design.height));
    m.applyClip();
    m.quads = 0;
    m.culledQuads = 0;
    m.unknownQuads = 0;
    if (m.log && !m.damageOnly) m.log->clear();
}

void Renderer::endFrame() {
    Impl& m = *impl_;
    if (m.damageOnly) {
        m.damage.draw(m.sdl, m.width, m.height, m.software);
        m.clearPending = false;
        if (m.log) m.damage.writeLog(*m.log);
    }
    if (m.clearPending) m.clearNow(); // nothing was drawn
    // Drawn only where it changed: a frame in which nothing changed made no SDL call so far,
    // and makes none now.
    const bool drew = !m.damageOnly || !m.damage.changed().empty();
    if (drew) SDL_RenderSetClipRect(m.sdl, nullptr);
    if (!m.window) {
        if (drew) SDL_RenderFlush(m.sdl);
    } else if (m.target) {
        SDL_SetRenderTarget(m.sdl, nullptr);
        SDL_RenderCopy(m.sdl, m.target, nullptr, nullptr); // covers the whole window
        SDL_RenderPresent(m.sdl);
    } else if (m.damageOnly) {
        // The software renderer draws into the window surface: only what changed is sent on.
        const std::vector<SDL_Rect>& changed = m.damage.changed();
        if (!changed.empty()) {
            SDL_RenderFlush(m.sdl);
            SDL_UpdateWindowSurfaceRects(m.window, changed.data(), int(changed.size()));
        }
    } else {
        SDL_RenderPresent(m.sdl);
    }
}

void Renderer::Impl::submit(SDL_Texture* texture, SDL_Vertex (&v)[4], Texture* holder,
                            SDL_BlendMode blend) {
    if (damageOnly) {
        damage.add(texture, v, holder, blend, clips.back());
        return;
    }
    if (texture) SDL_SetTextureBlendMode(texture, blend);
    clearUnder(v, blend == SDL_BLENDMODE_NONE, clips.back());
    sdlquad::submit(sdl, texture, v, software);
}

bool Renderer::Impl::project(Size size, const Transform& nodeToWorld, Color4B color,
                             SDL_Vertex (&v)[4]) const {
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(size.width, 0)),
                             nodeToWorld.apply(Vec2(size.width, size.height)),
                             nodeToWorld.apply(Vec2(0, size.height))};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        v[i].position.x = toPixelX(corners[i].x);
        v[i].position.y = toPixelY(corners[i].y);
        v[i].color = SDL_Color{color.r, color.g, color.b, color.a};
        v[i].tex_coord = SDL_FPoint{0, 0};
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    return !culled(x0, y0, x1, y1);
}

void Renderer::drawTexture(Texture& texture, const Rect& source, Size size,
                           const Transform& nodeToWorld, Color4B tint) {
    Impl& m = *impl_;
    if (tint.a == 0 || m.clips.empty()) {
        ++m.unknownQuads;
        return;
    }
    SDL_Vertex v[4];
    if (!m.project(size, nodeToWorld, tint, v)) {
        ++m.culledQuads;
        return;
    }
    // A texture with no pixel to show is left out, but it lies in the clip: once it shows
    // another image, that must be drawn.
    if (texture.isInvisible()) {
        ++m.unknownQuads;
        return;
    }
    SDL_Texture* sdl = texture.bind(m.sdl);
    if (!sdl || texture.getWidth() <= 0 || texture.getHeight() <= 0) {
        ++m.unknownQuads;
        return;
    }

    // Texture coordinates: source has its origin top-left; the quad's node-space origin is its
    // bottom-left corner.
    const float tw = float(texture.getWidth()), th = float(texture.getHeight());
    const float u0 = source.origin.x / tw, u1 = (source.origin.x + source.size.width) / tw;
    const float vTop = source.origin.y / th, vBottom = (source.origin.y + source.size.height) / th;
    v[0].tex_coord = SDL_FPoint{u0, vBottom};
    v[1].tex_coord = SDL_FPoint{u1, vBottom};
    v[2].tex_coord = SDL_FPoint{u1, vTop};
    v[3].tex_coord = SDL_FPoint{u0, vTop};
    const SDL_BlendMode blend =
        texture.isOpaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    m.logQuad(sdl, v, blend);
    m.submit(sdl, v, &texture, blend);
    ++m.quads;
}

void Renderer::drawRect(Size size, const Transform& nodeToWorld, Color4B color) {
    Impl& m = *impl_;
    if (color.a == 0 || m.clips.empty()) {
        ++m.unknownQuads;
        return;
    }
    SDL_Vertex v[4];
    if (!m.project(size, nodeToWorld, color, v)) {
        ++m.culledQuads;
        return;
    }
    m.logQuad(nullptr, v, SDL_BLENDMODE_BLEND);
    m.submit(nullptr, v, nullptr, SDL_BLENDMODE_BLEND);
    ++m.quads;
}

void Renderer::pushClip(const Rect& worldRect) {
    Impl& m = *impl_;
    if (m.clips.empty()) return; // outside beginFrame
    const int x0 = int(std::lround(m.toPixelX(worldRect.getMinX())));
    const int x1 = int(std::lround(m.toPixelX(worldRect.getMaxX())));
    const int y0 = int(std::lround(m.toPixelY(worldRect.getMaxY())));
    const int y1 = int(std::lround(m.toPixelY(worldRect.getMinY())));
    const SDL_Rect& top = m.clips.back();
    const int cx0 = std::max(x0, top.x), cy0 = std::max(y0, top.y);
    const int cx1 = std::min(x1, top.x + top.w), cy1 = std::min(y1, top.y + top.h);
    m.clips.push_back(SDL_Rect{cx0, cy0, std::max(0, cx1 - cx0), std::max(0, cy1 - cy0)});

    const Rect& w = m.worldClips.back();
    const float wx0 = std::max(w.getMinX(), worldRect.getMinX());
    const float wy0 = std::max(w.getMinY(), worldRect.getMinY());
    const float wx1 = std::min(w.getMaxX(), worldRect.getMaxX());
    const float wy1 = std::min(w.getMaxY(), worldRect.getMaxY());
    m.worldClips.push_back(Rect(wx0, wy0, std::max(0.0f, wx1 - wx0), std::max(0.0f, wy1 - wy0)));
    m.applyClip();
}

void Renderer::pushFrameClip() {
    Impl& m = *impl_;
    if (m.clips.empty()) return; // outside beginFrame
    m.clips.push_back(SDL_Rect{0, 0, m.width, m.height});
    // Pixel (0, 0) and (width, height) in design space (see toPixelX, toPixelY).
    const float left = -m.originX / m.scale, right = (float(m.width) - m.originX) / m.scale;
    const float bottom = m.design.height - (float(m.height) - m.originY) / m.scale;
    const float top = m.design.height + m.originY / m.scale;
    m.worldClips.push_back(Rect(left, bottom, right - left, top - bottom));
    m.applyClip();
}

void Renderer::popClip() {
    Impl& m = *impl_;
    if (m.clips.size() <= 1) return; // the viewport clip stays
    m.clips.pop_back();
    m.worldClips.pop_back();
    m.applyClip();
}

Rect Renderer::getClip() const {
    if (impl_->worldClips.empty()) return Rect(0, 0, impl_->design.width, impl_->design.height);
    return impl_->worldClips.back();
}

namespace {

/// The frame as an ARGB surface (the caller frees it); null on failure.
SDL_Surface* readFrame(SDL_Renderer* sdl, SDL_Texture* target, int w, int h) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    if (target) SDL_SetRenderTarget(sdl, target);
    const int result =
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
    if (target) SDL_SetRenderTarget(sdl, previous);
    if (result != 0) {
        SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

} // namespace

bool Renderer::saveScreenshot(const std::string& path) {
    Impl& m = *impl_;
    SDL_RenderFlush(m.sdl);
    bool saved = false;
    if (m.surface) {
        saved = IMG_SavePNG(m.surface, path.c_str()) == 0;
    } else if (SDL_Surface* shot = readFrame(m.sdl, m.target, m.width, m.height)) {
        saved = IMG_SavePNG(shot, path.c_str()) == 0;
        SDL_FreeSurface(shot);
    }
    if (!saved) Log::print("cannot save screenshot %s: %s", path.c_str(), SDL_GetError());
    return saved;
}

Color4B Renderer::readPixel(int x, int y) {
    Impl& m = *impl_;
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return Color4B{0, 0, 0, 0};
    SDL_RenderFlush(m.sdl);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (m.surface) {
        const auto* row =
            static_cast<const Uint8*>(m.surface->pixels) + std::size_t(y) * m.surface->pitch;
        const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
        SDL_GetRGBA(pixel, m.surface->format, &r, &g, &b, &a);
    } else {
        Uint32 pixel = 0;
        SDL_Rect one{x, y, 1, 1};
        SDL_Texture* previous = SDL_GetRenderTarget(m.sdl);
        if (m.target) SDL_SetRenderTarget(m.sdl, m.target);
        if (SDL_RenderReadPixels(m.sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0) {
            a = Uint8(pixel >> 24);
            r = Uint8(pixel >> 16);
            g = Uint8(pixel >> 8);
            b = Uint8(pixel);
        }
        if (m.target) SDL_SetRenderTarget(m.sdl, previous);
    }
    return Color4B{r, g, b, a};
}

void Renderer::invalidateFrame() {
    impl_->damage.invalidate();
}

void Renderer::setKeepFrame(bool keep) {
    impl_->keepFrame = keep;
}

bool Renderer::isKeepingFrame() const {
    return impl_->keepFrame;
}

unsigned long Renderer::quadsThisFrame() const {
    return impl_->quads;
}

Renderer::DrawCounts Renderer::getDrawCounts() const {
    return {impl_->quads, impl_->culledQuads, impl_->unknownQuads};
}

bool Renderer::missesClip(Size size, const Transform& nodeToWorld) {
    Impl& m = *impl_;
    if (m.clips.empty()) return false;
    SDL_Vertex v[4];
    if (m.project(size, nodeToWorld, Color4B{}, v)) return false;
    ++m.culledQuads;
    return true;
}

void Renderer::noteUnknown() {
    ++impl_->unknownQuads;
}

void Renderer::setQuadLog(QuadLog* log) {
    impl_->log = log;
}

} // namespace engine
