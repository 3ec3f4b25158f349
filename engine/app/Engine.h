// Engine: the entry a platform's own main loop drives. A desktop loop, a browser's animation
// frames and a phone's render thread all call the same few functions:
//
//     Engine engine;
//     engine.start(app, window, frameSize);       // set up: renderer, view, the game's launch
//     engine.frame(dt);                           // once per display frame
//     engine.touch(engine::TouchPhase::Began, id, pixel);   // input, in frame pixels
//     engine.enterBackground(); engine.enterForeground();   // the app left / came back
//     engine.resize(pixels); engine.resetDevice();          // the surface changed / was lost
//     engine.stop();                              // shut down (also done by the destructor)
//
// Everything runs on the thread that calls it (the game's main thread). Touches are fed to the
// touch filter first (the host's own UI) and then to the running scene; they are ignored while
// a transition runs. A frame in which nothing changed is not drawn unless render on demand is
// off.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Touch.h"

#include <functional>
#include <map>
#include <memory>

struct SDL_Window;

namespace engine {

class Application;
class Renderer;

class Engine {
public:
    /// Sees every touch first (design coordinates); returning true on Began keeps that touch
    /// (its moves and end) away from the scene. Used by the host's own UI.
    using TouchFilter = std::function<bool(TouchPhase phase, int id, Vec2 location)>;
    using OverlayHook = std::function<void(Renderer& renderer)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Calls the application's context hook, makes the renderer (for `window`, or an offscreen
    /// surface of `frameSize` pixels when `window` is null), sets the view's frame size and
    /// calls applicationDidFinishLaunching. False when the renderer cannot be made or the
    /// launch fails (logged); the engine is then stopped.
    bool start(Application& app, SDL_Window* window, Size frameSize);
    bool isRunning() const { return app_ != nullptr; }
    /// Runs one frame of `dt` seconds: scheduled work, actions, drawing when needed. False once
    /// the director has ended (its scenes are released then; call stop()).
    bool frame(float dt);
    unsigned long getFrameCount() const { return frames_; }
    /// Seconds of frames that would change nothing (Director::secondsUntilDue); 0 while a
    /// finger is down or the engine is not running.
    double secondsUntilDue() const;

    /// A touch at `pixel` in frame pixels (origin top-left, y down).
    void touch(TouchPhase phase, int id, Vec2 pixel);
    /// The same in design coordinates (scripts, tests).
    void touchInDesign(TouchPhase phase, int id, Vec2 location);
    /// Cancels every touch in progress (the surface went away under the fingers).
    void cancelTouches();

    /// Calls the application's background hook (once until the next foreground).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    /// The surface is now `pixels` large (its output size in pixels); the view follows and
    /// the next frame draws.
    void resize(Size pixels);
    /// The renderer lost its textures (a device or targets reset): every texture is uploaded
    /// again from its pixels or its file when next drawn, and the next frame draws.
    void resetDevice();

    /// Lets the director go and the renderer with it. Safe to call twice.
    void stop();

    Renderer* getRenderer() const { return renderer_.get(); }
    void setOverlay(OverlayHook hook) { overlay_ = std::move(hook); }
    void setTouchFilter(TouchFilter filter) { touchFilter_ = std::move(filter); }
    /// Draw only frames in which something changed (default), or every frame.
    void setRenderOnDemand(bool onDemand) { renderOnDemand_ = onDemand; }

private:
    static void drawOverlay(Renderer& renderer, void* self);

    enum class Owner { Scene, Filter };
    Application* app_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool background_ = false;
    bool renderOnDemand_ = true;
    unsigned long frames_ = 0;
    OverlayHook overlay_;
    TouchFilter touchFilter_;
    std::map<int, Owner> touches_; ///< Touches in progress and who has them.
};

} // namespace engine
