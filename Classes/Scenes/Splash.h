// Splash: the first screen of every run. A still image on white while the app-info document
// is fetched and the images of the title and the stage lists are decoded on a worker thread;
// when the fetch has ended, received or failed, it loads the stage catalogue and fades over to
// the title screen. It takes no touches and keeps no state of its own.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

class Splash : public engine::Layer {
public:
    /// The splash scene: this screen's layer alone in a new scene.
    static engine::Scene* createScene();
    /// The layer, or null.
    static Splash* create();
    bool init() override;

protected:
    Splash() = default;
    friend class engine::Node;
};
