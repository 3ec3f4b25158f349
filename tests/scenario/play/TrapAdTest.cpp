// The rectangle-ad overlay: the advertisement's offset in frame pixels, its close button, and
// that button kept clear of every advertisement shown, at the frame sizes of phones and tablets.
#include "play/PlayFixture.h"

#include "Data/GameManager.h"
#include "Play/TrapAd.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "host/standin/StandInHost.h"

namespace test {
namespace {

class TrapAdTest : public PlayFixture {};

TEST_F(TrapAdTest, RequestsTheAdAt380DesignUnitsInFramePixels) {
    enterPlay(1, 2);
    std::vector<float> offsets;
    host->define("showRectangle", "(IF)V", [&](const std::vector<engine::HostArg>& args) {
        offsets.push_back(std::get<float>(args.at(1)));
    });
    // Division first: at 1280 pixels (and 1600) that rounds otherwise than height × 380 / 1136.
    const float heights[] = {1136, 1920, 2048, 1280, 1600};
    for (float height : heights) {
        engine::Director::getInstance()->getView().setFrameSize({height * 9 / 16, height});
        ASSERT_NE(TrapAd::create(), nullptr);
        ASSERT_FALSE(offsets.empty());
        EXPECT_EQ(offsets.back(), height / 1136.0f * 380.0f) << height;
    }
    EXPECT_NEAR(offsets[1], 642.25f, 0.01f);
    EXPECT_EQ(offsets[3], 428.169037f);
    EXPECT_NE(offsets[3], 1280.0f * 380.0f / 1136.0f) << "the other order";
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
    EXPECT_EQ(lastHostCall(), "showRectangle(1, 380.0)");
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
    EXPECT_EQ(lastHostCall(), "hideRectangle(1)");
    EXPECT_TRUE(popups<TrapAd>().empty());
    EXPECT_EQ(effectCount("tap.mp3"), 1) << "only the question card's close";

    // Without a callback it closes all the same.
    TrapAd* bare = TrapAd::create();
    bare->setPosition(320, 568);
    play()->addChild(bare);
    press("image/play/btn_hint_close_off.png");
    EXPECT_TRUE(popups<TrapAd>().empty());
}

/// The close button's box in design (world) coordinates.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace({0, 0});
    const engine::Vec2 high = node->convertToWorldSpace({size.width, size.height});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

TEST_F(TrapAdTest, NoAdvertisementCoversTheCloseButtonAtPhoneAndTabletFrameSizes) {
    // The runner's host places the advertisements: rectangle calls go to it as well.
    host::StandInHost desk;
    engine::TableHostBridge deskBridge;
    desk.defineMethods(deskBridge);
    deskBridge.callStatic("setupRectangle", "(I)V", {5});
    for (const char* method : {"showRectangle", "hideRectangle"}) {
        const std::string signature = method[0] == 's' ? "(IF)V" : "(I)V";
        host->define(method, signature, [&, method, signature](const auto& args) {
            deskBridge.callStatic(method, signature, args);
        });
    }
    const auto shownPlaces = [&] {
        std::vector<int> places;
        for (const host::HostPanel& panel : desk.panels())
            if (panel.kind == host::HostPanel::Kind::Rectangle) places.push_back(panel.place);
        return places;
    };

    enterPlay(1, 2);
    closeQuestionCard();
    const engine::Size frames[] = {{640, 1136}, {1080, 1920}, {1536, 2048}};
    for (const engine::Size& frame : frames) {
        for (const bool miss : {false, true}) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + (miss ? " miss" : " clear"));
            engine::Director::getInstance()->getView().setFrameSize(frame);
            GameManager::getInstance()->trapAdCounter = 4;
            // The fifth result, with the clear overlay still up or the miss already taken on to
            // the retry popup, both with an advertisement at the bottom of the screen.
            if (miss) {
                answerWrongly();
                ASSERT_TRUE(press("image/result/miss/btn_close_off.png"));
            } else {
                answerCorrectly();
            }
            const int under = miss ? 2 : 3;
            ASSERT_EQ(shownPlaces(), std::vector<int>{under});
            // Where the overlay's button will be, that advertisement is.
            const engine::Rect below = desk.panels().front().frame;
            stepSeconds(0.6f);
            ASSERT_EQ(popups<TrapAd>().size(), 1u);
            engine::Button* close = findButton("image/play/btn_hint_close_off.png");
            ASSERT_NE(close, nullptr);
            const engine::Rect button = worldBox(close);
            EXPECT_TRUE(below.intersectsRect(button)) << "the fault this guards against";

            EXPECT_EQ(shownPlaces(), std::vector<int>{1}) << "only the overlay's own";
            for (const host::HostPanel& panel : desk.panels())
                EXPECT_FALSE(panel.frame.intersectsRect(button)) << "place " << panel.place;

            ASSERT_TRUE(press("image/play/btn_hint_close_off.png"));
            EXPECT_EQ(shownPlaces(), std::vector<int>{under}) << "back where it was";
            EXPECT_EQ(desk.panels().front().frame, below);
            if (miss) {
                ASSERT_TRUE(press("image/result/miss/btn_again_off.png"));
            } else {
                ASSERT_TRUE(press("image/result/clear/btn_close_off.png"));
                ASSERT_TRUE(press("image/result/clear/btn_next_off.png"));
            }
            closeQuestionCard();
            EXPECT_TRUE(shownPlaces().empty());
        }
    }
}

} // namespace
} // namespace test
