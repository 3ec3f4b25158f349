/*
 * Drives the director one frame at a time for a host that owns the main loop, and routes the
 * host's touches. A start gives the director a renderer, an overlay callback and the view size,
 * and only then launches the game; stop takes renderer and callback back before the renderer dies.
 * A touch is given an owner when it begins, the filter or the scene, and its later phases go to
 * that owner until it ends, is cancelled or meets a transition.
 */
#include "engine/app/Engine.h"

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Redraw.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {

Engine::Engine() = default;

Engine::~Engine() {
    stop();
}

bool Engine::start(Application& app, SDL_Window* window, Size frameSize) {
    stop();
    app.initContextAttributes();
    // With no window the frame size is the caller's; with one, the renderer's own size is read
    // back below, so frameSize then goes unused.
    renderer_ = window ? Renderer::createForWindow(window) : Renderer::createHeadless(frameSize);
    if (!renderer_) return false;
    app_ = &app;
    Director* director = Director::getInstance();
    director->getView().setFrameSize(renderer_->getFrameSize());
    director->setRenderer(renderer_.get());
    director->setOverlay(&Engine::drawOverlay, this);
    director->setRenderOnDemand(renderOnDemand_);
    if (!app.applicationDidFinishLaunching()) {
        Log::print("launching failed");
        stop();
        return false;
    }
    return true;
}

bool Engine::frame(float dt) {
    if (!app_) return false;
    Director* director = Director::getInstance();
    director->setRenderOnDemand(renderOnDemand_); // the game may install its own director
    director->mainLoop(dt);
    ++frames_;
    if (director->isEnded()) {
        director->mainLoop(0); // lets the director release its scenes
        return false;
    }
    return true;
}

double Engine::secondsUntilDue() const {
    Director* director = Director::getLiveInstance();
    // Zero tells the host not to wait. The live instance may be null here, which counts as nothing
    // to wait for.
    if (!app_ || !director || !touches_.empty()) return 0;
    return director->secondsUntilDue();
}

void Engine::stop() {
    Director* director = Director::getLiveInstance();
    // The director is only detached while it still holds this engine's renderer; one that was
    // given another renderer keeps it. Detaching must precede the reset, or the director would
    // hold a dangling pointer. The hooks and the frame count survive for a later start.
    if (director && renderer_ && director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
        director->setOverlay(nullptr, nullptr);
    }
    renderer_.reset();
    app_ = nullptr;
    touches_.clear();
    background_ = false;
}

void Engine::drawOverlay(Renderer& renderer, void* self) {
    auto* engine = static_cast<Engine*>(self);
    if (engine->overlay_) engine->overlay_(renderer);
}

void Engine::resize(Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // A window's renderer follows its window's output size at the next frame.
    Director::getInstance()->getView().setFrameSize(pixels);
    Redraw::request();
}

void Engine::resetDevice() {
    if (renderer_) {
        Texture::forgetRenderer(renderer_->getSdlRenderer());
        renderer_->invalidateFrame();
    }
    Redraw::request(); // the frame's pixels are gone too
}

void Engine::touch(TouchPhase phase, int id, Vec2 pixel) {
    touchInDesign(phase, id, Director::getInstance()->getView().frameToDesign(pixel));
}

void Engine::cancelTouches() {
    // The ids are copied first because each cancellation erases its entry from touches_, which
    // would invalidate an iterator walking the map.
    std::vector<int> ids;
    for (const auto& entry : touches_)
        ids.push_back(entry.first);
    for (int id : ids)
        touchInDesign(TouchPhase::Cancelled, id, Vec2());
}

void Engine::touchInDesign(TouchPhase phase, int id, Vec2 location) {
    Redraw::request();
    Director* director = Director::getInstance();
    EventDispatcher& dispatcher = director->getEventDispatcher();
    auto found = touches_.find(id);

    if (phase == TouchPhase::Began) {
        // A second Began for an id still down first cancels the old touch with its owner, so a
        // Began is never delivered twice without an end between.
        if (found != touches_.end()) touchInDesign(TouchPhase::Cancelled, id, location);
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
    // Drops moves and ends of touches that were never recorded, such as those begun during a
    // transition.
    if (found == touches_.end()) return;
    const Owner owner = found->second;
    // The entry goes before the owner is told, so a handler that calls back in no longer finds
    // this touch.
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

void Engine::enterBackground() {
    if (background_ || !app_) return;
    background_ = true;
    app_->applicationDidEnterBackground();
}

void Engine::enterForeground() {
    if (!background_ || !app_) return;
    background_ = false;
    Redraw::request();
    app_->applicationWillEnterForeground();
}

} // namespace engine
