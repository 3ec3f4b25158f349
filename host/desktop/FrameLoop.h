// FrameLoop: the desktop platform's main loop, on top of the engine's host-driven entry
// (engine/app/Engine.h). It creates the window (or, headless, an offscreen surface), starts the
// engine, then runs one frame after another until the window closes, the director ends or
// quit() is called:
//
//     FrameLoop loop(options);      // set up
//     loop.setBeforeFrame(...);     // optional hooks (scripted input, screenshots, host UI)
//     return loop.run(app);         // loop: input, update, draw; then shut down
//
// SDL mouse and touch events become touches in design coordinates, fed to the director's
// event dispatcher (ignored while a transition runs). Minimising and restoring the window call
// the application's background and foreground hooks. F11 and Alt+Enter switch the window
// between full screen (the desktop's own mode) and a window; no other key does anything (the
// game has no back key). The window asks for high-DPI drawing: frames are drawn at the
// drawable's size in pixels, which may exceed the window's size in points, so they stay sharp
// on a high-DPI screen; touches are mapped from points to those pixels. Windowed frames are
// paced to the view's
// frame interval; headless frames step a fixed 1/60 s as fast as they can. Unless told
// otherwise, a frame in which nothing changed runs the hooks but is not drawn (the director
// renders on demand); touches, exposing and resizing the window make the next frame draw. On a
// still screen (nothing due for a while, no before-frame hook) the loop waits for the window's
// next event instead of pacing, a quarter of a second at most.
#pragma once

#include "engine/app/Engine.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {
class Application;
class Renderer;
} // namespace engine

namespace host {

class FrameLoop {
public:
    struct Options {
        bool headless = false;
        /// Window or surface size in pixels.
        engine::Size frameSize{640, 1136};
        /// Windowed only: shrink the window, keeping its shape, until it fits on the screen
        /// (the usable area of the first display, less a small margin).
        bool fitToDisplay = false;
        std::string title = "Velvane";
        /// Windowed: the window's icon, an image file (PNG); empty or unreadable: none.
        std::string icon;
        /// Stop after this many frames; 0 = no limit.
        unsigned long maxFrames = 0;
        /// Draw only frames in which something changed (the director's render on demand);
        /// false draws every frame.
        bool renderOnDemand = true;
        /// Windowed: keep each frame readable after it is presented (Renderer::setKeepFrame;
        /// one full-frame copy per frame). Screenshots of a window need it on GPU drivers.
        bool keepFrame = false;
    };

    using TouchFilter = engine::Engine::TouchFilter;
    using FrameHook = std::function<void(FrameLoop& loop)>;
    using OverlayHook = engine::Engine::OverlayHook;

    explicit FrameLoop(Options options);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// Calls the application's context hook, creates the window or surface and the renderer,
    /// calls applicationDidFinishLaunching and runs frames. Returns the exit status: 0 after
    /// a normal end, 1 when the renderer cannot be made or launching fails.
    int run(engine::Application& app);
    /// Ends the loop after the current frame.
    void quit() { quit_ = true; }

    /// Called before each frame (after the window's events): scripted input goes here.
    void setBeforeFrame(FrameHook hook) { beforeFrame_ = std::move(hook); }
    /// Called after each frame has been drawn: screenshots go here.
    void setAfterFrame(FrameHook hook) { afterFrame_ = std::move(hook); }
    /// Draws above the running scene every frame.
    void setOverlay(OverlayHook hook);
    void setTouchFilter(TouchFilter filter) { engine_.setTouchFilter(std::move(filter)); }
    /// Changes Options::renderOnDemand from the next frame on.
    void setRenderOnDemand(bool onDemand) { options_.renderOnDemand = onDemand; }

    /// Frames run so far (every pass of the loop, also while in the background).
    unsigned long getFrameCount() const { return engine_.getFrameCount(); }
    /// The renderer, once run() has created it (it lives as long as the loop).
    engine::Renderer* getRenderer() const { return engine_.getRenderer(); }
    engine::Engine& getEngine() { return engine_; }
    SDL_Window* getWindow() const { return window_; }
    /// Windowed: switches between full screen and a window (what F11 and Alt+Enter do).
    void toggleFullscreen();
    const Options& getOptions() const { return options_; }

    // ---- Input and life cycle, as the window would deliver them -------------------------------
    /// A touch in design coordinates, through the filter to the running scene.
    void touch(engine::TouchPhase phase, int id, engine::Vec2 location) {
        engine_.touchInDesign(phase, id, location);
    }
    /// Calls the application's background hook (once until the next foreground).
    void enterBackground() { engine_.enterBackground(); }
    void enterForeground() { engine_.enterForeground(); }
    bool isInBackground() const { return engine_.isInBackground(); }

private:
    bool createOutput();
    void pollEvents();
    void handleEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void setWindowIcon();
    /// Window position (points) to frame pixels.
    engine::Vec2 windowToPixel(float x, float y) const;
    void resizeFrame();
    /// The next frame is drawn whole (the window lost its pixels, or may have).
    void invalidateFrame();
    void pace(std::uint64_t frameStart);

    Options options_;
    engine::Engine engine_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool quit_ = false;
    FrameHook beforeFrame_, afterFrame_;
    std::map<long long, int> fingers_; ///< SDL finger id -> our touch id.
    int nextFingerId_ = 1;             ///< 0 is the mouse.
    bool mouseDown_ = false;
};

} // namespace host
