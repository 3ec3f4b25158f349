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

    // Implementation is free to add what it needs below.
protected:
    FadeTransition() = default;
    ~FadeTransition() override;
    Scene* incoming_ = nullptr;
    Scene* outgoing_ = nullptr;
};

} // namespace engine
