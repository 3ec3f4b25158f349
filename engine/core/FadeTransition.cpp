/*
 * Runs a timed hand-over between two scenes while being a scene itself. Both scenes are retained
 * and drawn directly by visit instead of being children. update advances elapsed_, and progress
 * turns that into which scene shows and how opaque the cover is. When the time is up, the outgoing
 * scene is finished before the director is told; an early end goes through onExit and cleanup,
 * which test finished_.
 */
#include "engine/core/FadeTransition.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

// Sums of 1/60 s land a hair below round durations.
constexpr double kTimeTolerance = 1e-6;

} // namespace

FadeTransition* FadeTransition::create(float seconds, Scene* incoming, Color3B color) {
    auto* transition = new (std::nothrow) FadeTransition();
    if (transition && transition->initWithDuration(seconds, incoming, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool FadeTransition::initWithDuration(float seconds, Scene* incoming, Color3B color) {
    if (!incoming || incoming == this || !Scene::init()) return false;
    duration_ = std::max(seconds, 0.0f);
    incoming_ = incoming;
    incoming_->retain();
    setColor(color);
    return true;
}

FadeTransition::~FadeTransition() {
    if (outgoing_) outgoing_->release();
    if (incoming_) incoming_->release();
}

void FadeTransition::onEnter() {
    Scene::onEnter();
    if (!incoming_->isRunning()) incoming_->onEnter();
    scheduleUpdate();
}

void FadeTransition::onExit() {
    Scene::onExit();
    // Does nothing after a normal finish, because update has already cleared outgoing_.
    finishOutgoing();
    // Cut short by another scene switch: the incoming scene never took over.
    if (!finished_ && incoming_->isRunning()) incoming_->onExit();
}

void FadeTransition::cleanup() {
    Scene::cleanup();
    // An incoming scene that is still in the director's stack may be shown again, so it is not
    // cleaned up here.
    if (!finished_ && incomingIsOrphan()) incoming_->cleanup();
}

bool FadeTransition::incomingIsOrphan() const {
    Director* director = Director::getLiveInstance();
    if (!director) return true;
    const auto& stack = director->getSceneStack();
    return std::find(stack.begin(), stack.end(), incoming_) == stack.end();
}

void FadeTransition::finishOutgoing() {
    Scene* outgoing = outgoing_;
    if (!outgoing) return;
    // Cleared before the hooks run, so a nested call returns early and the reference is released
    // once.
    outgoing_ = nullptr;
    if (outgoing->isRunning()) outgoing->onExit();
    if (cleanupOutgoingAtEnd_) outgoing->cleanup();
    outgoing->release();
}

void FadeTransition::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ + kTimeTolerance < duration_) return;
    finished_ = true;
    unscheduleUpdate();
    finishOutgoing();
    Director::getInstance()->transitionFinished(this);
}

Scene* FadeTransition::getShownScene() const {
    return progress() < 0.5 ? outgoing_ : incoming_;
}

std::uint8_t FadeTransition::getCoverOpacity() const {
    const double p = progress();
    const double cover = p < 0.5 ? p * 2 : (1 - p) * 2;
    // Adding 0.5 rounds to nearest: at a quarter of the duration cover is 0.5, and 127.5 + 0.5
    // gives 128.
    return static_cast<std::uint8_t>(std::clamp(cover, 0.0, 1.0) * 255 + 0.5);
}

double FadeTransition::progress() const {
    // A zero duration counts as complete, which avoids the division and shows the incoming scene
    // uncovered.
    return duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0;
}

void FadeTransition::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible()) return;
    // The cover has to follow the shown scene to tint it; this node's own children then go on top.
    if (Scene* shown = getShownScene()) shown->visit(renderer, parentToWorld);
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    renderer.drawRect(getContentSize(), toWorld, {color_.r, color_.g, color_.b, getCoverOpacity()});
    Node::visit(renderer, parentToWorld);
}

} // namespace engine
