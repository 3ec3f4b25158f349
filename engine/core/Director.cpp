#include "engine/core/Director.h"

#include "engine/core/ActionManager.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

Director* instance = nullptr;
bool tearingDown = false; // services are being destroyed: nobody may reach them

bool isTransition(const Scene* scene) {
    return dynamic_cast<const FadeTransition*>(scene) != nullptr;
}

} // namespace

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

Director* Director::getLiveInstance() {
    return tearingDown ? nullptr : instance;
}

void Director::installInstance(Director* director) {
    if (director == instance) return;
    destroyInstance();
    instance = director;
}

void Director::destroyInstance() {
    Director* old = instance;
    if (!old) return;
    delete old;
    instance = nullptr;
    tearingDown = false;
}

Director::Director() : dispatcher_(std::make_unique<EventDispatcher>()) {
    scheduler_.emplace();
    actions_.emplace();
    Redraw::request();
}

Director::~Director() {
    releaseScenes();
    AutoreleasePool::drain();
    // From here on nodes that die (released by the action manager or by captured references
    // in scheduled functions) no longer unregister themselves.
    if (instance == this) tearingDown = true;
    actions_.reset();
    scheduler_.reset();
    dispatcher_.reset();
    AutoreleasePool::drain();
}

// ---- Scene stack -----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene || !stack_.empty()) return;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    stack_.back()->release();
    stack_.back() = scene;
    cleanupOutgoing_ = true;
    setNextScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    stack_.push_back(scene);
    cleanupOutgoing_ = false;
    setNextScene(scene);
}

void Director::popScene() {
    if (stack_.size() <= 1) {
        end();
        return;
    }
    stack_.back()->release();
    stack_.pop_back();
    cleanupOutgoing_ = true;
    setNextScene(stack_.back());
}

void Director::end() {
    // The scenes go at the start of the next frame (or with the director): a handler that
    // calls end() may still be running inside one of them.
    ended_ = true;
}

bool Director::isInTransition() const {
    // Asked on every still frame: the answer is kept as the scenes change.
    return runningIsTransition_ || (next_ && next_ == transitionNext_);
}

void Director::setNextScene(Scene* scene) {
    if (scene) scene->retain();
    if (next_) next_->release();
    next_ = scene;
    transitionNext_ = isTransition(scene) ? scene : nullptr;
}

void Director::setRunning(Scene* scene) {
    running_ = scene;
    runningIsTransition_ = isTransition(scene);
}

void Director::switchToNextScene() {
    Scene* incoming = next_; // its reference moves to running_
    next_ = nullptr;
    Scene* outgoing = running_;
    if (incoming == outgoing) {
        if (incoming) incoming->release();
        return;
    }
    Redraw::request();
    // Touches in progress belong to the scene that is leaving.
    dispatcher_->cancelAllTouches();

    if (auto* transition = dynamic_cast<FadeTransition*>(incoming)) {
        // The outgoing scene keeps running under the transition until its end.
        transition->outgoing_ = outgoing;
        transition->cleanupOutgoingAtEnd_ = cleanupOutgoing_;
        setRunning(incoming);
        incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
        return;
    }

    if (outgoing) {
        outgoing->onExit();
        // A transition always goes; it lets go of its own scenes in onExit and cleanup.
        if (cleanupOutgoing_ || isTransition(outgoing)) outgoing->cleanup();
        outgoing->release();
    }
    setRunning(incoming);
    if (!incoming) return;
    // A scene brought in by a transition has entered already, at the transition's start.
    if (!incoming->isRunning()) incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::transitionFinished(FadeTransition* transition) {
    if (transition != running_) return;
    Scene* incoming = transition->getIncomingScene();
    for (Scene*& s : stack_) {
        if (s == transition) {
            incoming->retain();
            s->release(); // running_ still holds the transition until the switch
            s = incoming;
        }
    }
    if (next_ == nullptr) setNextScene(incoming);
}

void Director::releaseScenes() {
    Redraw::request();
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    Scene* running = running_;
    setRunning(nullptr);
    if (running && running->isRunning()) running->onExit();
    std::vector<Scene*> stack;
    stack.swap(stack_);
    bool runningOnStack = false;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        runningOnStack = runningOnStack || *it == running;
        (*it)->cleanup();
        (*it)->release();
    }
    if (running) {
        if (!runningOnStack) running->cleanup();
        running->release();
    }
}

// ---- Frame loop ------------------------------------------------------------------------------

double Director::secondsUntilDue() const {
    if (ended_) return 0;
    if (!animating_) return std::numeric_limits<double>::infinity();
    if (next_ || Redraw::isPending()) return 0;
    return std::min(scheduler_->secondsUntilDue(), actions_->secondsAsleep());
}

void Director::mainLoop(float dt) {
    if (ended_) {
        releaseScenes();
        AutoreleasePool::drain();
        return;
    }
    if (!animating_) return;
    if (next_) switchToNextScene();
    scheduler_->tick(dt);
    actions_->stepFrame(dt);
    // A transition's cover fades with time alone, so it draws every frame.
    if (!renderOnDemand_ || Redraw::isPending() || isInTransition()) drawFrame();
    AutoreleasePool::drain();
    ++frames_;
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    Redraw::request();
}

void Director::drawFrame() {
    if (!renderer_) return;
    renderer_->beginFrame(view_);
    if (running_) running_->visit(*renderer_, Transform::identity());
    if (overlay_ && !overlayBlank_) overlay_(*renderer_, overlayContext_);
    renderer_->endFrame();
    // Setters called while drawing (labels laid out, overlay labels placed) are in this frame.
    Redraw::drawn();
    ++drawnFrames_;
}

} // namespace engine
