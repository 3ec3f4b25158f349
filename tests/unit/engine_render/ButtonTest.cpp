// Buttons: the image for each state, release-inside clicks, swallowing, image reload.
#include "RenderTestSupport.h"

#include "engine/core/EventListener.h"
#include "engine/platform/Log.h"
#include "engine/render/Button.h"

namespace render_test {
namespace {

using engine::Button;

// Gives each button state an image of one solid colour (normal red, pressed green, disabled blue),
// so a single pixel at the button's centre tells which image is shown.
class ButtonTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        normal_ = writeImage("btn_off.png", 40, 40, kRed);
        pressed_ = writeImage("btn_on.png", 40, 40, kGreen);
        disabled_ = writeImage("btn_disabled.png", 40, 40, kBlue);
    }

    // Returns null after a recorded failure, because ASSERT macros can't be used in a function
    // that returns a value; callers assert on the result themselves. Each call makes a new button,
    // and all of them count into the same clicks_.
    Button* addButton() {
        Button* button = Button::create(normal_, pressed_, disabled_);
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        button->setPosition(100, 100); // covers 80..120 on both axes
        button->setOnClick([this](Button*) { ++clicks_; });
        scene_->addChild(button);
        return button;
    }

    std::string normal_, pressed_, disabled_;
    int clicks_ = 0;
};

TEST_F(ButtonTest, ShowsTheImageOfItsState) {
    Button* button = addButton();
    ASSERT_NE(button, nullptr);
    frame();
    expectPixel({100, 100}, kRed);

    driver_.touchDown({100, 100});
    frame();
    EXPECT_TRUE(button->isPressed());
    expectPixel({100, 100}, kGreen);

    driver_.touchMove({150, 150}); // slid off: shows normal again
    frame();
    EXPECT_FALSE(button->isPressed());
    expectPixel({100, 100}, kRed);
    driver_.touchUp({150, 150});

    button->setBright(false);
    frame();
    expectPixel({100, 100}, kBlue);
    // getNormalImage still names the normal image while the disabled one is on show.
    EXPECT_EQ(button->getNormalImage(), normal_);

    button->setBright(true);
    frame();
    expectPixel({100, 100}, kRed);
}

// Runs each press as down, move, up with a frame after every step. The button covers 80..120, so a
// slide from (85, 85) to (118, 118) stays inside and counts, while (130, 100) lies 10 units past
// the right edge and does not, whether the touch starts or ends there.
TEST_F(ButtonTest, FiresOnlyWhenAPressIsReleasedInside) {
    struct Case {
        const char* name;
        Vec2 down, up;
        bool bright, enabled;
        int clicks;
    };
    const Case cases[] = {
        {"tap inside", {100, 100}, {100, 100}, true, true, 1},
        {"slide within", {85, 85}, {118, 118}, true, true, 1},
        {"released outside", {100, 100}, {130, 100}, true, true, 0},
        {"pressed outside", {130, 100}, {100, 100}, true, true, 0},
        {"not bright", {100, 100}, {100, 100}, false, true, 0},
        {"touch disabled", {100, 100}, {100, 100}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        clicks_ = 0;
        Button* button = addButton();
        ASSERT_NE(button, nullptr);
        button->setBright(c.bright);
        button->setTouchEnabled(c.enabled);
        frame();
        driver_.touchDown(c.down);
        frame();
        driver_.touchMove(c.up);
        frame();
        EXPECT_EQ(clicks_, 0); // nothing happens before the release
        driver_.touchUp(c.up);
        frame();
        EXPECT_EQ(clicks_, c.clicks);
        // Takes the button away before the next case puts a new one in the same place, where the
        // old one could still claim the touch.
        button->removeFromParent();
        frame();
    }
}

TEST_F(ButtonTest, SwallowsTheTouchesItClaims) {
    int below = 0;
    engine::Node* under = engine::Node::create();
    scene_->addChild(under); // drawn first, so asked after the button
    auto* listener = engine::TouchListener::create();
    // Claims every touch it is offered without checking the position, so `below` counts exactly
    // the touches the button let through.
    listener->onTouchBegan = [&below](engine::Touch*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher().addTouchListener(listener, under);
    ASSERT_NE(addButton(), nullptr);
    frame();
    driver_.tap({100, 100});
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(below, 0);
    driver_.tap({150, 150}); // not on the button: passes on
    EXPECT_EQ(below, 1);
}

TEST_F(ButtonTest, ClickHandlerMayRemoveTheButton) {
    Button* button = addButton();
    ASSERT_NE(button, nullptr);
    // Replaces the handler set by addButton, so it has to count the click itself. It removes the
    // button while that button is still delivering the click.
    button->setOnClick([this](Button* self) {
        ++clicks_;
        self->removeFromParent();
    });
    frame();
    driver_.tap({100, 100});
    EXPECT_EQ(clicks_, 1);
    // Checks the scene rather than `button`, which may no longer exist after the removal. The
    // second tap at the same spot must then find nothing to click.
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    driver_.tap({100, 100});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, LoadTexturesReplacesTheImagesAndEmptyKeepsThem) {
    Button* button = addButton();
    ASSERT_NE(button, nullptr);
    const std::string otherNormal = writeImage("music_off.png", 40, 40, kYellow);
    const std::string otherPressed = writeImage("music_on.png", 40, 40, kWhite);
    // Leaves out the disabled image, so the blue one given at creation must survive; the last
    // check of this test looks for it.
    button->loadTextures(otherNormal, otherPressed);
    EXPECT_EQ(button->getNormalImage(), otherNormal);
    frame();
    expectPixel({100, 100}, kYellow);
    driver_.touchDown({100, 100});
    frame();
    expectPixel({100, 100}, kWhite);
    driver_.touchUp({100, 100});
    button->setBright(false);
    frame();
    expectPixel({100, 100}, kBlue); // the disabled image was kept
}

TEST_F(ButtonTest, WithoutPressedOrDisabledImagesTheNormalOneShows) {
    Button* button = Button::create(normal_);
    ASSERT_NE(button, nullptr);
    button->setPosition(100, 100);
    scene_->addChild(button);
    driver_.touchDown({100, 100});
    frame();
    expectPixel({100, 100}, kRed);
    // The touch is still down here, so the button is pressed and not bright at once, and with
    // neither image given it must still show the normal one.
    button->setBright(false);
    frame();
    expectPixel({100, 100}, kRed);
}

TEST_F(ButtonTest, MissingNormalImageGivesNullAndMissingOthersAreNamed) {
    {
        // Lives in its own block so that it is gone before the second capture starts; each one
        // then holds only the messages of its own create call.
        engine::LogCapture log;
        EXPECT_EQ(Button::create("nothing_off.png", pressed_), nullptr);
        EXPECT_TRUE(log.contains("nothing_off.png"));
    }
    engine::LogCapture log;
    // A missing pressed image is only logged and the button is still made, whereas a missing
    // normal image above gives null.
    Button* button = Button::create(normal_, "nothing_on.png");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(log.contains("nothing_on.png"));
}

// Sets each flag back before changing the next, so every refusal has a single cause.
TEST_F(ButtonTest, AcceptsTouchAtOnlyWhenItWouldTakeTheTouch) {
    Button* button = addButton();
    ASSERT_NE(button, nullptr);
    frame();
    EXPECT_TRUE(button->acceptsTouchAt({100, 100}));
    EXPECT_FALSE(button->acceptsTouchAt({130, 100}));
    button->setVisible(false);
    EXPECT_FALSE(button->acceptsTouchAt({100, 100}));
    button->setVisible(true);
    // Hides the parent while the button's own visible flag stays true: a button under a hidden
    // node must refuse touches as well.
    scene_->setVisible(false);
    EXPECT_FALSE(button->acceptsTouchAt({100, 100}));
    scene_->setVisible(true);
    button->setBright(false);
    EXPECT_FALSE(button->acceptsTouchAt({100, 100}));
}

} // namespace
} // namespace render_test
