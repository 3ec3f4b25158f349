#include "Play/Play.h"

#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Play/IllustSprite.h"
#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "Play/QuestionLayer.h"
#include "Play/TapButton.h"
#include "Tools/CustomDirector.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

#include <new>

using engine::Size;

namespace {

Play* s_sharedPlay = nullptr;

/// Every way back from the play screen: pop its scene with a 0.5 s fade through black.
void leavePlay() {
    if (CustomDirector* director = CustomDirector::getInstance())
        director->popSceneWithTransition(0.5f);
}

} // namespace

// ---- Creation -------------------------------------------------------------------------------

engine::Scene* Play::createScene(int stage, int section) {
    auto* scene = engine::Scene::create();
    if (auto* layer = Play::create(stage, section)) scene->addChild(layer);
    return scene;
}

Play* Play::create(int stage, int section) {
    return engine::Node::createWith<Play>(stage, section);
}

Play* Play::sharedPlay() {
    return s_sharedPlay;
}

Play::~Play() {
    if (s_sharedPlay == this) s_sharedPlay = nullptr;
}

bool Play::init(int stage, int section) {
    if (!Layer::init()) return false;
    s_sharedPlay = this;
    stageData = StageManager::getInstance()->getStageData(stage);
    currentSection = section;

    background = loadSprite("image/play/bg.jpg");
    placeAtCentre(this, background);
    Size bg = sizeOf(background);

    engine::Sprite* header = createHeader();
    place(background, header, bg.width / 2, bg.height - sizeOf(header).height / 2);

    answerButton = createTapButton("image/play/btn_answer_off.png", "image/play/btn_answer_on.png",
                                   "image/play/btn_answer_off_gray.png", [this] { onAnswer(); });
    place(background, answerButton, bg.width / 2, sizeOf(answerButton).height / 2 + 110);
    setAnswerEnabled(false);

    setIllust(stage, section);
    scheduleUpdate();
    return true;
}

engine::Sprite* Play::createHeader() {
    engine::Sprite* header = loadSprite("image/play/header_bg.png");
    Size h = sizeOf(header);
    float y = h.height - 50;

    auto* back = createTapButton("image/play/btn_back_off.png", "image/play/btn_back_on.png",
                                 [] { leavePlay(); });
    place(header, back, sizeOf(back).width / 2 + 10, y);

    auto* settings = createTapButton("image/play/btn_config_off.png",
                                     "image/play/btn_config_on.png", [this] { openConfig(); });
    float settingsX = h.width - sizeOf(settings).width / 2 - 10;
    place(header, settings, settingsX, y);

    auto* question =
        createTapButton("image/play/btn_confirmation_off.png", "image/play/btn_confirmation_on.png",
                        [this] { openQuestion(0); });
    float questionX = settingsX - sizeOf(settings).width / 2 - 10 - sizeOf(question).width / 2;
    place(header, question, questionX, y);

    auto* hint = createTapButton("image/play/btn_hint_off.png", "image/play/btn_hint_on.png",
                                 [this] { openHintDialog(); });
    place(header, hint, questionX - sizeOf(question).width / 2 - 10 - sizeOf(hint).width / 2, y);
    return header;
}

// ---- Questions ------------------------------------------------------------------------------

void Play::setIllust(int stage, int section) {
    NativeManager::sendScreen(play_text::screenName(play_text::kStageScreen, stage, section));
    if (illustSprite) {
        illustSprite->removeFromParent();
        illustSprite = nullptr;
    }
    stageData = StageManager::getInstance()->getStageData(stage);
    currentSection = section;

    illustSprite = IllustSprite::create(stageData.illust, currentSectionData());
    if (illustSprite) {
        IllustSprite* illust = illustSprite;
        illust->onMarkerShown = [this, illust] {
            setAnswerEnabled(illust->marker && illust->marker->isVisible());
        };
    } else {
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
    placeAtCentre(this, QuestionLayer::create(showTitle, stageData, currentSectionData()));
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

// ---- Flows of the header and the results ----------------------------------------------------

void Play::openConfig() {
    engine::Log::line("openConfig");
}
void Play::openHintDialog() {
    engine::Log::line("openHintDialog");
}
void Play::openHint() {
    engine::Log::line("openHint");
}
void Play::openClear() {
    engine::Log::line("openClear");
}
void Play::openNext() {
    engine::Log::line("openNext");
}
void Play::openMiss() {
    engine::Log::line("openMiss");
}
void Play::openRetry() {
    engine::Log::line("openRetry");
}
