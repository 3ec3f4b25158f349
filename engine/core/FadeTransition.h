// FadeTransition: a scene that shows the outgoing scene fading to a colour over the first half
// of the duration and the incoming scene fading in from it over the second half, then hands
// over to the incoming scene. Touches are ignored meanwhile. The incoming scene's onEnter runs
// when the transition starts; the outgoing scene is cleaned up (if the director says so) and
// released at the end.
//
//     Director::getInstance()->replaceScene(FadeTransition::create(0.5f, nextScene));
#pragma once

#include "engine/core/Scene.h"

namespace engine {

class FadeTransition : public Scene {
public:
    /// `seconds` is the whole duration; `color` is the colour passed through (usually black).
    static FadeTransition* create(float seconds, Scene* incoming, Color3B color = Color3B::BLACK);
    Scene* getIncomingScene() const { return incoming_; }

    /// Seconds of the whole transition.
    float getDuration() const { return duration_; }
    /// The colour the scenes fade through.
    Color3B getCoverColor() const { return color_; }
    /// True once the time is up (the incoming scene takes over at the start of the next frame).
    bool isFinished() const { return finished_; }
    /// The scene drawn now: the outgoing one in the first half, the incoming one after.
    Scene* getShownScene() const;
    /// Opacity (0..255) of the colour drawn over the shown scene: 0 → 255 over the first half,
    /// 255 → 0 over the second.
    std::uint8_t getCoverOpacity() const;

    bool initWithDuration(float seconds, Scene* incoming, Color3B color);
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;

    // Implementation is free to add what it needs below.
protected:
    friend class Node; // Node::createWith
    FadeTransition() = default;
    ~FadeTransition() override;
    Scene* incoming_ = nullptr; ///< Retained.
    Scene* outgoing_ = nullptr; ///< Retained; set by the director when the transition starts.

private:
    friend class Director;
    /// The outgoing scene exits, is cleaned up (if the director asked for it) and released.
    void finishOutgoing();
    /// True when the incoming scene is none of the director's stack (a cut-short transition
    /// then cleans it up).
    bool incomingIsOrphan() const;
    /// Elapsed share of the duration, 0..1.
    double progress() const;

    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool cleanupOutgoingAtEnd_ = false;
};

} // namespace engine
