// StrongProgram: the screen drawn as a careful hand-written SDL program would draw it, for the
// benchmarks to measure the engine against. It gets each frame's picture as the quads our
// renderer drew (standing for the layout such a program would write down by hand) and draws
// the same pixels into a frame texture of its own, with the usual tricks:
// - the quads that stay the same from the first one on (the background and whatever lies on
//   it unchanged) are drawn once into one opaque texture, and again only when one of them
//   changes;
// - a frame redraws only its dirty rectangle: the bounds of the quads that differ from the
//   frame before, where they are now and where they were; there it copies the still texture
//   and draws the other quads clipped to it. A frame in which nothing changed draws nothing.
// Headless it draws into a frame texture of its own; given a window (of SDL's software
// renderer, whose window surface keeps its pixels), it draws straight onto the window and
// sends on only the dirty rectangle, as such a program would.
#pragma once

#include "engine/render/QuadLog.h"

#include <SDL.h>

#include <vector>

namespace bench {

class StrongProgram {
public:
    /// `window`: null to draw into its own frame texture, else the window `sdl` draws into.
    StrongProgram(SDL_Renderer* sdl, int width, int height, SDL_Window* window = nullptr);
    ~StrongProgram();
    StrongProgram(const StrongProgram&) = delete;
    StrongProgram& operator=(const StrongProgram&) = delete;

    bool ok() const { return (window_ || frame_) && still_; }
    /// Brings its frame up to the picture `log` describes.
    void draw(const engine::QuadLog& log);
    /// The next draw redraws the whole frame (for a check of the picture it composes).
    void redrawWhole() { wholeNext_ = true; }
    /// How often the still texture was drawn (once at the start, then on changes).
    long getStillRedraws() const { return stillRedraws_; }

    struct Difference {
        long pixels = 0; ///< pixels whose colour differs by more than the tolerance
        int largest = 0; ///< the largest difference of one channel
    };
    /// Its frame against the renderer's own target (our frame), channel by channel. In a
    /// window, where it draws onto our frame: what it drew over `ours` (our frame, read by
    /// readTarget before its draw).
    Difference compareWithTarget(int tolerance);
    Difference compareWithWindow(const std::vector<Uint32>& ours, int tolerance);
    /// The renderer's own target as ARGB pixels.
    std::vector<Uint32> readTarget();

private:
    static Difference compare(const std::vector<Uint32>& ours, const std::vector<Uint32>& strong,
                              int tolerance);

    SDL_Renderer* sdl_;
    int width_, height_;
    SDL_Window* window_;
    SDL_Texture* frame_ = nullptr;
    SDL_Texture* still_ = nullptr;
    engine::QuadLog stillQuads_; ///< what the still texture holds
    engine::QuadLog previous_;   ///< the frame before
    bool started_ = false;
    bool wholeNext_ = false;
    long stillRedraws_ = 0;
};

} // namespace bench
