// The splash screen: it waits for the app-info fetch however it ends, loads the catalogue and
// fades over to the title screen, which then sits alone on the stack.
#include "menus/MenuFixture.h"

#include "support/LoopbackHttpServer.h"

#include "AppInfo/AppInfo.h"
#include "Scenes/Splash.h"
#include "Scenes/Top.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <utility>

namespace test {
namespace {

class SplashTest : public MenuFixture {};

TEST_F(SplashTest, ShowsThePictureOnWhiteWhileTheFetchRuns) {
    LoopbackHttpServer server(R"({"isReview":"1","version":"1.0.0"})");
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
    LoopbackHttpServer server(picojson::value(document).serialize());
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

} // namespace
} // namespace test
