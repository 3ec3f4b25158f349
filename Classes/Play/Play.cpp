#include "Play/Play.h"

#include "BuildSettings.h"
#include "Data/AdRhythm.h"
#include "Data/GameManager.h"
#include "Platform/NativeManager.h"
#include "Play/ClearLayer.h"
#include "Play/ConfigLayer.h"
#include "Play/ConfirmAnswer.h"
#include "Play/HintDialogLayer.h"
#include "Play/HintLayer.h"
#include "Play/IllustSprite.h"
#include "Play/MissLayer.h"
#include "Play/NextLayer.h"
#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "Play/QuestionLayer.h"
#include "Play/RetryLayer.h"
#include "Play/TapButton.h"
#include "Play/TrapAd.h"
#include "Tools/CustomDirector.h"
#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>

using engine::Size;

namespace {

Play* s_sharedPlay = nullptr;

const char* const kBackground = "image/play/bg.jpg";
const char* const kHeader = "image/play/header_bg.png";
const char* const kAnswerOff = "image/play/btn_answer_off.png";
const char* const kAnswerOn = "image/play/btn_answer_on.png";
const char* const kAnswerGrey = "image/play/btn_answer_off_gray.png";
const char* const kBackOff = "image/play/btn_back_off.png";
const char* const kBackOn = "image/play/btn_back_on.png";
const char* const kConfigOff = "image/play/btn_config_off.png";
const char* const kConfigOn = "image/play/btn_config_on.png";
const char* const kQuestionOff = "image/play/btn_confirmation_off.png";
const char* const kQuestionOn = "image/play/btn_confirmation_on.png";
const char* const kHintOff = "image/play/btn_hint_off.png";
const char* const kHintOn = "image/play/btn_hint_on.png";

/// Tag of the delayed step that brings the rectangle-ad overlay.
constexpr int kTrapAdStepTag = 0x7a0;
/// Seconds after the clear overlay opens until the explanation popup is made ahead.
constexpr float kPrepareNextDelay = 0.1f;

/// A stage's own images, its illustration and its answers' close-ups, show nowhere else: once
/// the play screen leaves the stage the texture cache lets them go, so that memory does not
/// grow with every stage played. Sprites still showing them keep theirs until they go.
void forgetStageImages(const StageManager::StageData& stage) {
    std::vector<std::string> names;
    if (!stage.illust.empty()) names.push_back(IllustSprite::imagePath(stage.illust));
    for (const StageManager::SectionData& section : stage.sections)
        if (!section.answerImage.empty())
            names.push_back(NextLayer::answerImagePath(section.answerImage));
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.dropPreloads(names); // a close-up decoded for a question left unanswered
    for (const std::string& name : names)
        cache.remove(name);
}

} // namespace

// ---- Creation -------------------------------------------------------------------------------

engine::Scene* Play::createScene(int stage, int section) {
    auto* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = Play::create(stage, section)) scene->addChild(layer);
    return scene;
}

Play* Play::create(int stage, int section) {
    return engine::Node::createWith<Play>(stage, section);
}

std::vector<std::string> Play::imageNames(const std::string& illust) {
    std::vector<std::string> names = {kBackground, kHeader,  kAnswerOff, kAnswerOn, kAnswerGrey,
                                      kBackOff,    kBackOn,  kConfigOff, kConfigOn, kQuestionOff,
                                      kQuestionOn, kHintOff, kHintOn};
    for (const auto& more : {IllustSprite::imageNames(illust), QuestionLayer::imageNames()})
        names.insert(names.end(), more.begin(), more.end());
    return names;
}

std::vector<std::string> Play::popupImageNames() {
    // Images the card shows too (backdrops, close buttons) are the card's: loaded with it.
    const std::vector<std::string> screen = imageNames("");
    std::vector<std::string> names;
    for (const auto& more :
         {ClearLayer::imageNames(), NextLayer::imageNames(), MissLayer::imageNames(),
          RetryLayer::imageNames(), HintDialogLayer::imageNames(), HintLayer::imageNames(),
          ConfigLayer::imageNames()})
        for (const std::string& name : more)
            if (std::find(screen.begin(), screen.end(), name) == screen.end())
                names.push_back(name);
    return names;
}

void Play::declareDrawnScales() {
    ClearLayer::declareDrawnScales();
    MissLayer::declareDrawnScales();
    RetryLayer::declareDrawnScales();
}

Play* Play::sharedPlay() {
    return s_sharedPlay;
}

Play::~Play() {
    if (s_sharedPlay == this) s_sharedPlay = nullptr;
    // Nothing of this screen shows on the list: its images and its popups' go, decoded ahead
    // or loaded (the list decodes those of the next stage ahead), unless another play screen
    // shows them already.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    forgetStageImages(stageData);
    if (s_sharedPlay) return;
    textures.unload(imageNames(""));
    textures.unload(popupImageNames());
    textures.unload(RetryLayer::titleImageNames());
}

bool Play::init(int stage, int section) {
    if (!Layer::init()) return false;
    s_sharedPlay = this;
    stageData = StageManager::getInstance()->getStageData(stage);
    currentSection = section;

    background = loadSprite(kBackground);
    placeAtCentre(this, background);
    Size bg = sizeOf(background);

    engine::Sprite* header = createHeader();
    place(background, header, bg.width / 2, bg.height - sizeOf(header).height / 2);

    answerButton = createTapButton(kAnswerOff, kAnswerOn, kAnswerGrey, [this] { onAnswer(); });
    place(background, answerButton, bg.width / 2, sizeOf(answerButton).height / 2 + 110);
    setAnswerEnabled(false);

    setIllust(stage, section);
    scheduleUpdate();
    return true;
}

engine::Sprite* Play::createHeader() {
    engine::Sprite* header = loadSprite(kHeader);
    Size h = sizeOf(header);
    float y = h.height - 50;

    auto* back = createTapButton(kBackOff, kBackOn, [this] { leave(); });
    place(header, back, sizeOf(back).width / 2 + 10, y);

    auto* settings = createTapButton(kConfigOff, kConfigOn, [this] { openConfig(); });
    float settingsX = h.width - sizeOf(settings).width / 2 - 10;
    place(header, settings, settingsX, y);

    auto* question = createTapButton(kQuestionOff, kQuestionOn, [this] { openQuestion(0); });
    float questionX = settingsX - sizeOf(settings).width / 2 - 10 - sizeOf(question).width / 2;
    place(header, question, questionX, y);

    auto* hint = createTapButton(kHintOff, kHintOn, [this] { openHintDialog(); });
    place(header, hint, questionX - sizeOf(question).width / 2 - 10 - sizeOf(hint).width / 2, y);
    return header;
}

// ---- Questions ------------------------------------------------------------------------------

void Play::setIllust(int stage, int section) {
    NativeManager::sendScreen(play_text::screenName(play_text::kStageScreen, stage, section));
    nextAhead_.reset(); // it shows the question left
    if (stage != stageData.stageId) forgetStageImages(stageData);
    if (illustSprite) {
        illustSprite->removeFromParent();
        illustSprite = nullptr;
    }
    stageData = StageManager::getInstance()->getStageData(stage);
    currentSection = section;
    // The question's close-up is decoded while the player looks for the answer; the one of
    // the question before goes (only an explanation shows it, and that one is closed).
    const std::string answerImage = currentSectionData().answerImage;
    const std::string closeUp = answerImage.empty() ? "" : NextLayer::answerImagePath(answerImage);
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    if (closeUp != shownCloseUp && !shownCloseUp.empty()) {
        textures.dropPreloads({shownCloseUp});
        textures.remove(shownCloseUp);
    }
    shownCloseUp = closeUp;
    if (!closeUp.empty()) textures.preload({closeUp});

    // A stage named without an illustration shows none (the catalogue said so once).
    if (!stageData.illust.empty())
        illustSprite = IllustSprite::create(stageData.illust, currentSectionData());
    if (illustSprite) {
        IllustSprite* illust = illustSprite;
        illust->onMarkerShown = [this, illust] {
            setAnswerEnabled(illust->marker && illust->marker->isVisible());
        };
    } else if (!stageData.illust.empty()) {
        // Without an illustration no marker can be placed, so the answer button stays grey.
        engine::Log::print("illustration image/illust/%s of stage %d could not be loaded",
                           stageData.illust.c_str(), stage);
    }
    setAnswerEnabled(false);

    Size bg = sizeOf(background);
    float answerTop =
        answerButton ? answerButton->getPosition().y + sizeOf(answerButton).height / 2 : 110;
    place(background, illustSprite, bg.width / 2, answerTop + 10 + sizeOf(illustSprite).height / 2);
    openQuestion(1);
}

std::map<std::string, int> Play::nextStage() {
    int target = currentSection + 1;
    for (const auto& section : stageData.sections) {
        if (section.sectionId == target) return {{"stage", stageData.stageId}, {"section", target}};
    }
    return {{"stage", stageData.stageId + 1}, {"section", 1}};
}

void Play::openQuestion(int showTitle) {
    // While the card shows, only the screen under it can come next: the popups' pixels not
    // taken yet are let go, and decoded again once the card closes, while the player looks
    // for the answer (loaded popups stay loaded).
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.dropPreloads(popupImageNames());
    QuestionLayer* card = QuestionLayer::create(showTitle, stageData, currentSectionData());
    if (card)
        card->onClose = [] {
            // The popups closed since the last card go, and those that can open next are
            // decoded again.
            engine::TextureCache& cache = engine::TextureCache::getInstance();
            cache.unloadUnused(popupImageNames());
            cache.preload(popupImageNames());
        };
    placeAtCentre(this, card);
}

StageManager::SectionData Play::currentSectionData() const {
    return stageData.getSectionData(currentSection);
}

void Play::setAnswerEnabled(bool enabled) {
    if (!answerButton) return;
    answerButton->setTouchEnabled(enabled);
    answerButton->setBright(enabled);
}

void Play::onAnswer() {
    // A missing illustration has no marker to judge: that counts as a wrong answer.
    if (illustSprite && illustSprite->answerCheck()) {
        engine::Log::line("正解だよ");
        openClear();
    } else {
        openMiss();
    }
}

// ---- Per-frame step -------------------------------------------------------------------------

void Play::update(float) {
    if (!_global_bool_review || !_global_bool_video) return;
    if (++_global_count >= 120) {
        openHint();
        _global_bool_video = false;
        _global_count = 0;
    }
}

// ---- Settings -------------------------------------------------------------------------------

void Play::openConfig() {
    auto* popup = ConfigLayer::create();
    if (!popup) return;
    popup->onShare = [this] { shareWithIllust(play_text::configShare()); };
    popup->onClose = [] { NativeManager::hideRectangle(NativeManager::RectanglePlace::Config); };
    placeAtCentre(this, popup);
    NativeManager::showRectangle(NativeManager::RectanglePlace::Config, 20.0f);
}

void Play::shareWithIllust(const std::string& message) {
    std::string path =
        engine::Files::getInstance().fullPathForFilename(IllustSprite::imagePath(stageData.illust));
    NativeManager::shareTwitter(message, path, nullptr);
}

// ---- Hints ----------------------------------------------------------------------------------

void Play::openHintDialog() {
    // A hint once seen is free for good: no offer, no advertisement.
    if (GameManager::isCheckHint(stageData.stageId, currentSection)) {
        openHint();
        return;
    }
    auto* popup = HintDialogLayer::create();
    if (!popup) return;
    popup->onSee = [this] { seeHint(); };
    popup->onClose = [] { NativeManager::hideRectangle(NativeManager::RectanglePlace::Hint); };
    placeAtCentre(this, popup);
    NativeManager::showRectangle(NativeManager::RectanglePlace::Hint, 20.0f);
}

void Play::seeHint() {
    NativeManager::hideRectangle(NativeManager::RectanglePlace::Hint);
    int stage = stageData.stageId;
    // The first three hints of an installation that are not free already are bonus hints.
    if (GameManager::getHintCheckCount() <= 2) {
        NativeManager::sendScreen(
            play_text::screenName(play_text::kBonusHintScreen, stage, currentSection));
        GameManager::incrementHintCheckCount();
        openHint();
        return;
    }
    Watch<Play> self(this);
    awaitConfirmAnswer(
        [self] {
            if (Play* play = self.get()) play->acceptHintOffer();
        },
        nullptr);
    NativeManager::confirmMessage(_global_bool_review ? play_text::kVideoHintQuestion
                                                      : play_text::kReviewHintQuestion,
                                  play_text::kYes, play_text::kNo);
}

void Play::acceptHintOffer() {
    NativeManager::sendScreen(
        play_text::screenName(play_text::kReviewHintScreen, stageData.stageId, currentSection));
    if (!_global_bool_review) {
        NativeManager::openURL(settings::kStoreUrl);
        openHint();
        _global_bool_review = true;
    } else {
        // Nothing waits for the video's outcome: the per-frame step opens the hint 120 frames
        // from now whatever the video does.
        NativeManager::showAdstir();
        _global_bool_video = true;
        _global_count = 0;
    }
}

void Play::openHint() {
    GameManager::checkHint(stageData.stageId, currentSection);
    placeAtCentre(this, HintLayer::create(currentSectionData()));
}

// ---- Results --------------------------------------------------------------------------------

void Play::openClear() {
    int stage = stageData.stageId;
    StageManager::setSectionStatus(stage, currentSection, StageManager::StageStatus::Clear);
    openFollowingQuestion();
    NativeManager::sendScreen(
        play_text::screenName(play_text::kClearScreen, stage, currentSection));
    // Only the explanation can follow the clear overlay, and a new question's card the
    // explanation: the other popups' pixels go until that card closes. They go before the
    // overlay takes its own, so that the two are never held at once.
    dropPopupsBut({ClearLayer::imageNames(), NextLayer::imageNames()});
    showResult(ClearLayer::create(), [this] { openNext(); });
    // A few frames on, when the overlay's own first frames are drawn.
    scheduleOnce(
        [this, opened = nextOpenings_] {
            if (nextOpenings_ == opened) prepareNext(); // not when the overlay was closed already
        },
        kPrepareNextDelay);
}

void Play::dropPopupsBut(std::initializer_list<std::vector<std::string>> kept) {
    std::vector<std::string> others = popupImageNames();
    std::erase_if(others, [&kept](const std::string& name) {
        return std::any_of(kept.begin(), kept.end(), [&name](const std::vector<std::string>& k) {
            return std::find(k.begin(), k.end(), name) != k.end();
        });
    });
    engine::TextureCache::getInstance().dropPreloads(others);
}

void Play::prepareNext() {
    if (nextAhead_) return;
    nextAhead_ = NextLayer::create(currentSectionData());
    nextAheadStage_ = stageData.stageId;
    nextAheadSection_ = currentSection;
}

void Play::openMiss() {
    NativeManager::sendScreen(
        play_text::screenName(play_text::kMissScreen, stageData.stageId, currentSection));
    // The retry popup follows this overlay; its title, drawn now, is decoded while the
    // overlay shows.
    retryTitle = RetryLayer::pickTitle();
    engine::TextureCache::getInstance().preload({RetryLayer::titleImageName(retryTitle)});
    // Only the retry popup can follow, then the card or the explanation (the answer seen):
    // the other popups' pixels go until the card closes, before the overlay takes its own.
    dropPopupsBut({MissLayer::imageNames(), RetryLayer::imageNames(), NextLayer::imageNames()});
    showResult(MissLayer::create(), [this] { openRetry(); });
}

template <class Overlay> void Play::showResult(Overlay* overlay, std::function<void()> onClose) {
    if (overlay) {
        overlay->onClose = std::move(onClose);
        placeAtCentre(this, overlay);
    }
    NativeManager::showRectangle(NativeManager::RectanglePlace::Result, 20.0f);
    countResultForTrapAd();
}

void Play::openFollowingQuestion() {
    // The follower is written even when no such question exists; a cleared one stays cleared.
    std::map<std::string, int> next = nextStage();
    if (StageManager::getSectionStatus(next["stage"], next["section"]) !=
        StageManager::StageStatus::Clear)
        StageManager::setSectionStatus(next["stage"], next["section"],
                                       StageManager::StageStatus::Open);
}

void Play::countResultForTrapAd() {
    GameManager* game = GameManager::getInstance();
    if (++game->trapAdCounter < AdRhythm::kResultsPerTrapAd) return;
    // An action of this screen: if the screen is left first it never runs, and the counter
    // keeps its value for the next result of the run. Leaving stops it at once (see leave),
    // not only once the fade has ended.
    auto* step =
        engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                      if (auto* ad = TrapAd::create()) {
                                          ad->setOnClose([] {});
                                          placeAtCentre(this, ad);
                                      }
                                      GameManager::getInstance()->trapAdCounter = 0;
                                  })});
    if (!step) return;
    step->setTag(kTrapAdStepTag);
    runAction(step);
}

void Play::leave() {
    // The fade keeps this screen running for 0.5 s: a delayed overlay would come up during it
    // and leave its advertisement over the list.
    stopActionByTag(kTrapAdStepTag);
    // No popup or card opens while the screen fades out: the pixels of those not shown now,
    // decoded ahead or loaded, go before the list decodes its own.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.unloadUnused(popupImageNames());
    textures.unloadUnused(RetryLayer::titleImageNames());
    textures.unloadUnused(QuestionLayer::imageNames());
    if (CustomDirector* director = CustomDirector::getInstance())
        director->popSceneWithTransition(0.5f);
}

void Play::countPopupForInterstitial() {
    GameManager* game = GameManager::getInstance();
    if (++game->playAdCounter >= AdRhythm::kPopupsPerInterstitial) {
        NativeManager::showInterstitial();
        game->playAdCounter = 0;
    }
}

// ---- Explanation ----------------------------------------------------------------------------

void Play::openNext() {
    ++nextOpenings_;
    countPopupForInterstitial();
    engine::RefPtr<NextLayer> ahead = std::move(nextAhead_);
    const bool prepared =
        ahead && nextAheadStage_ == stageData.stageId && nextAheadSection_ == currentSection;
    NextLayer* popup = prepared ? ahead.get() : NextLayer::create(currentSectionData());
    if (!popup) return;
    popup->onShare = [this] {
        shareWithIllust(
            play_text::clearShare(stageData.stageName, currentSectionData().sectionName));
    };
    popup->onNext = [this] { goToNextQuestion(); };
    popup->onList = [this] { leave(); };
    placeAtCentre(this, popup);
}

void Play::goToNextQuestion() {
    if (StageManager::getInstance()->isLastSection(stageData.stageId, currentSection)) {
        leave();
        return;
    }
    if (currentSection == 4) stageTitleShown = false;
    std::map<std::string, int> next = nextStage();
    setIllust(next["stage"], next["section"]);
}

// ---- Retry ----------------------------------------------------------------------------------

void Play::openRetry() {
    NativeManager::showRectangle(NativeManager::RectanglePlace::Retry, 20.0f);
    countPopupForInterstitial();
    auto* popup = RetryLayer::create(retryTitle);
    if (!popup) return;
    popup->onAgain = [this] {
        NativeManager::hideRectangle(NativeManager::RectanglePlace::Retry);
        setIllust(stageData.stageId, currentSection);
    };
    popup->onAnswer = [this, popup] { askToSeeAnswer(popup); };
    popup->onList = [this] {
        NativeManager::hideRectangle(NativeManager::RectanglePlace::Retry);
        leave();
    };
    placeAtCentre(this, popup);
}

void Play::askToSeeAnswer(RetryLayer* popup) {
    Watch<Play> self(this);
    Watch<RetryLayer> retry(popup);
    awaitConfirmAnswer(
        [self, retry] {
            if (Play* play = self.get()) play->shareForAnswer(retry);
        },
        nullptr);
    NativeManager::confirmMessage(play_text::kSeeAnswerQuestion, play_text::kYes, play_text::kNo);
}

void Play::shareForAnswer(Watch<RetryLayer> retry) {
    // The bridge runs the completion on a later frame as soon as the request is handed over,
    // whatever the player does with the post; by then the screen or the popup may be gone.
    Watch<Play> self(this);
    NativeManager::shareTwitter(
        play_text::helpShare(stageData.stageName, currentSectionData().sectionName), "",
        [self, retry] {
            if (Play* play = self.get()) play->revealAnswer(retry.get());
        });
}

void Play::revealAnswer(RetryLayer* popup) {
    int stage = stageData.stageId;
    // Seeing the answer counts as clearing the question.
    StageManager::setSectionStatus(stage, currentSection, StageManager::StageStatus::Clear);
    openFollowingQuestion();
    if (popup) popup->removeFromParent();
    NativeManager::sendScreen(
        play_text::screenName(play_text::kSeeAnswerScreen, stage, currentSection));
    NativeManager::hideRectangle(NativeManager::RectanglePlace::Retry);
    openNext();
}
