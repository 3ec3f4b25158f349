// The title screen: layout from the image sizes, the arrows' animation, the music switch, the
// review button and the start button.
#include "menus/MenuFixture.h"

#include "engine/core/FadeTransition.h"

#include "Data/GameManager.h"
#include "Scenes/StageSelect.h"
#include "Scenes/Top.h"

#include "BuildSettings.h"
#include "engine/core/Director.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

namespace test {
namespace {

using engine::Vec2;

// Each test launches the game to the title screen, finds nodes by the path of the image they
// currently show, presses buttons, and then reads back the outcome. That outcome is node positions
// and images, the stored sound setting, the scene stack, and the calls recorded by the audio and
// host doubles. Both recorders keep what the launch itself logged, so tests comparing exact call
// lists clear them just before the press.
class TopTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Stored before any test launches, because the catalogue is read during the launch: two
        // stages of two questions each.
        storeCatalogue(catalogue({2, 2}));
    }
    engine::Node* title() const { return findImage("image/top/title.png"); }
    // Flattens each recorded call into its name and arguments separated by spaces, such as
    // "playEffect tap.mp3 1 0 1", so that one vector comparison checks calls, arguments and order
    // together.
    std::vector<std::string> audioLog() const {
        std::vector<std::string> lines;
        for (const auto& c : audio->calls()) {
            std::string line = c.name;
            for (const auto& a : c.args)
                line += " " + a;
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(TopTest, ElementsArePlacedFromTheirImageSizes) {
    launchToTop();
    engine::Node* t = title();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getParent(), mainLayer());
    EXPECT_EQ(t->getPosition(), Vec2(320, 568));
    const engine::Size ts = t->getContentSize();

    engine::Button* music = findButton("image/top/btn_music_on_off.png");
    engine::Button* review = findButton("image/top/btn_review_off.png");
    engine::Button* start = findButton("image/top/btn_start.png");
    // Stops here if a lookup failed, since the sizes below dereference all three pointers.
    ASSERT_TRUE(music && review && start);
    const engine::Size m = music->getContentSize(), r = review->getContentSize(),
                       s = start->getContentSize();
    struct Case {
        const char* name;
        engine::Node* node;
        engine::Node* parent;
        Vec2 at;
    };
    // Positions are centres in the title image's own coordinates. With a title 600 wide and a
    // music button 100 wide, x is 600 - 50 - 20 = 530, leaving 20 units to the right edge. A
    // review button 80 wide then sits at 530 - 50 - 20 - 40 = 420, 20 units left of the music
    // button.
    const Vec2 musicAt(ts.width - m.width / 2 - 20, m.height / 2 + 120);
    const Case cases[] = {
        {"music", music, t, musicAt},
        {"review", review, t, Vec2(musicAt.x - m.width / 2 - 20 - r.width / 2, r.height / 2 + 120)},
        {"start", start, t, Vec2(ts.width / 2, s.height / 2 + 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent is checked too, because the expected coordinates only mean something relative
        // to it.
        EXPECT_EQ(c.node->getParent(), c.parent);
        EXPECT_FLOAT_EQ(c.node->getPosition().x, c.at.x);
        EXPECT_FLOAT_EQ(c.node->getPosition().y, c.at.y);
    }

    // The two arrows are children of the start button, 20 units inside its ends.
    std::vector<engine::Node*> arrows;
    for (auto* child : start->getChildren())
        if (dynamic_cast<engine::Sprite*>(child)) arrows.push_back(child);
    // Guards the indexing below, which also fixes the child order: the right arrow is added first,
    // then the left.
    ASSERT_EQ(arrows.size(), 2u);
    const float a = arrows[0]->getContentSize().width;
    EXPECT_EQ(arrows[0]->getPosition(), Vec2(s.width - a / 2 - 20, s.height / 2)) << "right";
    EXPECT_EQ(arrows[1]->getPosition(), Vec2(a / 2 + 20, s.height / 2)) << "left";
    EXPECT_EQ(music->getChildrenCount(), 0u);
    shot("title");
}

TEST_F(TopTest, ArrowsAnimateInStepAndLoopEverySecond) {
    launchToTop();
    engine::Button* start = findButton("image/top/btn_start.png");
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->getChildrenCount(), 2u);
    engine::Node* right = start->getChildren()[0];
    engine::Node* left = start->getChildren()[1];
    std::vector<std::string> seen;
    step(7); // sample in the middle of a frame's quarter second, away from its edges
    // Eight samples a quarter second apart cover two full loops.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(right->getImagePath(), left->getImagePath()) << "frame " << i;
        seen.push_back(right->getImagePath());
        stepSeconds(0.25f);
    }
    // Four frames per second, again and again; never the still image while running.
    for (int i = 0; i < 4; ++i) {
        // Samples i and i + 4 lie one second apart, so seen[1] must equal seen[5]; the inner loop
        // then checks that the four images within a loop all differ.
        EXPECT_EQ(seen[i], seen[i + 4]);
        EXPECT_NE(seen[i], "image/top/arrow_01.png");
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(seen[i], seen[j]);
    }
    right->stopAllActions();
    EXPECT_EQ(right->getImagePath(), "image/top/arrow_01.png") << "back to the still image";
}

TEST_F(TopTest, MusicButtonFlipsTheSettingTheMusicAndItsImages) {
    launchToTop();
    audio->clear();
    ASSERT_TRUE(press("image/top/btn_music_on_off.png"));
    EXPECT_FALSE(GameManager::isSoundEnable());
    // The tap comes before the music stops, while sound is still enabled.
    EXPECT_EQ(audioLog(), (std::vector<std::string>{"playEffect tap.mp3 1 0 1", "stopMusic"}));
    engine::Button* off = findButton("image/top/btn_music_off_off.png");
    ASSERT_NE(off, nullptr);
    // Lookup goes by the current image, so finding nothing under the old path shows that the image
    // was replaced.
    EXPECT_EQ(findButton("image/top/btn_music_on_off.png"), nullptr);

    audio->clear();
    ASSERT_TRUE(press("image/top/btn_music_off_off.png"));
    EXPECT_TRUE(GameManager::isSoundEnable());
    EXPECT_EQ(audioLog(), (std::vector<std::string>{"playMusic bgm.mp3 true"}))
        << "no tap is heard when sound is turned on";
    // Comparing pointers shows that the button node survives both presses and only its images
    // change.
    EXPECT_EQ(findButton("image/top/btn_music_on_off.png"), off) << "the same button, reloaded";
}

TEST_F(TopTest, ASettingChangedElsewhereIsFlippedByTheNextPress) {
    launchToTop();
    // The setting changes while the title stays up (the title shows the stored setting only
    // when it is shown again): its button still shows on.
    GameManager::setSoundEnable(false);
    ASSERT_NE(findButton("image/top/btn_music_on_off.png"), nullptr);
    audio->clear();
    ASSERT_TRUE(press("image/top/btn_music_on_off.png"));
    EXPECT_TRUE(GameManager::isSoundEnable()) << "the press flips the actual setting";
    // The setting was off at the press, so no tap is logged although the button's image said on:
    // the sound follows the stored setting, not the picture.
    EXPECT_EQ(audioLog(), (std::vector<std::string>{"playMusic bgm.mp3 true"}));
    EXPECT_NE(findButton("image/top/btn_music_on_off.png"), nullptr) << "images match it now";
}

TEST_F(TopTest, WithSoundOffTheMusicStaysOffAndTheButtonShowsIt) {
    // Set before the launch, since the title takes its music and button image from the setting as
    // it is shown.
    GameManager::setSoundEnable(false);
    launchToTop();
    EXPECT_EQ(audioCalls("playMusic"), 0);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_NE(findButton("image/top/btn_music_off_off.png"), nullptr);
}

TEST_F(TopTest, ReviewOpensTheStorePageAfterTheTap) {
    launchToTop();
    audio->clear();
    host->calls.clear();
    ASSERT_TRUE(press("image/top/btn_review_off.png"));
    EXPECT_EQ(audioLog(), (std::vector<std::string>{"playEffect tap.mp3 1 0 1"}));
    // Exactly one host call: the press opens the page and sends nothing else, such as a screen
    // name.
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, "openURL");
    EXPECT_EQ(host->calls[0].args, (std::vector<std::string>{settings::kStoreUrl}));
    EXPECT_NE(screenLayer<Top>(), nullptr) << "the title stays";
}

TEST_F(TopTest, StartPushesStageSelectThroughAFade) {
    launchToTop();
    audio->clear();
    ASSERT_TRUE(press("image/top/btn_start.png"));
    // Only the first entry is compared, so the tap must come first but later audio calls are
    // allowed; at() throws on an empty log instead of reading past its end.
    EXPECT_EQ(audioLog().at(0), "playEffect tap.mp3 1 0 1");
    EXPECT_TRUE(engine::Director::getInstance()->isInTransition());
    // The fade is the running scene only while the transition lasts, so it has to be inspected
    // before settle() lets it finish.
    auto* fade =
        dynamic_cast<engine::FadeTransition*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getCoverColor(), engine::Color3B::BLACK);
    settle();
    EXPECT_NE(stageSelect(), nullptr);
    // Two scenes: the title stays on the stack beneath the stage list, ready to be returned to.
    EXPECT_EQ(engine::Director::getInstance()->getSceneStack().size(), 2u);
}

} // namespace
} // namespace test
