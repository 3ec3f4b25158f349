// A walk through every menu screen on the game's own catalogue and art, with a screenshot of
// each (build/shots/ScreensTourTest.*), for people to look at.
#include "menus/MenuFixture.h"

#include "support/LoopbackHttpServer.h"

#include "Platform/NendAd.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/Splash.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "Scenes/Top.h"

#include "engine/core/Director.h"
#include "engine/render/Label.h"

namespace test {
namespace {

using Status = StageManager::StageStatus;

class ScreensTourTest : public MenuFixture {};

TEST_F(ScreensTourTest, SplashTitleStageListStampsAndQuestionList) {
    LoopbackHttpServer server(R"({"isReview":"1","version":"1.0.0"})");
    launchWithFetchHeld(server, 5);
    ASSERT_NE(screenLayer<Splash>(), nullptr) << "the splash waits for the fetch";
    shot("1_splash");
    releaseFetchToTop(server);
    shot("2_title");

    openStageSelect();
    step(3); // the house ad arrives on a later frame
    ASSERT_EQ(stageSelect()->stageLayer->cells.size(), 10u);
    shot("3_stage_list");

    // Three stages cleared and one half done; the list is rebuilt on the next entering.
    ASSERT_TRUE(press("image/stage/btn_back_off.png"));
    settle();
    for (int s = 1; s <= 3; ++s)
        setStage(s, 6, Status::Clear);
    StageManager::setSectionStatus(4, 1, Status::Clear);
    StageManager::setSectionStatus(4, 2, Status::Open);
    openStageSelect();
    stepSeconds(0.45f);
    shot("4_stamps_being_pressed");
    stepSeconds(1.5f);
    shot("5_stamps_pressed");
    EXPECT_EQ(stageSelect()->countLabel->getString(), "19/60");

    tap(rowCentre(stageSelect()->stageLayer->cells, 3));
    stepSeconds(0.25f);
    shot("6_sliding");
    stepSeconds(1.5f);
    EXPECT_EQ(stageSelect()->sectionLayer->currentStage, 4);
    shot("7_question_list");
}

} // namespace
} // namespace test
