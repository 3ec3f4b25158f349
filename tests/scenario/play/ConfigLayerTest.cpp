// The settings popup: its advertisement, share, music toggle, store review and close.
#include "play/PlayFixture.h"

#include "BuildSettings.h"
#include "Data/GameManager.h"
#include "Play/ConfigLayer.h"
#include "engine/platform/Files.h"
#include "engine/render/Label.h"

namespace test {
namespace {

using engine::Vec2;

// The tests watch two logs, host calls for advertisement, share and store, and audio calls for the
// music button. Both only grow, so each check starts from an index noted beforehand.
class ConfigLayerTest : public PlayFixture {
protected:
    // Notes the host index before the press, so the advertisement shown on opening is part of what
    // the tests see. A failed ASSERT in here ends just this helper, not the test that called it.
    void openSettings() {
        enterPlay(1, 2);
        closeQuestionCard();
        from = host->calls.size();
        press("image/play/btn_config_off.png");
        ASSERT_EQ(popups<ConfigLayer>().size(), 1u);
    }
    // Turns each audio call from index first on into its name and first argument, such as
    // "playEffect tap.mp3", or the name alone, such as "stopMusic". Further arguments are dropped,
    // so the tests don't depend on them.
    std::vector<std::string> audioCalls(std::size_t first) const {
        std::vector<std::string> calls;
        for (std::size_t i = first; i < audio->calls().size(); ++i) {
            const auto& call = audio->calls()[i];
            calls.push_back(call.name + (call.args.empty() ? "" : " " + call.args[0]));
        }
        return calls;
    }
    std::size_t from = 0;
};

TEST_F(ConfigLayerTest, OpensOverEverythingWithItsAdAndLaysOutTheCard) {
    openSettings();
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{"showRectangle(4, 20.0)"});
    ConfigLayer* popup = popups<ConfigLayer>()[0];
    EXPECT_EQ(popup->getPosition(), Vec2(320, 568));
    engine::Node* card = popup->getChildren()[0];
    EXPECT_EQ(card->getImagePath(), "image/play/popup_big_bg.png");
    // The card is placed 200 units above 568, the height at which the popup itself is placed.
    EXPECT_EQ(card->getPosition(), Vec2(320, 768));
    const engine::Size c = card->getContentSize();
    ASSERT_EQ(card->getChildrenCount(), 5u);
    auto* title = dynamic_cast<engine::Label*>(card->getChildren()[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "設定");
    // Lower edge of the title, from which both buttons of the first row are measured.
    const float titleBottom = title->getPosition().y - title->getContentSize().height / 2;
    EXPECT_EQ(title->getPosition().y, c.height - title->getContentSize().height / 2 - 70);
    engine::Node* share = card->getChildren()[1];
    engine::Node* music = card->getChildren()[2];
    engine::Node* review = card->getChildren()[3];
    engine::Node* close = card->getChildren()[4];
    // Share and music are drawn at 0.8 but placed by their own sizes.
    EXPECT_EQ(share->getScale(), 0.8f);
    EXPECT_EQ(music->getScale(), 0.8f);
    // By their full sizes share and music meet at the card's middle; the smaller scale is what
    // makes the gap between them. Two buttons 200 wide have centres 200 apart but are drawn 160
    // wide, which leaves 40 units.
    EXPECT_EQ(share->getPosition(), Vec2(c.width / 2 - share->getContentSize().width / 2,
                                         titleBottom - share->getContentSize().height / 2 - 10));
    EXPECT_EQ(music->getPosition(), Vec2(c.width / 2 + music->getContentSize().width / 2,
                                         titleBottom - music->getContentSize().height / 2 - 10));
    // Continues downwards from the full height of the music button, so the visible gap is wider
    // than the 10 units written here.
    const float reviewY = music->getPosition().y - music->getContentSize().height / 2 -
                          review->getContentSize().height / 2 - 10;
    EXPECT_EQ(review->getPosition(), Vec2(c.width / 2, reviewY));
    EXPECT_EQ(close->getPosition(),
              Vec2(c.width / 2, reviewY - review->getContentSize().height / 2 -
                                    close->getContentSize().height / 2 - 10));
    shot("settings");
}

TEST_F(ConfigLayerTest, MusicToggleOrderAndImages) {
    openSettings();
    // The part after btn_music tells the setting: btn_music_on_off is shown while sound is on,
    // btn_music_off_off while it is off. The last _off belongs to the other button pictures too.
    ASSERT_NE(findButton("image/play/btn_music_on_off.png"), nullptr) << "sound is on";
    std::size_t first = audio->calls().size();
    press("image/play/btn_music_on_off.png");
    // The order matters: the tap sound is played while sound is still on, and only then is the
    // music stopped.
    EXPECT_EQ(audioCalls(first), (std::vector<std::string>{"playEffect tap.mp3", "stopMusic"}));
    EXPECT_FALSE(GameManager::isSoundEnable());
    EXPECT_NE(findButton("image/play/btn_music_off_off.png"), nullptr);
    EXPECT_EQ(findButton("image/play/btn_music_on_off.png"), nullptr);

    // A new index, so that the calls of the first press don't count for the second.
    first = audio->calls().size();
    press("image/play/btn_music_off_off.png");
    EXPECT_EQ(audioCalls(first), (std::vector<std::string>{"playMusic bgm.mp3"}))
        << "no tap: sound was still off when it would play";
    EXPECT_TRUE(GameManager::isSoundEnable());
    EXPECT_NE(findButton("image/play/btn_music_on_off.png"), nullptr);
    EXPECT_EQ(popups<ConfigLayer>().size(), 1u);
}

TEST_F(ConfigLayerTest, MusicButtonFollowsTheStoredSettingWhenOpened) {
    // Has to come before the popup is opened, as the popup picks its music picture from the stored
    // setting then.
    GameManager::setSoundEnable(false);
    openSettings();
    EXPECT_NE(findButton("image/play/btn_music_off_off.png"), nullptr);
    EXPECT_EQ(findButton("image/play/btn_music_on_off.png"), nullptr);
}

TEST_F(ConfigLayerTest, TheTitleShowsTheSettingMadeHereWhenShownAgain) {
    // Sound turned off here, then on again (the title showing off meanwhile): each time the
    // title's switch shows the stored setting on the way back, and its press flips that.
    for (const bool soundBefore : {true, false}) {
        SCOPED_TRACE(soundBefore ? "turned off" : "turned on");
        ASSERT_EQ(GameManager::isSoundEnable(), soundBefore);
        openSettings();
        press(soundBefore ? "image/play/btn_music_on_off.png" : "image/play/btn_music_off_off.png");
        // The settings popup closes with the same button picture as the hint popups.
        press("image/play/btn_hint_close_off.png");
        press("image/play/btn_back_off.png");
        // The title's buttons can be looked up only once the change of scene is over.
        settle();
        ASSERT_EQ(play(), nullptr) << "back on the title";
        const char* shown =
            soundBefore ? "image/top/btn_music_off_off.png" : "image/top/btn_music_on_off.png";
        // The picture for the opposite setting; finding it would mean the title kept the look it
        // had before the play screen was entered.
        const char* stale =
            soundBefore ? "image/top/btn_music_on_off.png" : "image/top/btn_music_off_off.png";
        EXPECT_NE(findButton(shown), nullptr);
        EXPECT_EQ(findButton(stale), nullptr);
    }
    // Sound is on again: the title's press turns it off and its picture follows.
    ASSERT_TRUE(press("image/top/btn_music_on_off.png"));
    EXPECT_FALSE(GameManager::isSoundEnable());
    EXPECT_NE(findButton("image/top/btn_music_off_off.png"), nullptr);
}

TEST_F(ConfigLayerTest, ShareTwiceSendsTheSettingsMessageWithTheIllustrationTwice) {
    openSettings();
    press("image/play/btn_share_off.png");
    press("image/play/btn_share_off.png");
    const std::string path =
        engine::Files::getInstance().fullPathForFilename("image/illust/stage01.png");
    // The settings popup sends its own text, not the one of the explanation popup, but adds the
    // same store address and the illustration of the stage.
    const std::string message =
        std::string("世の中バカな男ばっかだわ #VELVANE ") + settings::kStoreUrl;
    auto shares = host->callsOf("shareTwitter");
    // The popup stays open after a share, so the second press finds the same button and sends
    // again.
    ASSERT_EQ(shares.size(), 2u);
    for (const auto& share : shares)
        EXPECT_EQ(share.args, (std::vector<std::string>{message, path}));
    EXPECT_EQ(popups<ConfigLayer>().size(), 1u);
}

TEST_F(ConfigLayerTest, ReviewOpensTheStorePageAndCloseHidesTheAd) {
    openSettings();
    press("image/play/btn_review_off.png");
    EXPECT_EQ(lastHostCall(from), std::string("openURL(") + settings::kStoreUrl + ")");
    // Going to the store doesn't close the popup, so its advertisement stays until the close
    // button is pressed.
    EXPECT_EQ(popups<ConfigLayer>().size(), 1u);
    press("image/play/btn_hint_close_off.png");
    // The number has to be the one used on opening, 4, or another popup's rectangle would be
    // hidden.
    EXPECT_EQ(lastHostCall(from), "hideRectangle(4)");
    EXPECT_TRUE(popups<ConfigLayer>().empty());
}

TEST_F(ConfigLayerTest, APopupWithoutOnCloseClosesWithoutHidingAnAd) {
    enterPlay(1, 2);
    closeQuestionCard();
    // Made and added by hand, past the settings button, so nobody has given it a close callback
    // and no advertisement was shown. The close button must cope with the absent callback and
    // still remove the popup.
    auto* popup = ConfigLayer::create();
    ASSERT_NE(popup, nullptr);
    popup->setPosition(320, 568);
    play()->addChild(popup);
    // Noted after the popup was added, so the empty list below speaks for the close press alone.
    from = host->calls.size();
    press("image/play/btn_hint_close_off.png");
    EXPECT_TRUE(popups<ConfigLayer>().empty());
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{});
}

} // namespace
} // namespace test
