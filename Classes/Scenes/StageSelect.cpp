#include "StageSelect.h"

#include "Data/AdRhythm.h"
#include "Data/GameManager.h"
#include "Data/StageManager.h"
#include "Platform/NativeManager.h"
#include "Platform/NendAd.h"
#include "Platform/SoundManager.h"
#include "Play/Play.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/SelectList.h"
#include "Scenes/StageSelectLayer.h"
#include "Scenes/Top.h"
#include "Tools/CustomDirector.h"
#include "Tools/ScreenScene.h"
#include "Tools/Utility.h"

#include "BuildSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/render/Button.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kFade = 0.5f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kListsAboveBottom = 100;
constexpr float kAdScale = 0.32f;
constexpr engine::Color4B kBlack{0, 0, 0, 255};

const char* const kBackground = "image/top/bg.png";
const char* const kCountPlate = "image/stage/number_bg.png";
const char* const kStagesPrompt = "image/stage/prompt_stages.png";
const char* const kQuestionsPrompt = "image/stage/prompt_questions.png";
/// Centre of a list's prompt above the bottom of the background, design units.
constexpr float kPromptAboveBottom = 45;
const char* const kBackOff = "image/stage/btn_back_off.png";
const char* const kBackOn = "image/stage/btn_back_on.png";

} // namespace

engine::Scene* StageSelect::createScene() {
    return createScreenScene<StageSelect>();
}

StageSelect* StageSelect::create() {
    return createWith<StageSelect>();
}

std::vector<std::string> StageSelect::imageNames() {
    std::vector<std::string> names = {kBackground,      kCountPlate, kStagesPrompt,
                                      kQuestionsPrompt, kBackOff,    kBackOn};
    const std::vector<std::string> rows = SelectList::imageNames();
    names.insert(names.end(), rows.begin(), rows.end());
    return names;
}

namespace {

/// The cleared questions of the catalogue as last counted, kept while the game's director runs
/// (as the stage list's rows are): after the first count of a catalogue, entering the screen
/// counts again only the stages whose questions were written since.
struct KeptCount {
    const StageManager::StageData* countedFor = nullptr;
    std::size_t stages = 0;
    std::uint64_t serial = 0;
    std::vector<int> cleared; ///< of each stage, in catalogue order
    int total = 0;
};
KeptCount kept;

int clearedIn(const StageManager::StageData& stage) {
    int count = 0;
    for (const StageManager::SectionData& section : stage.sections)
        if (StageManager::getSectionStatus(stage.stageId, section.sectionId) ==
            StageManager::StageStatus::Clear)
            ++count;
    return count;
}

int clearedQuestions() {
    StageManager* stages = Singleton<StageManager>::getInstance();
    // Kept only under the game's director, whose end lets it go.
    if (!CustomDirector::getInstance())
        return stages->getStageCount(StageManager::StageStatus::Clear);
    const std::vector<StageManager::StageData>& all = stages->stages;
    if (kept.countedFor != all.data() || kept.stages != all.size()) {
        kept = KeptCount{all.data(), all.size(), StageManager::getProgressSerial(), {}, 0};
        kept.cleared.reserve(all.size());
        for (const StageManager::StageData& stage : all) {
            kept.cleared.push_back(clearedIn(stage));
            kept.total += kept.cleared.back();
        }
        return kept.total;
    }
    std::vector<int> written = StageManager::stagesWrittenSince(kept.serial);
    kept.serial = StageManager::getProgressSerial();
    if (written.empty()) return kept.total;
    std::sort(written.begin(), written.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!std::binary_search(written.begin(), written.end(), all[i].stageId)) continue;
        const int now = clearedIn(all[i]);
        kept.total += now - kept.cleared[i];
        kept.cleared[i] = now;
    }
    return kept.total;
}

} // namespace

void StageSelect::releaseKept() {
    StageSelectLayer::releaseKeptRows();
    kept = KeptCount();
}

std::string StageSelect::clearedCountText() {
    StageManager* stages = Singleton<StageManager>::getInstance();
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", clearedQuestions(), stages->getAllStageCount());
    return text;
}

void StageSelect::countViewChange() {
    GameManager* game = Singleton<GameManager>::getInstance();
    game->selectAdCounter += 1;
    if (game->selectAdCounter >= AdRhythm::kViewChangesPerInterstitial) {
        NativeManager::showInterstitial();
        game->selectAdCounter = 0;
    }
}

bool StageSelect::init() {
    if (!Layer::init()) return false;

    const Size size = getContentSize();
    auto* bg = engine::Sprite::create(kBackground);
    if (!bg) return true;
    bg->setPosition(size.width / 2, size.height / 2);
    addChild(bg);
    const Size b = bg->getContentSize();

    if (auto* plate = engine::Sprite::create(kCountPlate)) {
        const Size p = plate->getContentSize();
        plate->setPosition(b.width / 2, b.height - p.height / 2 - 10);
        bg->addChild(plate);
        countLabel = Utility::createCustomLabel(clearedCountText(), 45, p.width - 40, kBlack);
        if (countLabel) {
            countLabel->setAlignment(engine::TextHAlign::Center, engine::TextVAlign::Top);
            countLabel->setTextColor(engine::Color3B::BLACK);
            countLabel->setPosition(p.width / 2, countLabel->getContentSize().height / 2 + 15);
            plate->addChild(countLabel);
        }
    }

    backButton = engine::Button::create(kBackOff, kBackOn);
    if (backButton) {
        backButton->setOnClick([this](engine::Button*) {
            Singleton<SoundManager>::getInstance()->playSe(SoundManager::SeType::Tap);
            // onBack may replace itself while it runs: run a copy.
            const std::function<void()> action = onBack;
            if (action) action();
        });
        const Size k = backButton->getContentSize();
        backButton->setPosition(k.width / 2 + 15, b.height - k.height / 2 - 15);
        bg->addChild(backButton);
    }

    onBack = [this] { leave(); };

    stageLayer = StageSelectLayer::create();
    float listY = 0;
    if (stageLayer) {
        listY = stageLayer->getContentSize().height / 2 + kListsAboveBottom;
        stageLayer->setPosition(b.width / 2, listY);
        stageLayer->onSelect = [this](int stageId) { onStageChosen(stageId); };
        bg->addChild(stageLayer);
    }

    sectionLayer = SectionSelectLayer::create();
    if (sectionLayer) {
        sectionLayer->setPosition(b.width * 1.5f, listY);
        sectionLayer->onSelect = [this](int stageId, int sectionId) {
            onSectionChosen(stageId, sectionId);
        };
        bg->addChild(sectionLayer);
    }

    // Each list says what to choose from it, centred under it, and the prompt slides with its
    // list; the question list starts one background width to the right.
    const struct {
        engine::Node* list;
        const char* image;
        float x;
    } prompts[] = {{stageLayer, kStagesPrompt, b.width / 2},
                   {sectionLayer, kQuestionsPrompt, b.width * 1.5f}};
    for (const auto& [list, image, x] : prompts) {
        if (!list) continue;
        if (auto* prompt = engine::Sprite::create(image)) {
            const Vec2 at = bg->convertToWorldSpace(Vec2(x, kPromptAboveBottom));
            prompt->setPosition(list->convertToNodeSpace(at));
            list->addChild(prompt);
        }
    }

    nativeAd = Singleton<GameManager>::getInstance()->getNendAd(settings::kNativeAdApiKey,
                                                                settings::kNativeAdSpotId, 0);
    if (nativeAd) {
        // The node outlives every screen; a screen that is still being let go may hold it.
        if (nativeAd->getParent()) nativeAd->removeFromParent(false);
        nativeAd->setScale(kAdScale);
        const Size s = nativeAd->getContentSize() * kAdScale;
        nativeAd->setPosition(b.width - s.width / 2 - 10, b.height - s.height / 2 - 10);
        bg->addChild(nativeAd);
    }
    return true;
}

void StageSelect::onEnter() {
    Layer::onEnter();
    // Back from a stage, the list's images, let go of while it was played, are decoded ahead
    // while the play screen fades out, the first half of the transition; its texts are
    // rendered again when first drawn (nothing is queued for images that are loaded).
    engine::TextureCache::getInstance().preload(imageNames());
    if (stageLayer) stageLayer->resetScroll();
    if (countLabel) {
        countLabel->setString(clearedCountText());
        countLabel->setTextColor(engine::Color3B::BLACK);
    }
    backView();
}

void StageSelect::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The title can come next once the list shows (the back button): its images, let go of
    // while a stage was played, are decoded ahead, after the list's own.
    engine::TextureCache::getInstance().preload(Top::imageNames());
}

namespace {

/// Lets go of the pixels of every text under `node` (`skip` and what is under it aside): drawn
/// again, a text is rendered again.
void unloadTexts(engine::Node* node, const engine::Node* skip) {
    if (!node || node == skip) return;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        if (engine::Texture* texture = label->getTexture()) texture->unload();
    for (engine::Node* child : node->getChildren())
        unloadTexts(child, skip);
}

} // namespace

void StageSelect::onExit() {
    Layer::onExit();
    // Covered by the play screen (the list stays on the scene stack), neither the list nor the
    // title can show until the play screen is left: the images and texts of both go until
    // then. The native advertisement is the kit's, shown on other screens too: it keeps its.
    const std::vector<engine::Scene*>& stack = engine::Director::getInstance()->getSceneStack();
    const bool covered = std::find(stack.begin(), stack.end(), getParent()) != stack.end() &&
                         stack.back() != getParent();
    if (!covered) return;
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.unload(Top::imageNames());
    textures.unload(imageNames());
    unloadTexts(this, nativeAd);
}

void StageSelect::moveView(int stageId) {
    NativeManager::sendScreen("質問選択");
    // The play screen of this stage is decoded while the player picks a question.
    const StageManager::StageData* stage =
        Singleton<StageManager>::getInstance()->findStage(stageId);
    std::vector<std::string> playImages;
    if (stage && !stage->illust.empty()) playImages = Play::imageNames(stage->illust);
    engine::TextureCache::getInstance().preload(playImages);
    countViewChange();
    if (stageLayer && sectionLayer) {
        const float width = stageLayer->getParent()->getContentSize().width;
        const float y = stageLayer->getPosition().y;
        stageLayer->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(-width / 2, y)));
        sectionLayer->resetScroll(stageId);
        sectionLayer->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(width / 2, y)));
    }
    onBack = [this, playImages] {
        // That play screen is not coming; with many stages browsed, their pixels would pile up.
        engine::TextureCache::getInstance().dropPreloads(playImages);
        backView();
    };
}

void StageSelect::backView() {
    NativeManager::sendScreen("ステージ選択");
    countViewChange();
    if (stageLayer && sectionLayer) {
        const float width = stageLayer->getParent()->getContentSize().width;
        const float y = stageLayer->getPosition().y;
        stageLayer->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(width / 2, y)));
        sectionLayer->runAction(engine::MoveTo::create(kSlideSeconds, Vec2(width * 1.5f, y)));
    }
    onBack = [this] { leave(); };
}

void StageSelect::leave() {
    if (CustomDirector* director = CustomDirector::getInstance())
        director->popSceneWithTransition(kFade);
    else
        engine::Director::getInstance()->popScene(); // only when the game's director is absent
}

void StageSelect::onStageChosen(int stageId) {
    Singleton<SoundManager>::getInstance()->playSe(SoundManager::SeType::Tap);
    moveView(stageId);
}

void StageSelect::onSectionChosen(int stageId, int sectionId) {
    Singleton<SoundManager>::getInstance()->playSe(SoundManager::SeType::Tap);
    // The title (under this screen, not drawn) cannot come before the list shows again: its
    // pixels, decoded ahead or loaded, go before the play screen takes its own.
    engine::TextureCache::getInstance().unload(Top::imageNames());
    if (auto* fade = engine::FadeTransition::create(kFade, Play::createScene(stageId, sectionId),
                                                    engine::Color3B::BLACK))
        engine::Director::getInstance()->pushScene(fade);
}
