// StageSelect: the screen between the title and play. Two lists side by side, the stage list
// and the question list of one stage, only one on screen at a time: choosing a stage slides
// the stage list out to the left and the question list in from the right, the back button
// slides them back (or, on the stage list, leaves for the title). Choosing a question opens
// the play screen. A header shows the back button, the cleared count ("12/60") and a native
// advertisement. Each change of view reports its screen name and counts towards an
// interstitial on every fifth change.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
} // namespace engine

class NendAd;
class SectionSelectLayer;
class StageSelectLayer;

class StageSelect : public engine::Layer {
public:
    /// The stage-select scene: this screen's layer alone in a new scene.
    static engine::Scene* createScene();
    /// The layer, or null.
    static StageSelect* create();
    bool init() override;
    /// Every image of this screen and its two lists: what the splash decodes ahead.
    static std::vector<std::string> imageNames();
    /// Runs each time the screen starts to show (after the push from the title and after every
    /// pop from play): rebuilds the stage list and the count and shows the stage list view.
    void onEnter() override;
    /// Decodes the title's images ahead, let go of while a stage was played.
    void onEnterTransitionDidFinish() override;
    /// Covered by the play screen, lets go of the title's images (Top::imageNames) and of this
    /// screen's images and texts until the list shows again; its images are decoded ahead
    /// again by onEnter, while the play screen fades out.
    void onExit() override;

    /// Lets go of what the screen keeps for its next showing: the stage list's rows and the
    /// cleared count (the game's director calls it as it ends).
    static void releaseKept();

    /// Shows the question list of stage `stageId`.
    void moveView(int stageId);
    /// Shows the stage list.
    void backView();

    StageSelectLayer* stageLayer = nullptr;     ///< the stage list, a child of the background
    SectionSelectLayer* sectionLayer = nullptr; ///< the question list, a child of the background
    engine::Button* backButton = nullptr;
    engine::Label* countLabel = nullptr; ///< the cleared count on the count plate
    std::function<void()> onBack;        ///< what the back button does in this view
    NendAd* nativeAd = nullptr;          ///< held by the GameManager cache, not by us

protected:
    StageSelect() = default;
    friend class engine::Node;

private:
    /// "%d/%d": cleared questions over all questions of the catalogue.
    static std::string clearedCountText();
    /// One more change of view; every fifth shows an interstitial.
    static void countViewChange();
    void leave();
    void onStageChosen(int stageId);
    void onSectionChosen(int stageId, int sectionId);
};
