// The stage-select screen: header layout, the two views and their slides, the screen names and
// the interstitial rhythm, the cleared count, and what coming back from play shows.
#include "menus/MenuFixture.h"

#include "Data/GameManager.h"
#include "Platform/NendAd.h"
#include "Play/Play.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "Scenes/Top.h"
#include "Tools/CustomDirector.h"

#include "Play/QuestionLayer.h"

#include "engine/core/Director.h"
#include "engine/platform/Files.h"
#include "engine/render/Button.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <functional>

namespace test {
namespace {

using engine::Vec2;
using Status = StageManager::StageStatus;

class StageSelectTest : public MenuFixture {
protected:
    /// Ten stages of six questions: 60 in all.
    void SetUp() override {
        MenuFixture::SetUp();
        storeCatalogue(catalogue(std::vector<int>(10, 6)));
    }
    void chooseStage(std::size_t row) {
        tap(rowCentre(stageSelect()->stageLayer->cells, row));
        stepSeconds(0.6f);
    }
    void back() {
        ASSERT_TRUE(press("image/stage/btn_back_off.png"));
        stepSeconds(0.6f);
    }
    int interstitials() const { return int(host->callsOf("showInterstitial").size()); }
    /// The shipped catalogue stored, the game launched to the stage list, its images decoded.
    void launchWithTheShippedCatalogue() {
        const auto shipped = engine::Files::getInstance().getContents("data/Stage.json");
        ASSERT_TRUE(shipped);
        storeCatalogue(*shipped);
        launchToStageSelect();
        engine::TextureCache::getInstance().finishPreloading();
    }
    /// The first stage's first question chosen, and the play screen shown.
    void playFirstQuestion() {
        chooseStage(0);
        tap(rowCentre(stageSelect()->sectionLayer->cells, 0));
        settle();
        stepSeconds(1);
        ASSERT_NE(Play::sharedPlay(), nullptr);
    }
};

/// How many of these textures have let go of their pixels.
std::size_t unloadedCount(const std::vector<engine::Texture*>& textures) {
    return std::size_t(std::count_if(textures.begin(), textures.end(),
                                     [](engine::Texture* t) { return t->isUnloaded(); }));
}

TEST_F(StageSelectTest, HeaderAndListsArePlacedFromTheImageSizes) {
    launchToStageSelect();
    StageSelect* select = stageSelect();
    engine::Node* bg = findImage("image/top/bg.png");
    engine::Node* plate = findImage("image/stage/number_bg.png");
    ASSERT_TRUE(bg && plate && select->countLabel && select->backButton && select->nativeAd);
    const engine::Size b = bg->getContentSize(), p = plate->getContentSize(),
                       k = select->backButton->getContentSize(),
                       l = select->countLabel->getContentSize();
    struct Case {
        const char* name;
        engine::Node* node;
        engine::Node* parent;
        Vec2 at;
    };
    const engine::Size s = select->nativeAd->getContentSize() * 0.32f;
    const Case cases[] = {
        {"background", bg, select, Vec2(320, 568)},
        {"count plate", plate, bg, Vec2(b.width / 2, b.height - p.height / 2 - 10)},
        {"count", select->countLabel, plate, Vec2(p.width / 2, l.height / 2 + 15)},
        {"back", select->backButton, bg, Vec2(k.width / 2 + 15, b.height - k.height / 2 - 15)},
        {"stage list", select->stageLayer, bg, Vec2(b.width / 2, 535)},
        {"question list", select->sectionLayer, bg, Vec2(b.width * 1.5f, 535)},
        {"native ad", select->nativeAd, bg,
         Vec2(b.width - s.width / 2 - 10, b.height - s.height / 2 - 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node->getParent(), c.parent);
        EXPECT_FLOAT_EQ(c.node->getPosition().x, c.at.x);
        EXPECT_FLOAT_EQ(c.node->getPosition().y, c.at.y);
    }
    EXPECT_FLOAT_EQ(select->nativeAd->getScale(), 0.32f);
    EXPECT_EQ(s, engine::Size(192, 128));
    EXPECT_FLOAT_EQ(l.width, p.width - 40);
    EXPECT_EQ(select->countLabel->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(select->countLabel->getHorizontalAlignment(), engine::TextHAlign::Center);
    EXPECT_EQ(select->countLabel->getVerticalAlignment(), engine::TextVAlign::Top);
    EXPECT_EQ(select->stageLayer->getContentSize(), engine::Size(640, 870));
    shot("stage_list");
}

TEST_F(StageSelectTest, CountShowsClearedOverAllQuestionsAndFollowsAClear) {
    launchToStageSelect();
    StageSelect* select = stageSelect();
    EXPECT_EQ(select->countLabel->getString(), "0/60");

    chooseStage(0);
    tap(rowCentre(select->sectionLayer->cells, 0));
    settle();
    ASSERT_EQ(engine::Director::getInstance()->getSceneStack().size(), 3u);
    // The question is cleared while playing; leaving play pops back.
    StageManager::setSectionStatus(1, 1, Status::Clear);
    StageManager::setSectionStatus(1, 2, Status::Open);
    CustomDirector::getInstance()->popSceneWithTransition(0.5f);
    settle();
    ASSERT_EQ(stageSelect(), select);
    EXPECT_EQ(select->countLabel->getString(), "1/60");
    EXPECT_EQ(select->countLabel->getColor(), engine::Color3B::BLACK);
}

TEST_F(StageSelectTest, FifthViewChangeShowsTheInterstitialAtTheStartOfTheSlideBack) {
    launchToStageSelect();
    auto* game = Singleton<GameManager>::getInstance();
    EXPECT_EQ(lastScreen(), "ステージ選択");
    EXPECT_EQ(game->selectAdCounter, 1);
    chooseStage(0);
    EXPECT_EQ(game->selectAdCounter, 2);
    back();
    chooseStage(0);
    EXPECT_EQ(game->selectAdCounter, 4);
    EXPECT_EQ(interstitials(), 0);

    host->calls.clear();
    ASSERT_TRUE(press("image/stage/btn_back_off.png"));
    ASSERT_GE(host->calls.size(), 2u);
    EXPECT_EQ(host->calls[0].str(), "sendScreen(ステージ選択)");
    EXPECT_EQ(host->calls[1].method, "showInterstitial");
    EXPECT_EQ(game->selectAdCounter, 0);
    EXPECT_TRUE(stageSelect()->stageLayer->isRunningAnyAction()) << "the slide back has begun";
    EXPECT_EQ(host->screens(), (std::vector<std::string>{"ステージ選択"}));
    EXPECT_EQ(screensNamed("質問選択"), 0);
}

TEST_F(StageSelectTest, ChoosingAStageSlidesTheListsAndBackSlidesThemBack) {
    launchToStageSelect();
    StageSelect* select = stageSelect();
    chooseStage(0);
    EXPECT_EQ(select->stageLayer->getPosition(), Vec2(-320, 535));
    EXPECT_EQ(select->sectionLayer->getPosition(), Vec2(320, 535));
    EXPECT_EQ(select->sectionLayer->currentStage, 1);
    EXPECT_EQ(select->sectionLayer->cells.size(), 6u);
    EXPECT_EQ(lastScreen(), "質問選択");
    shot("question_list");

    back(); // on the question list the back button slides back
    EXPECT_EQ(select->stageLayer->getPosition(), Vec2(320, 535));
    EXPECT_EQ(select->sectionLayer->getPosition(), Vec2(960, 535));
    EXPECT_EQ(lastScreen(), "ステージ選択");
    EXPECT_EQ(stageSelect(), select);
    EXPECT_EQ(select->sectionLayer->cells.size(), 6u) << "the question list keeps its rows";

    ASSERT_TRUE(press("image/stage/btn_back_off.png")); // on the stage list it leaves
    settle();
    EXPECT_NE(screenLayer<Top>(), nullptr);
}

TEST_F(StageSelectTest, SlidesTakeHalfASecond) {
    launchToStageSelect();
    StageSelect* select = stageSelect();
    tap(rowCentre(select->stageLayer->cells, 0));
    stepSeconds(0.25f);
    const float x = select->stageLayer->getPosition().x;
    EXPECT_GT(x, -320);
    EXPECT_LT(x, 320);
    EXPECT_FLOAT_EQ(select->sectionLayer->getPosition().x - x, 640) << "side by side";
    stepSeconds(0.3f);
    EXPECT_EQ(select->stageLayer->getPosition(), Vec2(-320, 535));
}

// Stage 2, question 3: ids that differ, so that the pair cannot be handed on swapped.
TEST_F(StageSelectTest, ChoosingAQuestionPushesPlayWithTheTap) {
    StageManager::setSectionStatus(2, 1, Status::Clear);
    StageManager::setSectionStatus(2, 2, Status::Clear);
    StageManager::setSectionStatus(2, 3, Status::Open);
    launchToStageSelect();
    chooseStage(1);
    audio->clear();
    tap(rowCentre(stageSelect()->sectionLayer->cells, 2));
    ASSERT_FALSE(audio->calls().empty());
    EXPECT_EQ(audio->calls()[0].name, "playEffect");
    EXPECT_TRUE(engine::Director::getInstance()->isInTransition());
    settle();
    EXPECT_EQ(engine::Director::getInstance()->getSceneStack().size(), 3u);
    EXPECT_EQ(stageSelect(), nullptr);
    ASSERT_EQ(scene()->getChildrenCount(), 1u);
    auto* play = dynamic_cast<Play*>(scene()->getChildren()[0]);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->stageData.stageId, 2);
    EXPECT_EQ(play->currentSection, 3);
}

// The back button and a stage row sound the tap, before they act: the screen name each action
// sends comes after its sound.
TEST_F(StageSelectTest, BackAndChoosingAStageSoundTheTapBeforeActing) {
    launchToStageSelect();
    const auto taps = [this] {
        int count = 0;
        for (const auto& call : audio->calls())
            count += call.name == "playEffect" && !call.args.empty() && call.args[0] == "tap.mp3";
        return count;
    };
    std::vector<std::pair<std::string, int>> sent; // screen name, taps heard by then
    host->define("sendScreen", "(Ljava/lang/String;)V",
                 [&](const std::vector<engine::HostArg>& args) {
                     sent.emplace_back(std::get<std::string>(args.at(0)), taps());
                 });
    const int before = taps();
    chooseStage(0);
    back();                                             // from the question list: slides back
    ASSERT_TRUE(press("image/stage/btn_back_off.png")); // from the stage list: leaves
    settle();
    EXPECT_EQ(taps(), before + 3);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], std::make_pair(std::string("質問選択"), before + 1));
    EXPECT_EQ(sent[1], std::make_pair(std::string("ステージ選択"), before + 2));
}

TEST_F(StageSelectTest, TheNativeAdNodeIsKeptAndShownAgainByTheNextScreen) {
    launchToStageSelect();
    NendAd* first = stageSelect()->nativeAd;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(press("image/stage/btn_back_off.png"));
    settle();
    ASSERT_TRUE(press("image/top/btn_start.png"));
    settle();
    ASSERT_NE(stageSelect(), nullptr);
    EXPECT_EQ(stageSelect()->nativeAd, first);
    EXPECT_EQ(Singleton<GameManager>::getInstance()->nendAds.size(), 1u);
}

// While the player picks a question, the stage's play screen is decoded: its background,
// header, buttons, the stage's illustration and the question card then decode nothing.
TEST_F(StageSelectTest, ChoosingAStageDecodesItsPlayScreenAhead) {
    const auto shipped = engine::Files::getInstance().getContents("data/Stage.json");
    ASSERT_TRUE(shipped);
    storeCatalogue(*shipped);
    launchToStageSelect();
    chooseStage(0);
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.finishPreloading();
    const auto before = textures.getDecodeCounts();
    tap(rowCentre(stageSelect()->sectionLayer->cells, 0));
    settle();
    stepSeconds(1);
    Play* play = Play::sharedPlay();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->illustSprite, nullptr) << "the shipped illustration of stage 1";
    bool cardShown = false;
    for (engine::Node* node : nodesInDrawingOrder())
        cardShown = cardShown || dynamic_cast<QuestionLayer*>(node);
    EXPECT_TRUE(cardShown);
    const auto after = textures.getDecodeCounts();
    EXPECT_EQ(after.onDemand, before.onDemand);
    EXPECT_GT(after.ahead, before.ahead);
}

// Going back from a question list drops what was decoded for its play screen, so that
// browsing many stages does not pile their illustrations up.
TEST_F(StageSelectTest, GoingBackDropsThePlayScreenDecodedForTheStage) {
    launchToStageSelect();
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.finishPreloading();
    // Images of the title and the lists not shown yet: the other music switch, the stamp.
    const std::size_t before = textures.pendingPreloads();
    chooseStage(0);
    textures.finishPreloading();
    EXPECT_GT(textures.pendingPreloads(), before);
    back();
    EXPECT_EQ(textures.pendingPreloads(), before);
}

// While a stage is played the title, two screens away, holds no pixels; back on the stage
// list its images are decoded ahead, so that going back to it decodes nothing when shown.
TEST_F(StageSelectTest, TheTitlesImagesGoWhileAStageIsPlayedAndComeBackAhead) {
    ASSERT_NO_FATAL_FAILURE(launchWithTheShippedCatalogue());
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    std::vector<engine::Texture*> all, shown; // shown: drawn on the title, so uploaded
    for (const std::string& name : Top::imageNames())
        if (engine::Texture* texture = textures.get(name)) {
            all.push_back(texture);
            if (texture->getSdlTexture()) shown.push_back(texture);
        }
    ASSERT_FALSE(shown.empty());
    ASSERT_NO_FATAL_FAILURE(playFirstQuestion());
    EXPECT_EQ(unloadedCount(all), all.size());

    CustomDirector::getInstance()->popSceneWithTransition(0.5f); // as the back button does
    settle();
    stepSeconds(1);
    ASSERT_EQ(engine::Director::getInstance()->getSceneStack().size(), 2u) << "the list again";
    textures.finishPreloading();
    const auto before = textures.getDecodeCounts();
    back(); // to the title
    stepSeconds(1);
    EXPECT_EQ(unloadedCount(shown), 0u);
    EXPECT_EQ(textures.getDecodeCounts().onDemand, before.onDemand);
    EXPECT_GE(textures.getDecodeCounts().ahead, before.ahead + shown.size());
}

// While a stage is played the list under it holds neither the pixels of its images nor those
// of its texts. Left, the play screen fades out for the first half of the transition while the
// list's images are decoded ahead, so that the list decodes nothing when it shows; its texts
// are rendered again.
TEST_F(StageSelectTest, TheListsImagesAndTextsGoWhileAStageIsPlayedAndComeBackAhead) {
    ASSERT_NO_FATAL_FAILURE(launchWithTheShippedCatalogue());
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    std::vector<engine::Texture*> images, texts; // shown on the list, so uploaded
    for (const std::string& name : StageSelect::imageNames())
        if (engine::Texture* texture = textures.get(name); texture && texture->getSdlTexture())
            images.push_back(texture);
    std::function<void(engine::Node*)> collect = [&](engine::Node* node) {
        if (node == stageSelect()->nativeAd) return;
        if (auto* label = dynamic_cast<engine::Label*>(node); label && label->getTexture())
            texts.push_back(label->getTexture());
        for (engine::Node* child : node->getChildren())
            collect(child);
    };
    collect(stageSelect());
    ASSERT_FALSE(images.empty());
    ASSERT_GE(texts.size(), 10u) << "the rows' names and numbers";
    for (engine::Texture* texture : texts)
        texture->retain(); // rows made again would let go of theirs
    ASSERT_NO_FATAL_FAILURE(playFirstQuestion());
    EXPECT_EQ(unloadedCount(images), images.size());
    EXPECT_EQ(unloadedCount(texts), texts.size());

    CustomDirector::getInstance()->popSceneWithTransition(0.5f); // as the back button does
    step();
    EXPECT_GE(textures.pendingPreloads(), images.size()) << "queued as the fade starts";
    textures.finishPreloading(); // the worker's time: the fade's first half
    const auto before = textures.getDecodeCounts();
    settle();
    stepSeconds(1);
    ASSERT_NE(stageSelect(), nullptr);
    EXPECT_EQ(unloadedCount(images), 0u);
    EXPECT_EQ(unloadedCount(texts), 0u);
    EXPECT_EQ(textures.getDecodeCounts().onDemand, before.onDemand);
    EXPECT_GE(textures.getDecodeCounts().ahead, before.ahead + images.size());
    for (engine::Texture* texture : texts)
        texture->release();
}

} // namespace
} // namespace test
