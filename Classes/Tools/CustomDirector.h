// CustomDirector: the game's director. It adds the one scene-stack operation the engine's
// director lacks: leaving a screen by popping it through a transition, so that every way back
// fades like every way forward.
//
//     CustomDirector::install();                              // once, before the first scene
//     CustomDirector::getInstance()->popSceneWithTransition(0.5f);
#pragma once

#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

class CustomDirector : public engine::Director {
public:
    /// Makes a new CustomDirector the engine's director and returns it; an earlier director is
    /// replaced, its view settings and renderer carried over. Null when out of memory.
    static CustomDirector* install();
    /// The installed CustomDirector, installing one first when the director is of another kind.
    static CustomDirector* ensureInstalled();
    /// The engine's director as a CustomDirector; null when another kind is installed.
    static CustomDirector* getInstance();

    /// Pops the running scene and shows the one below through a `TransitionT` of `duration`
    /// seconds (a fade through black unless told otherwise). The switch happens at the start
    /// of the next frame; the popped scene is cleaned up and released. With no scene below,
    /// the director ends. Needs a running scene.
    template <class TransitionT = engine::FadeTransition>
    void popSceneWithTransition(float duration);

    /// The end of the engine's run: the game's run-long objects (the cached ad nodes, what the
    /// stage select keeps) go first, while every engine service still works.
    ~CustomDirector() override;

protected:
    CustomDirector() = default;
};

template <class TransitionT> void CustomDirector::popSceneWithTransition(float duration) {
    if (!running_ || stack_.empty()) {
        engine::Log::print("Assert failed: running scene should not null (%s, %s:%d)", __func__,
                           __FILE__, __LINE__);
        return;
    }
    engine::Scene* popped = stack_.back();
    stack_.pop_back();
    popped->release();
    if (stack_.empty()) {
        end();
        return;
    }
    engine::Scene* below = stack_.back();
    engine::Scene* transition = TransitionT::create(duration, below);
    if (transition) {
        // The transition takes the place of the scene below; it hands over to it when done.
        transition->retain();
        stack_.back() = transition;
        below->release();
    }
    cleanupOutgoing_ = true;
    setNextScene(transition ? transition : below);
}
