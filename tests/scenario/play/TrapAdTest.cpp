// The rectangle-ad overlay on its own: the advertisement's offset in frame pixels and its
// close button.
#include "play/PlayFixture.h"

#include "Play/TrapAd.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"

namespace test {
namespace {

class TrapAdTest : public PlayFixture {};

TEST_F(TrapAdTest, RequestsTheAdAt380DesignUnitsInFramePixels) {
    enterPlay(1, 2);
    std::vector<float> offsets;
    host->define("showRectangle", "(IF)V", [&](const std::vector<engine::HostArg>& args) {
        offsets.push_back(std::get<float>(args.at(1)));
    });
    const float heights[] = {1136, 1920, 2048};
    for (float height : heights) {
        engine::Director::getInstance()->getView().setFrameSize({height * 9 / 16, height});
        ASSERT_NE(TrapAd::create(), nullptr);
        ASSERT_FALSE(offsets.empty());
        EXPECT_EQ(offsets.back(), height / 1136.0f * 380.0f) << height;
    }
    EXPECT_NEAR(offsets[1], 642.25f, 0.01f);
}

TEST_F(TrapAdTest, CloseOnReleaseOnlyRunsTheCallbackAndRemovesTheOverlay) {
    enterPlay(1, 2);
    closeQuestionCard();
    int closed = 0;
    TrapAd* overlay = TrapAd::create();
    ASSERT_NE(overlay, nullptr);
    overlay->setOnClose([&] { ++closed; });
    ASSERT_TRUE(overlay->getOnClose());
    overlay->setPosition(320, 568);
    play()->addChild(overlay);
    EXPECT_EQ(host->calls.back().str(), "showRectangle(1, 380.0)");
    EXPECT_EQ(overlay->getContentSize(), engine::Size(640, 1136));

    engine::Button* close = findButton("image/play/btn_hint_close_off.png");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), engine::Vec2(320, close->getContentSize().height / 2 + 140));
    // A press dragged off the button does nothing; touches elsewhere reach nothing below.
    engine::Vec2 centre = close->convertToWorldSpace(
        {close->getContentSize().width / 2, close->getContentSize().height / 2});
    touchDown(centre);
    touchMove(centre + engine::Vec2(0, 300));
    touchUp(centre + engine::Vec2(0, 300));
    step();
    tap({320, 600});
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(effectCount("play_tap.mp3"), 0);
    press("image/play/btn_hint_close_off.png");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(host->calls.back().str(), "hideRectangle(1)");
    EXPECT_TRUE(popups<TrapAd>().empty());
    EXPECT_EQ(effectCount("tap.mp3"), 1) << "only the question card's close";

    // Without a callback it closes all the same.
    TrapAd* bare = TrapAd::create();
    bare->setPosition(320, 568);
    play()->addChild(bare);
    press("image/play/btn_hint_close_off.png");
    EXPECT_TRUE(popups<TrapAd>().empty());
}

} // namespace
} // namespace test
