// Renderer: draws the scene graph with SDL2's SDL_Renderer. Windowed (accelerated if
// available, else software; frames are drawn straight into the window unless it is told to keep
// them, see setKeepFrame) or headless (software renderer on an SDL_Surface: no display, no
// video driver). Every textured quad goes through SDL_RenderGeometry with the node's world
// transform, colour and opacity. Design coordinates map to frame pixels with the view's
// show-all scale; the bands outside the design area stay black.
#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

struct LoggedQuad;
class Texture;
class View;

class Renderer {
public:
    /// Offscreen renderer of `pixels` frame size.
    static std::unique_ptr<Renderer> createHeadless(Size pixels);
    /// Renderer for a window (accelerated if available, else software).
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    ~Renderer();

    SDL_Renderer* getSdlRenderer() const;
    /// Size of the frame in pixels (the surface, or the window's drawable area).
    Size getFrameSize() const;

    /// Clears the frame (black) and takes the view's scale and viewport.
    void beginFrame(const View& view);
    /// Presents the frame (windowed) or keeps the pixels (headless).
    void endFrame();

    /// Draws the part `source` (texture pixels, origin top-left) of `texture` as a quad of
    /// `size` design units whose bottom-left is the node-space origin, through `nodeToWorld`.
    void drawTexture(Texture& texture, const Rect& source, Size size, const Transform& nodeToWorld,
                     Color4B tint);
    /// Fills the node-space rectangle (0, 0, size) through `nodeToWorld`, alpha-blended.
    void drawRect(Size size, const Transform& nodeToWorld, Color4B color);
    /// Restricts drawing to a world-space rectangle (intersected with any current clip).
    void pushClip(const Rect& worldRect);
    void popClip();
    /// Lets drawing reach the whole frame, the bands beside the design area too, until the
    /// matching popClip: for what lies over the whole screen rather than in the game's area
    /// (the host's panels).
    void pushFrameClip();
    /// The current clip in world (design) space, or the whole design area.
    Rect getClip() const;

    /// The next frame is drawn whole: what the target shows is no longer the last frame (the
    /// window was exposed, resized or restored, the device was reset). Frames are otherwise
    /// drawn again only where they changed wherever the target keeps its pixels: headless, in
    /// a window of SDL's software renderer, and in a kept frame texture (see FrameDamage.h).
    void invalidateFrame();

    /// Windowed: while on, frames are drawn into a texture of their own and copied to the window
    /// when presented, so that the last frame can be read back (saveScreenshot, readPixel) on
    /// any driver; that costs one full-frame copy per frame. Off (the default), frames go
    /// straight into the window: read-back after presenting then sees what the window's buffer
    /// still holds, which is the last frame on software renderers and on Mesa's, and undefined
    /// on other GPU drivers. Takes effect from the next beginFrame; no effect headless.
    void setKeepFrame(bool keep);
    bool isKeepingFrame() const;

    /// Writes the last frame as PNG; false on failure.
    bool saveScreenshot(const std::string& path);
    /// RGBA of one frame pixel (origin top-left), for tests.
    Color4B readPixel(int x, int y);
    /// Quads submitted since beginFrame (for benchmarks).
    unsigned long quadsThisFrame() const;

    /// What became of the quads asked for since beginFrame: handed to SDL, left out because
    /// they lay wholly outside the clip, or left out for another reason (fully transparent, no
    /// texture, or a node with nothing to draw, see noteUnknown), which says nothing about
    /// where they are. A walk compares two readings to learn whether a subtree lay outside.
    struct DrawCounts {
        unsigned long drawn = 0, culled = 0, unknown = 0;
        bool operator==(const DrawCounts&) const = default;
    };
    DrawCounts getDrawCounts() const;
    /// True, counted as culled, when the node-space box (0, 0, size) through `nodeToWorld`
    /// lies wholly outside the current clip (for nodes that skip work for such boxes).
    bool missesClip(Size size, const Transform& nodeToWorld);
    /// Counts a quad whose place is not known (a node that drew nothing this time).
    void noteUnknown();

    /// While set, `log` holds each frame's submitted quads once the frame has ended (see
    /// QuadLog.h). Null stops logging.
    void setQuadLog(std::vector<LoggedQuad>* log);

    // Implementation is free to change what is below.
private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
