// Play: the play screen. One scene shows one question (section) of one stage at a time: the
// background, the header bar with the back, settings, question and hint buttons, the answer
// button and the stage's illustration. Popups (question card, hints, results, settings, the
// rectangle-ad overlay) are added to the play layer on top of everything and take every touch
// while they are open. The same screen moves from question to question and from stage to
// stage; only the illustration and the question data are replaced.
#pragma once

#include "Data/StageManager.h"
#include "Play/LifeToken.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
class Scene;
class Sprite;
} // namespace engine

class IllustSprite;
class NextLayer;
class RetryLayer;

class Play : public engine::Layer {
public:
    /// A new scene holding the play layer for (stage, section).
    static engine::Scene* createScene(int stage, int section);
    /// The play layer for (stage, section), or null when the engine's layer set-up fails.
    static Play* create(int stage, int section);
    /// The live play screen, or null when there is none.
    static Play* sharedPlay();
    /// Every image the play screen and its question card show for a stage whose illustration
    /// is `illust`: what the stage's question list decodes ahead.
    static std::vector<std::string> imageNames(const std::string& illust);
    /// Every image of the popups a question can open (overlays, explanation, retry, hint,
    /// settings) but the retry titles and the close-ups: decoded ahead each time a question
    /// card closes. The retry title is decoded when the miss overlay opens, a question's
    /// close-up when the question opens.
    static std::vector<std::string> popupImageNames();
    /// Declares the images the play screen's popups always draw scaled down (see the popups'
    /// declareDrawnScales). Once, at launch, before anything is decoded ahead.
    static void declareDrawnScales();

    ~Play() override;
    /// The per-frame step: opens the hint 120 frames after a video advertisement was started
    /// for it. The frame time is ignored: frames are counted.
    void update(float dt) override;
    using engine::Layer::init;
    virtual bool init(int stage, int section);

    /// The header bar with its four buttons; the caller positions and adds it.
    engine::Sprite* createHeader();
    /// Moves the screen to a question: a fresh illustration without a marker, the answer
    /// button grey, and the question card opened.
    void setIllust(int stage, int section);
    /// The question after the current one: {"stage", "section"}. Question n + 1 of the same
    /// stage when the stage has it, else question 1 of the next stage id (not checked against
    /// the catalogue).
    std::map<std::string, int> nextStage();
    /// Opens the question card; `showTitle` is 1 when a question starts, 0 when asked for.
    void openQuestion(int showTitle);

    void openConfig();
    void openHintDialog();
    void openHint();
    void openClear();
    void openNext();
    void openMiss();
    void openRetry();

    /// The stage-title plate of the question card has been offered on this screen.
    bool stageTitleShown = false;
    engine::Button* answerButton = nullptr;
    /// The current illustration; null before the first one and when its image is missing.
    IllustSprite* illustSprite = nullptr;
    /// Copy of the current stage; its stageId is the current stage.
    StageManager::StageData stageData;
    /// The background; header, answer button and illustration are its children.
    engine::Sprite* background = nullptr;
    /// sectionId of the current question within stageData.
    int currentSection = 0;
    /// Close-up of the current question (decoded ahead for its explanation), or empty.
    std::string shownCloseUp;
    /// Title of the next retry popup (RetryLayer::pickTitle), drawn when the miss overlay opens.
    int retryTitle = 0;

    /// The player has accepted the store review for a hint once in this run (never stored).
    static inline bool _global_bool_review = false;
    /// A video advertisement was started for a hint, which opens after 120 counted frames.
    static inline bool _global_bool_video = false;
    /// Frames counted while both flags above are true.
    static inline int _global_count = 0;
    /// Sets the three run-wide values above back to their start.
    static void resetRun() {
        _global_bool_review = _global_bool_video = false;
        _global_count = 0;
    }

    const LifeToken& lifeToken() const { return life_; }

protected:
    friend class engine::Node;
    Play() = default;

private:
    void onAnswer();
    void setAnswerEnabled(bool enabled);
    StageManager::SectionData currentSectionData() const;
    /// Shares `message` with the current stage's illustration attached.
    void shareWithIllust(const std::string& message);
    /// The see-hint button of the offer: a bonus hint, or the review or video offer.
    void seeHint();
    void acceptHintOffer();
    /// Opens the question after the current one unless it is cleared already.
    void openFollowingQuestion();
    /// Shows a result overlay (clear or miss) closing with `onClose`, with the result's ad.
    template <class Overlay> void showResult(Overlay* overlay, std::function<void()> onClose);
    /// One more result; every fifth brings the rectangle-ad overlay 0.5 s later.
    void countResultForTrapAd();
    /// One more explanation or retry popup; every sixth brings an interstitial first.
    void countPopupForInterstitial();
    void goToNextQuestion();
    /// Every way back from the play screen: the delayed overlay step is dropped, and the scene
    /// pops with a 0.5 s fade through black.
    void leave();
    void askToSeeAnswer(RetryLayer* popup);
    void shareForAnswer(Watch<RetryLayer> retry);
    void revealAnswer(RetryLayer* popup);

    /// Makes the explanation popup of the question just cleared while its clear overlay shows,
    /// so that closing the overlay only places it (its fonts opened, its text laid out, its
    /// images found); dropped when the question changes.
    void prepareNext();
    /// Forgets the decoded pixels of every popup image none of `kept` shows: popups that
    /// cannot open next.
    static void dropPopupsBut(std::initializer_list<std::vector<std::string>> kept);
    engine::RefPtr<NextLayer> nextAhead_;
    int nextAheadStage_ = 0, nextAheadSection_ = 0;
    int nextOpenings_ = 0; ///< explanation popups opened on this screen

    LifeToken life_;
};
