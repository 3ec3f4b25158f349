/*
 * Drives the engine from SDL: opens the window, feeds it events, times the frames and sleeps
 * between them. Control enters through run, which needs the window before the engine can start on
 * it, then repeats the same pass: read events, call the hook, step the engine by the elapsed time,
 * call the second hook, pace. Handlers reached from the event queue don't draw; they set quit_,
 * pass touches on or mark the frame stale, and the engine call later in the pass acts on that. A
 * null window_ stands for headless throughout, so window code tests it first.
 */
#include "host/desktop/FrameLoop.h"

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Redraw.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

using engine::Application;
using engine::Director;
using engine::Log;
using engine::Redraw;
using engine::Renderer;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr float kHeadlessStep = 1.0f / 60;
constexpr float kLongestStep = 0.25f; ///< A stalled window never jumps the game further.

// Asks for the driver SDL has really started, so it is meaningful only after the video subsystem
// is up; before that SDL returns null and the answer is false.
bool offscreenVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

/// `size` scaled down (never up) so that it fits the first display's usable area with a
/// margin for the window's decorations.
Size fittedToDisplay(Size size) {
    SDL_Rect usable{};
    // With no usable bounds the requested size stands, rather than being scaled by a zero or
    // garbage area.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
    const float room = 0.92f;
    // One factor for both sides keeps the shape. For 640 × 1136 on a usable area of 1920 × 1040,
    // the height decides: 1040 × 0.92 / 1136 is about 0.842, which gives 539 × 956.
    const float scale =
        std::min({1.0f, usable.w * room / size.width, usable.h * room / size.height});
    return Size(std::floor(size.width * scale), std::floor(size.height * scale));
}

} // namespace

FrameLoop::FrameLoop(Options options) : options_(std::move(options)) {}

// The engine was started on window_, so it stops while the window still exists; the video
// subsystem goes last, and only if this loop started it.
FrameLoop::~FrameLoop() {
    engine_.stop();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void FrameLoop::setOverlay(OverlayHook hook) {
    engine_.setOverlay(std::move(hook));
}

bool FrameLoop::createOutput() {
    if (options_.headless) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::print("cannot start video: %s", SDL_GetError());
        return false;
    }
    // Set before anything else can fail, so that the destructor shuts video down even when no
    // window could be opened.
    videoStarted_ = true;
    // Offscreen drivers would push "software" frames through GL at twice the cost.
    if (offscreenVideoDriver()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touches are handled as touches; mouse events made up from them would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite conversion is off too: a mouse press also reported as a finger would begin a
    // second touch beside id 0.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Written back into the options because run hands the same frameSize to the engine after this
    // returns.
    if (options_.fitToDisplay) options_.frameSize = fittedToDisplay(options_.frameSize);
    const int w = std::max(1, int(std::lround(options_.frameSize.width)));
    const int h = std::max(1, int(std::lround(options_.frameSize.height)));
    window_ =
        SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                         h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::print("cannot open a window: %s", SDL_GetError());
        return false;
    }
    setWindowIcon();
    return true;
}

// A missing or unreadable icon costs a log line at most; the start goes on without it.
void FrameLoop::setWindowIcon() {
    if (options_.icon.empty()) return;
    SDL_Surface* icon = IMG_Load(options_.icon.c_str());
    if (!icon) {
        Log::print("cannot read the window icon %s: %s", options_.icon.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon); // SDL keeps its own copy
    SDL_FreeSurface(icon);
}

void FrameLoop::toggleFullscreen() {
    if (!window_) return;
    // The desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this one test
    // recognises both kinds.
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::print("cannot switch full screen: %s", SDL_GetError());
    // The size-changed event that follows sets the new frame size.
    Redraw::request();
}

void FrameLoop::handleKey(const SDL_Event& event) {
    // Holding F11 down sends repeats, which would flip the mode back and forth.
    if (event.key.repeat) return;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool alt = event.key.keysym.mod & KMOD_ALT;
    if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt))
        toggleFullscreen();
}

int FrameLoop::run(Application& app) {
    // A quit() called before run is forgotten here.
    quit_ = false;
    engine_.setRenderOnDemand(options_.renderOnDemand);
    if (!createOutput()) return 1;
    if (!engine_.start(app, window_, options_.frameSize)) return 1;
    // Has to follow start, since the renderer does not exist earlier.
    if (window_ && engine_.getRenderer()) engine_.getRenderer()->setKeepFrame(options_.keepFrame);

    std::uint64_t last = SDL_GetPerformanceCounter();
    while (!quit_) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!options_.headless) pollEvents();
        if (quit_) break;
        if (beforeFrame_) beforeFrame_(*this);
        // Checked again because the hook may call quit(); the pass then ends without a frame or an
        // after-frame call.
        if (quit_) break;

        float dt = kHeadlessStep;
        if (!options_.headless) {
            dt = float(double(frameStart - last) / double(SDL_GetPerformanceFrequency()));
            dt = std::clamp(dt, 0.0f, kLongestStep);
        }
        // Taken from the start of the pass, not its end, so drawing and sleeping time counts
        // towards the next dt.
        last = frameStart;
        // Applied again on each pass, which is how a change made through setRenderOnDemand during
        // the run reaches the engine.
        engine_.setRenderOnDemand(options_.renderOnDemand);
        const bool goesOn = engine_.frame(dt);
        if (afterFrame_) afterFrame_(*this);
        if (!goesOn) break;
        if (options_.maxFrames && engine_.getFrameCount() >= options_.maxFrames) break;
        if (!options_.headless) pace(frameStart);
    }
    return 0;
}

void FrameLoop::pace(std::uint64_t frameStart) {
    const double interval = Director::getInstance()->getView().getFrameInterval();
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double spent = double(SDL_GetPerformanceCounter() - frameStart) / frequency;
    if (engine_.isInBackground()) {
        // Nothing is drawn: sleep until the window says something.
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    // A still screen (nothing to draw, no hook, action or delayed call due for a while, no
    // reply awaited, no scripted input): wait for the window's next event, or at most as long
    // as nothing is due and never longer than one step of the game, so that the next frame's
    // step is the time that passed.
    const double still = engine_.secondsUntilDue();
    // A before-frame hook may bring input at any pass, so its presence rules out the long wait. At
    // 60 frames a second, still must exceed about 33 ms; 5 s of stillness then waits 250 ms.
    if (!beforeFrame_ && still > 2 * interval &&
        engine::HttpClient::getInstance().inFlight() == 0) {
        SDL_WaitEventTimeout(nullptr, int(std::min(still, double(kLongestStep)) * 1000));
        return;
    }
    // The test keeps the difference positive before the unsigned cast. With 10 ms spent of 16.7,
    // the delay is cut down to 6 whole milliseconds.
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
}

void FrameLoop::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

// Scales by the ratio of frame to window: with a 640-point window and a 1280-pixel frame, x = 100
// becomes 200. Both divisors are at least 1.
Vec2 FrameLoop::windowToPixel(float x, float y) const {
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const Renderer* renderer = engine_.getRenderer();
    const Size frame = renderer ? renderer->getFrameSize() : options_.frameSize;
    return Vec2(x * frame.width / float(std::max(1, ww)),
                y * frame.height / float(std::max(1, wh)));
}

// Marking the renderer's frame stale is not enough when drawing on demand; the redraw request is
// what gets a still screen drawn.
void FrameLoop::invalidateFrame() {
    if (Renderer* renderer = engine_.getRenderer()) renderer->invalidateFrame();
    Redraw::request();
}

void FrameLoop::resizeFrame() {
    const Renderer* renderer = engine_.getRenderer();
    if (!renderer || !window_) return;
    int w = 0, h = 0;
    // The size comes from the renderer, not the event, because the event counts points while the
    // engine needs pixels.
    SDL_GetRendererOutputSize(renderer->getSdlRenderer(), &w, &h);
    if (w > 0 && h > 0) engine_.resize(Size(float(w), float(h)));
}

void FrameLoop::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            invalidateFrame();
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            invalidateFrame(); // a new window surface, whatever its size
            resizeFrame();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            invalidateFrame(); // the window lost what was presented
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        engine_.resetDevice(); // textures and the frame's pixels are gone
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        mouseDown_ = true;
        engine_.touch(TouchPhase::Began, 0,
                      windowToPixel(float(event.button.x), float(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        // Movement with no button held is dropped, so the engine sees mouse moves only between a
        // press and its release.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        engine_.touch(TouchPhase::Moved, 0,
                      windowToPixel(float(event.motion.x), float(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was not taken here is ignored, so no touch ends without having
        // begun.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !mouseDown_)
            break;
        mouseDown_ = false;
        engine_.touch(TouchPhase::Ended, 0,
                      windowToPixel(float(event.button.x), float(event.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives finger positions as fractions of the window, so they become points first: 0.5
        // across 640 points is 320.
        const Vec2 at = windowToPixel(event.tfinger.x * float(ww), event.tfinger.y * float(wh));
        const long long finger = (long long)event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            // Each press gets a fresh number, so a finger id that SDL reuses still starts a
            // distinct touch.
            const int id = nextFingerId_++;
            fingers_[finger] = id;
            engine_.touch(TouchPhase::Began, id, at);
            break;
        }
        auto found = fingers_.find(finger);
        if (found == fingers_.end()) break;
        // Copied out before the erase below, which invalidates the iterator.
        const int id = found->second;
        if (event.type == SDL_FINGERUP) fingers_.erase(found);
        engine_.touch(event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, id, at);
        break;
    }
    default:
        break;
    }
}

} // namespace host
