// The scenario fixture: the whole game in one process, headless. Each test gets a fresh
// director, a store in a temporary folder, a recording host and audio player, an offscreen
// renderer and a fixed 1/60 s step. Tests drive it by pressing buttons by image path, tapping
// and dragging in design coordinates, and answering as the host would.
//
// Contract with the game: constructing its application class (AppDelegate) installs the
// game's director (CustomDirector); applicationDidFinishLaunching runs the launch sequence.
//
// The application object is destroyed in TearDown, which puts the game's shared instances back
// as a fresh process has them: the cases pass alone, in any order and all in one process.
#pragma once

#include "support/RecordingHost.h"
#include "support/TempFolder.h"

#include "engine/app/Application.h"
#include "engine/core/Math.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Node;
class Scene;
} // namespace engine

namespace test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the application object (which installs the game's director) and runs its launch
    /// sequence; the splash screen is then the running scene.
    void launch();
    /// launch(), then frames until the title screen has been sent ("トップ") and no transition
    /// runs.
    void launchToTop();

    // ---- Time ---------------------------------------------------------------------------------
    void step(int frames = 1);
    void stepSeconds(float seconds);
    /// Steps until no scene transition runs (at most `maxFrames`).
    void settle(int maxFrames = 240);
    /// Steps until `done()` holds; false after `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600);

    // ---- Input (design coordinates) -----------------------------------------------------------
    /// Taps the centre of the topmost visible, touchable button whose normal image is `image`.
    /// Fails the test (and returns false) when there is none.
    bool press(const std::string& image);
    /// The topmost visible button with that normal image, or null.
    engine::Button* findButton(const std::string& image) const;
    void tap(engine::Vec2 point);
    void touchDown(engine::Vec2 point, int id = 0);
    void touchMove(engine::Vec2 point, int id = 0);
    void touchUp(engine::Vec2 point, int id = 0);
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);
    /// Answers as the host would: dispatches the custom event of a host callback
    /// ("confirm_positive", "confirm_negative", "adstir_callback_sccess", ...).
    void hostAnswers(const std::string& eventName);

    // ---- What the host received ----------------------------------------------------------------
    /// The last host call at index `from` or later, as text ("hideRectangle(1)"); when there is
    /// none the test fails readably and "" comes back.
    std::string lastHostCall(std::size_t from = 0) const;
    /// The last screen name sent; "" (and a failure) when none was.
    std::string lastScreen() const;

    // ---- Looking at the scene -----------------------------------------------------------------
    engine::Scene* scene() const;
    /// Every node of the running scene in drawing order (first drawn first).
    std::vector<engine::Node*> nodesInDrawingOrder() const;
    /// The first visible node (in drawing order) that shows image `path`, or null.
    engine::Node* findImage(const std::string& path) const;
    /// True when the node and all its ancestors are visible.
    static bool isShown(const engine::Node* node);
    /// Writes the current frame to build/shots/<suite>.<test>/<name>.png and returns the path.
    std::string shot(const std::string& name);

    TempFolder folder_;
    std::filesystem::path tempDir;                 ///< the test's data folder, removed afterwards
    RecordingHost* host = nullptr;                 ///< owned by the bridge registry
    engine::RecordingAudioPlayer* audio = nullptr; ///< owned by the audio registry
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Application> app;
};

} // namespace test
