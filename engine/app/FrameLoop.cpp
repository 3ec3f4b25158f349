/*
 * Owns the window, the renderer and the main loop of a desktop run, or of a headless one that has
 * neither window nor events. Each pass of the loop reads the waiting events, calls the before
 * hook, advances the director by the elapsed time, calls the after hook and sleeps off the rest of
 * the frame interval. Mouse and finger events are converted to design coordinates and meet in one
 * touch routine, which gives a touch to the filter or the scene when it begins and keeps it there.
 * The director borrows the renderer and the overlay callback, so the destructor takes them back
 * first.
 */
#include "engine/app/FrameLoop.h"

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Redraw.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr float kHeadlessStep = 1.0f / 60;
constexpr float kLongestStep = 0.25f; ///< A stalled window never jumps the game further.

bool offscreenVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

/// `size` scaled down (never up) so that it fits the first display's usable area with a
/// margin for the window's decorations.
Size fittedToDisplay(Size size) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
    const float room = 0.92f;
    const float scale =
        std::min({1.0f, usable.w * room / size.width, usable.h * room / size.height});
    return Size(std::floor(size.width * scale), std::floor(size.height * scale));
}

} // namespace

FrameLoop::FrameLoop(Options options) : options_(std::move(options)) {}

FrameLoop::~FrameLoop() {
    Director* director = Director::getLiveInstance();
    // Teardown runs in reverse order of creation: the director lets go of the renderer, then the
    // renderer goes, then its window, then the video subsystem. A director that holds some other
    // renderer is left as it is.
    if (director && renderer_ && director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
        director->setOverlay(nullptr, nullptr);
    }
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void FrameLoop::setOverlay(OverlayHook hook) {
    overlay_ = std::move(hook);
}

// The director stores a plain function and a pointer, so this static function finds the loop again
// through self. The hook is looked up at each draw, so one set while the loop runs takes effect at
// once.
void FrameLoop::drawOverlay(Renderer& renderer, void* self) {
    auto* loop = static_cast<FrameLoop*>(self);
    if (loop->overlay_) loop->overlay_(renderer);
}

// On failure it returns with whatever was already made still in the members; the destructor
// releases exactly that.
bool FrameLoop::createOutput() {
    if (options_.headless) {
        renderer_ = Renderer::createHeadless(options_.frameSize);
        return renderer_ != nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::print("cannot start video: %s", SDL_GetError());
        return false;
    }
    // Set only after a successful start, so that the destructor's quit matches one init.
    videoStarted_ = true;
    // Offscreen drivers would push "software" frames through GL at twice the cost.
    if (offscreenVideoDriver()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Touches are handled as touches; mouse events made up from them would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The fitted size replaces the option itself, so later readers of options_.frameSize see the
    // size the window was asked to have. At least one pixel per side is requested below.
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
    renderer_ = Renderer::createForWindow(window_);
    if (renderer_) renderer_->setKeepFrame(options_.keepFrame);
    return renderer_ != nullptr;
}

void FrameLoop::setWindowIcon() {
    // An icon is optional: without a path, or with an unreadable file, the window opens all the
    // same.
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
    // SDL's desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test
    // recognises the mode set below.
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::print("cannot switch full screen: %s", SDL_GetError());
    // The size-changed event that follows sets the new frame size.
    Redraw::request();
}

void FrameLoop::handleKey(const SDL_Event& event) {
    // Holding the key down sends repeats, which would flip the window back and forth.
    if (event.key.repeat) return;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool alt = event.key.keysym.mod & KMOD_ALT;
    if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt))
        toggleFullscreen();
}

// Returns 1 when the output cannot be made or the launch fails, and 0 after a normal end. The view
// size, renderer and overlay are in place before the launch hook, since the game may build its
// first scene there.
int FrameLoop::run(Application& app) {
    app_ = &app;
    quit_ = false;
    app.initContextAttributes();
    if (!createOutput()) return 1;

    Director* director = Director::getInstance();
    director->getView().setFrameSize(renderer_->getFrameSize());
    director->setRenderer(renderer_.get());
    director->setOverlay(&FrameLoop::drawOverlay, this);
    director->setRenderOnDemand(options_.renderOnDemand);
    if (!app.applicationDidFinishLaunching()) {
        Log::print("launching failed");
        return 1;
    }

    // Taken after the launch, so the time spent loading does not count towards the first frame's
    // step.
    std::uint64_t last = SDL_GetPerformanceCounter();
    while (!quit_) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!options_.headless) pollEvents();
        if (quit_) break;
        if (beforeFrame_) beforeFrame_(*this);
        // Checked again because the hook receives the loop itself and may have ended the run; no
        // further frame is then advanced.
        if (quit_) break;

        // A headless frame is worth 1/60 s whatever the clock says, so 60 frames are one second of
        // game time. With a window the measured time is used, clamped: after a stall of 2 s the
        // game advances by 0.25 s.
        float dt = kHeadlessStep;
        if (!options_.headless) {
            dt = float(double(frameStart - last) / double(SDL_GetPerformanceFrequency()));
            dt = std::clamp(dt, 0.0f, kLongestStep);
        }
        last = frameStart;
        // Fetched anew for each frame, as a director replaced by the game would leave the old
        // pointer stale.
        director = Director::getInstance();
        director->setRenderOnDemand(options_.renderOnDemand); // the game may install its own
        director->mainLoop(dt);
        ++frames_;
        if (afterFrame_) afterFrame_(*this);
        if (director->isEnded()) {
            director->mainLoop(0); // lets the director release its scenes
            break;
        }
        // A maxFrames of zero means no limit.
        if (options_.maxFrames && frames_ >= options_.maxFrames) break;
        if (!options_.headless) pace(frameStart);
    }
    return 0;
}

// Sleeps only for what the frame left over. With an interval of 16.7 ms and 4 ms spent, the delay
// is 12 ms, the fraction being cut off; a frame that overran gets no delay.
void FrameLoop::pace(std::uint64_t frameStart) {
    const double interval = Director::getInstance()->getView().getFrameInterval();
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double spent = double(SDL_GetPerformanceCounter() - frameStart) / frequency;
    if (background_) {
        // Nothing is drawn: sleep until the window says something.
        SDL_WaitEventTimeout(nullptr, 100);
        return;
    }
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
}

void FrameLoop::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

// Window coordinates and frame pixels differ on high-density displays, so the point is scaled by
// their ratio first: in a window 400 wide with a frame of 800 pixels, x = 100 becomes pixel 200.
// The lower bound of 1 prevents a division by zero.
Vec2 FrameLoop::windowToDesign(float x, float y) const {
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const Size frame = renderer_ ? renderer_->getFrameSize() : options_.frameSize;
    const Vec2 pixel(x * frame.width / float(std::max(1, ww)),
                     y * frame.height / float(std::max(1, wh)));
    return Director::getInstance()->getView().frameToDesign(pixel);
}

void FrameLoop::resizeFrame() {
    if (!renderer_ || !window_) return;
    int w = 0, h = 0;
    // Asks the renderer for its size in pixels, because the window event carries window units. An
    // empty size is ignored and the view keeps its last one.
    SDL_GetRendererOutputSize(renderer_->getSdlRenderer(), &w, &h);
    if (w > 0 && h > 0) Director::getInstance()->getView().setFrameSize(Size(float(w), float(h)));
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
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resizeFrame();
            Redraw::request();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Redraw::request(); // the window lost what was presented
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        Redraw::request(); // the frame texture's pixels are gone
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
        // Mouse events that SDL made from a finger are skipped, as the finger cases below handle
        // that finger. The left button acts as touch 0.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        mouseDown_ = true;
        touch(TouchPhase::Began, 0, windowToDesign(float(event.button.x), float(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        // Movement counts only while the button is held, so hovering produces no touches.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(TouchPhase::Moved, 0, windowToDesign(float(event.motion.x), float(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !mouseDown_)
            break;
        mouseDown_ = false;
        touch(TouchPhase::Ended, 0, windowToDesign(float(event.button.x), float(event.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives finger positions as fractions of the window, from 0 to 1, so they are
        // multiplied up to window units before the common conversion.
        const Vec2 at = windowToDesign(event.tfinger.x * float(ww), event.tfinger.y * float(wh));
        const long long finger = (long long)event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            // Each press takes a new id, even when SDL reuses its finger id, so a new touch is not
            // confused with an earlier one.
            const int id = nextFingerId_++;
            fingers_[finger] = id;
            touch(TouchPhase::Began, id, at);
            break;
        }
        auto found = fingers_.find(finger);
        if (found == fingers_.end()) break;
        const int id = found->second;
        // Forgotten before the end is delivered; the id was copied out above because erasing
        // invalidates the iterator.
        if (event.type == SDL_FINGERUP) fingers_.erase(found);
        touch(event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, id, at);
        break;
    }
    default:
        break;
    }
}

// The owner is settled at Began and the filter is not asked again who should have the touch. A
// Began refused during a transition leaves no entry, so its moves and end are dropped.
void FrameLoop::touch(TouchPhase phase, int id, Vec2 location) {
    Redraw::request();
    Director* director = Director::getInstance();
    EventDispatcher& dispatcher = director->getEventDispatcher();
    auto found = touches_.find(id);

    if (phase == TouchPhase::Began) {
        // This call erases the old entry, so found must not be used after it in this branch.
        if (found != touches_.end()) touch(TouchPhase::Cancelled, id, location);
        if (touchFilter_ && touchFilter_(TouchPhase::Began, id, location)) {
            touches_[id] = Owner::Filter;
            return;
        }
        // Touches are ignored while a transition runs.
        if (director->isInTransition() || !director->getRunningScene()) return;
        touches_[id] = Owner::Scene;
        dispatcher.touchBegan(id, location, director->getRunningScene());
        return;
    }
    if (found == touches_.end()) return;
    const Owner owner = found->second;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(found);
    if (owner == Owner::Filter) {
        if (touchFilter_) touchFilter_(phase, id, location);
        return;
    }
    if (director->isInTransition() && phase != TouchPhase::Cancelled) {
        // A touch that began before the transition ends here, cancelled.
        touches_.erase(id);
        dispatcher.touchCancelled(id);
        return;
    }
    switch (phase) {
    case TouchPhase::Moved:
        dispatcher.touchMoved(id, location);
        break;
    case TouchPhase::Ended:
        dispatcher.touchEnded(id, location);
        break;
    case TouchPhase::Cancelled:
        dispatcher.touchCancelled(id);
        break;
    case TouchPhase::Began:
        break;
    }
}

void FrameLoop::enterBackground() {
    // Minimising the window and the system's own background event can both arrive; the flag lets
    // the application's hook run once until the next foreground.
    if (background_ || !app_) return;
    background_ = true;
    app_->applicationDidEnterBackground();
}

void FrameLoop::enterForeground() {
    if (!background_ || !app_) return;
    background_ = false;
    // Nothing may have changed in the game while it was away, so a frame is requested explicitly
    // to fill the window again.
    Redraw::request();
    app_->applicationWillEnterForeground();
}

} // namespace engine
