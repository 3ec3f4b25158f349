// FrameDamage: draws a frame again only where it differs from the frame before, for targets
// that keep their pixels between frames (the headless surface, a software renderer's window
// surface, a kept frame texture). The frame's quads are queued as they come; at the end of
// the frame they are compared with the last frame's (texture and its picture, vertices with
// their colours, blend, clip), and only the rectangles around the quads that differ, where
// they are and where they were, are drawn again: in each, every quad that reaches it, in
// order, clipped to it, from the last opaque quad that covers all of it (or from black).
// Engine-internal: the Renderer owns one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class Texture;
struct LoggedQuad;

class FrameDamage {
public:
    FrameDamage() = default;
    ~FrameDamage();
    FrameDamage(const FrameDamage&) = delete;
    FrameDamage& operator=(const FrameDamage&) = delete;

    /// Queues a quad of this frame; `holder` (may be null for a fill) is retained until drawn.
    void add(SDL_Texture* texture, const SDL_Vertex (&v)[4], Texture* holder, SDL_BlendMode blend,
             const SDL_Rect& clip);
    /// Lets go of the quads queued (a frame begun and never ended); most frames have none.
    void dropQueue() {
        if (!queue_.empty()) dropQueued();
    }
    /// The next frame draws everything: the target's pixels are not the last frame's.
    void invalidate() {
        whole_ = true;
        previousValid_ = false;
    }

    /// Draws what changed onto the target of `sdl` (`width` × `height` pixels); `software`
    /// says SDL's software renderer draws. Afterwards changed() holds the rectangles drawn.
    void draw(SDL_Renderer* sdl, int width, int height, bool software) {
        changed_.clear();
        clipKnown_ = false;
        drawChanges(sdl, width, height, software);
    }
    /// The rectangles the last draw() changed (frame pixels; none when nothing changed).
    const std::vector<SDL_Rect>& changed() const { return changed_; }
    /// Writes the quads of the frame drawn last to `log`, in order (for benchmarks).
    void writeLog(std::vector<LoggedQuad>& log) const;

private:
    void dropQueued();
    void drawChanges(SDL_Renderer* sdl, int width, int height, bool software);
    struct Quad {
        SDL_Texture* texture = nullptr; ///< null: a filled rectangle
        /// Retained until the frame is drawn when `retained`; in the frame before, only its
        /// serial is compared.
        Texture* holder = nullptr;
        bool retained = false;
        std::uint64_t serial = 0; ///< the Texture's serial: its picture
        SDL_Vertex v[4];
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{};
        SDL_Rect reach{}; ///< the pixels it may touch (see sdlquad::reach)
    };
    static bool same(const Quad& a, const Quad& b);
    static bool cutsExactly(const Quad& q);
    /// Adds a rectangle to changed_, merging it with those it overlaps.
    void addDamage(SDL_Rect r);
    /// Grows each rectangle to hold every scaled copy that reaches it, merging as they meet.
    void growAroundScaledCopies();
    /// One past the last queued opaque quad that covers `area` (what lies under it cannot be
    /// seen), or 0 when none does.
    std::size_t afterLastCover(const SDL_Rect& area) const;
    void drawWhole(SDL_Renderer* sdl, int width, int height, bool software);
    void drawRect(SDL_Renderer* sdl, const SDL_Rect& rect, bool software);
    void setClip(SDL_Renderer* sdl, const SDL_Rect& clip);

    std::vector<Quad> queue_, previous_;
    std::vector<SDL_Rect> changed_, grown_; ///< grown_: kept for growAroundScaledCopies
    bool whole_ = true;
    bool previousValid_ = false;
    SDL_Rect currentClip_{};
    bool clipKnown_ = false;
};

} // namespace engine
