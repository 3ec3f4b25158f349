// Helpers for the menu scenarios on top of the game fixture: a catalogue of a chosen shape
// stored as if received on an earlier run, the screens' layers, the rows of the lists, and
// waiting in real time for work done on other threads (the app-info fetch).
#pragma once

#include "support/GameFixture.h"

#include "Data/StageManager.h"

#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <vector>

class SectionSelectLayer;
class StageSelect;
class StageSelectLayer;
class Top;

namespace engine {
class Layer;
class Sprite;
} // namespace engine

namespace test {

class LoopbackServer;

class MenuFixture : public GameFixture {
protected:
    /// A catalogue with one stage per entry, stage i + 1 holding that many questions (ids from
    /// 1), named "ステージ<i>" and "質問<i>-<j>".
    static std::string catalogue(const std::vector<int>& questionsPerStage);
    /// Stores `json` under "StageJson" so that the next launch (with no app-info server) loads it.
    static void storeCatalogue(const std::string& json);
    /// Sets the stored status of every question of stage `stageId` (1 .. count).
    static void setStage(int stageId, int count, StageManager::StageStatus status);

    /// The title's start button, until the stage-select screen has settled.
    void openStageSelect();
    /// Launches with an app-info server that holds its answer, so the splash screen stays,
    /// and runs `frames` frames.
    void launchWithFetchHeld(LoopbackServer& server, int frames);
    /// Lets the held answer go and waits for the title screen to settle.
    void releaseFetchToTop(LoopbackServer& server);
    /// launchToTop(), then openStageSelect(). Statuses meant for the lists are set after
    /// launchToTop(): the first launch opens stage 1, question 1 itself.
    void launchToStageSelect();
    /// The running screen's layer ("main_layer") as T, or null.
    template <class T> T* screenLayer() const { return dynamic_cast<T*>(mainLayer()); }
    engine::Node* mainLayer() const;
    /// The layer of the scene on top of the stack, also while a transition brings it in.
    engine::Node* topLayer() const;
    /// The stage-select layer when that screen is on top of the stack, else null.
    StageSelect* stageSelect() const;

    /// Centre of row `index` of a list, in design (world) coordinates.
    static engine::Vec2 rowCentre(const std::vector<engine::Sprite*>& cells, std::size_t index);
    /// The image path of the status mark of a row (its last sprite child).
    static std::string markImage(const engine::Sprite* cell);
    /// Number of screen names sent so far equal to `name`.
    int screensNamed(const std::string& name) const;
    /// Audio calls named `call` ("playMusic", "playEffect", ...).
    int audioCalls(const std::string& call) const;

    /// Steps frames, with short real pauses, until `done()` holds; false after `seconds` of
    /// real time. For answers that come from another thread.
    bool waitFor(const std::function<bool()>& done, double seconds = 10);
};

} // namespace test
