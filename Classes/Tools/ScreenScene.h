// The scene of a menu screen: a new scene holding the screen's layer as its only child, the
// layer named "main_layer" (a label for people reading the tree; nothing looks it up).
#pragma once

#include "engine/core/Scene.h"

template <class ScreenLayer> engine::Scene* createScreenScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (ScreenLayer* layer = ScreenLayer::create()) {
        layer->setName("main_layer");
        scene->addChild(layer);
    }
    return scene;
}
