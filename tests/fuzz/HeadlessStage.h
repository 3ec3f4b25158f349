// A running scene with a small headless renderer for the fuzz targets that build nodes: the
// director, view and renderer are made once per process, each input adds its nodes and runs
// frames through the test driver.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "support/TestDriver.h"

#include <memory>
#include <string>

namespace fuzz {

class HeadlessStage {
public:
    /// The stage of this process, made on first use, with the game's assets on the search path.
    static HeadlessStage& get() {
        static HeadlessStage stage;
        return stage;
    }

    engine::Scene& scene() { return *scene_; }
    /// Runs `frames` steps of 1/60 s without drawing, then one step that draws.
    void run(int frames) {
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(nullptr);
        driver_.step(frames);
        director->setRenderer(renderer_.get());
        driver_.step(1);
    }

private:
    HeadlessStage() {
        engine::Log::setStderr(false);
        engine::Files::getInstance().setAssetRoot(std::string(VELVANE_SOURCE_DIR) + "/assets");
        const engine::Size size{64, 64};
        renderer_ = engine::Renderer::createHeadless(size);
        engine::Director* director = engine::Director::getInstance();
        director->getView().setFrameSize(size);
        director->getView().setDesignResolutionSize(size);
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
        driver_.step(1);
    }

    std::unique_ptr<engine::Renderer> renderer_;
    engine::Scene* scene_ = nullptr; ///< Held by the director for the life of the process.
    engine::TestDriver driver_;
};

} // namespace fuzz
