// Shared fixture of the engine core tests: a fresh director per test, frames of 1/60 s, and
// nodes that write their life-cycle calls into a log.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coretest {

using Log = std::vector<std::string>;

/// Base (Node, Scene, Layer, ...) that logs "<name>.enter", ".exit", ".cleanup", ".ready"
/// (enter transition did finish) and ".dtor".
template <class Base> class Logged : public Base {
public:
    static Logged* create(std::string name, Log* log) {
        auto* node = new Logged();
        node->init();
        node->setName(name);
        node->log_ = log;
        node->autorelease();
        return node;
    }
    void onEnter() override {
        write("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        write("ready");
        Base::onEnterTransitionDidFinish();
    }
    void onExit() override {
        write("exit");
        Base::onExit();
    }
    void cleanup() override {
        write("cleanup");
        Base::cleanup();
    }

protected:
    ~Logged() override { write("dtor"); }

private:
    void write(const char* what) {
        if (log_) log_->push_back(this->getName() + "." + what);
    }
    Log* log_ = nullptr;
};

using LoggedNode = Logged<engine::Node>;
using LoggedScene = Logged<engine::Scene>;

class CoreTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::drain();
    }
    engine::Director& director() { return *engine::Director::getInstance(); }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            director().mainLoop(dt);
    }
    /// Runs `scene` as the first scene and steps the frame that makes it the running scene.
    void run(engine::Scene* scene) {
        director().runWithScene(scene);
        frames(1);
    }
    /// Indices of `entry` in the log, or -1.
    int at(const std::string& entry) const {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i] == entry) return static_cast<int>(i);
        return -1;
    }

    Log log;
};

} // namespace coretest
