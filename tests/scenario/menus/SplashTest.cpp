// The splash screen: it waits for the app-info fetch however it ends, loads the catalogue and
// fades over to the title screen, which then sits alone on the stack. Meanwhile the images of
// the title and the lists are decoded on a worker thread.
#include "menus/MenuFixture.h"

#include "support/LoopbackServer.h"

#include "AppInfo/AppInfo.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/Splash.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "Scenes/Top.h"

#include "host/standin/NativeAdKitStandIn.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/NativeAdKit.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace test {
namespace {

class SplashTest : public MenuFixture {};

TEST_F(SplashTest, ShowsThePictureOnWhiteWhileTheFetchRuns) {
    LoopbackServer server(R"({"isReview":"1","version":"1.0.0"})");
    launchWithFetchHeld(server, 30);
    auto* splash = screenLayer<Splash>();
    ASSERT_NE(splash, nullptr) << "the splash stays while the fetch runs";
    ASSERT_EQ(splash->getChildrenCount(), 2u);
    auto* white = splash->getChildren()[0];
    EXPECT_EQ(white->getContentSize(), engine::Size(640, 1136));
    auto* picture = dynamic_cast<engine::Sprite*>(splash->getChildren()[1]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getImagePath(), "image/top/splash.png");
    EXPECT_EQ(picture->getPosition(), engine::Vec2(320, 568));
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{634, 1130}}) {
        const auto p = renderer->readPixel(x, y);
        EXPECT_GE(std::min({p.r, p.g, p.b}), 250) << x << ", " << y;
    }
    releaseFetchToTop(server);
}

// One launch per process (the catalogue loads once per run), so one case per test.
struct FailedFetch {
    const char* name;
    const char* serverBase;
};

void PrintTo(const FailedFetch& fetch, std::ostream* out) {
    *out << fetch.name;
}

class SplashFailedFetchTest : public MenuFixture,
                              public testing::WithParamInterface<FailedFetch> {};

TEST_P(SplashFailedFetchTest, MovesOnToTheTitleWithTheStoredCatalogue) {
    engine::LogCapture log;
    storeCatalogue(catalogue({2, 3}));
    Singleton<AppInfo>::getInstance()->setServerBase(GetParam().serverBase);
    launch();
    ASSERT_TRUE(waitFor([this] { return screenLayer<Top>() != nullptr; }));
    settle();
    EXPECT_TRUE(log.contains("request failed"));
    EXPECT_EQ(screensNamed("トップ"), 1);
    ASSERT_EQ(engine::Director::getInstance()->getSceneStack().size(), 1u)
        << "the splash scene was replaced";
    EXPECT_EQ(Singleton<StageManager>::getInstance()->stages.size(), 2u)
        << "the catalogue stored on an earlier run";
}

// A port nobody listens on refuses the connection.
INSTANTIATE_TEST_SUITE_P(Fetch, SplashFailedFetchTest,
                         testing::Values(FailedFetch{"NoServer", ""},
                                         FailedFetch{"ConnectionRefused", "http://127.0.0.1:1/"}),
                         [](const testing::TestParamInfo<FailedFetch>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SplashTest, ADocumentCarryingDataGivesTheCatalogueAndIsStored) {
    const std::string received = catalogue({4, 1, 2});
    picojson::object document;
    document["isReview"] = picojson::value("0");
    document["version"] = picojson::value("1.2.0");
    document["data"] = picojson::value(received);
    LoopbackServer server(picojson::value(document).serialize());
    ASSERT_FALSE(server.baseUrl().empty());
    storeCatalogue(catalogue({1})); // an older copy, which the received text replaces
    Singleton<AppInfo>::getInstance()->setServerBase(server.baseUrl());

    launch();
    ASSERT_TRUE(waitFor([this] { return screenLayer<Top>() != nullptr; }));
    settle();
    EXPECT_EQ(server.lastPath(), "/app_master/fennel7.json");
    auto* stages = Singleton<StageManager>::getInstance();
    ASSERT_EQ(stages->stages.size(), 3u);
    EXPECT_EQ(stages->getAllStageCount(), 7);
    EXPECT_EQ(stages->stages[0].stageName, "ステージ1");
    EXPECT_EQ(engine::KeyValueStore::getInstance().getString("StageJson"), received);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStack().size(), 1u);
}

TEST_F(SplashTest, TheTitleFadesInOverHalfASecond) {
    launch();
    ASSERT_TRUE(stepUntil([] { return engine::Director::getInstance()->isInTransition(); }, 10));
    stepSeconds(0.4f);
    EXPECT_TRUE(engine::Director::getInstance()->isInTransition());
    stepSeconds(0.2f);
    step();
    EXPECT_FALSE(engine::Director::getInstance()->isInTransition());
    EXPECT_NE(screenLayer<Top>(), nullptr);
}

// Offline the fetch's failure is handled in the first frame; the title is built on the frame
// after it, so that the first frame shows the splash rather than waiting for the title's work.
TEST_F(SplashTest, OfflineTheFirstFrameShowsTheSplashBeforeTheTitleIsBuilt) {
    Singleton<AppInfo>::getInstance()->setServerBase("");
    launch();
    step(1);
    EXPECT_NE(screenLayer<Splash>(), nullptr);
    EXPECT_EQ(screensNamed("トップ"), 0) << "the title is not built in the first frame";
    const auto p = renderer->readPixel(5, 5);
    EXPECT_GE(std::min({p.r, p.g, p.b}), 250) << "the splash's white was drawn";
    step(1);
    EXPECT_EQ(screensNamed("トップ"), 1);
}

// Once the splash's decoding is done, the title, the stage list with its stamps and a question
// list decode nothing on the main thread: every image they show was decoded ahead.
TEST_F(SplashTest, TheTitleAndTheListsDecodeNothingWhenShown) {
    // A native ad's picture comes with the ad, from the ad kit, when it arrives; this kit has
    // no ad to give, so every image left is the game's own.
    engine::NativeAdKit::install(std::make_unique<NativeAdKitStandIn>("image/housead/none.json"));
    storeCatalogue(catalogue({3, 3}));
    LoopbackServer server(R"({"isReview":"0","version":"1.0.0"})");
    launchWithFetchHeld(server, 2);
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.finishPreloading();
    const auto before = textures.getDecodeCounts();
    releaseFetchToTop(server);
    setStage(1, 3, StageManager::StageStatus::Clear);
    setStage(2, 3, StageManager::StageStatus::Open);
    ASSERT_TRUE(press("image/top/btn_music_on_off.png")) << "both music images are ready";
    step(2);
    openStageSelect();
    stepSeconds(2); // every stamp is pressed
    StageSelect* select = stageSelect();
    ASSERT_NE(select, nullptr);
    tap(rowCentre(select->stageLayer->cells, 1));
    stepSeconds(0.6f);
    ASSERT_FALSE(select->sectionLayer->cells.empty());
    const auto after = textures.getDecodeCounts();
    EXPECT_EQ(after.onDemand, before.onDemand);
    EXPECT_GT(after.ahead, before.ahead);
}

} // namespace
} // namespace test
