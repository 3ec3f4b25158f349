// The stand-in host through the test driver, headless: each placeholder appears and goes, the
// dialog's buttons raise the right events, the video countdown answers after 5 s of frames,
// and the host's panels take touches before the game.
#include "host/standin/StandInHost.h"
#include "Platform/NativeManager.h"
#include "Play/PlayTexts.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "host/standin/HostOverlay.h"
#include "support/HostTestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;
using host::HostPanel;
using host::StandInHost;
using Kind = HostPanel::Kind;
using Place = NativeManager::RectanglePlace;

Vec2 centre(const Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

class StandInHostTest : public ::testing::Test {
protected:
    // The director is recreated first, so no listener or scene of an earlier test remains. The
    // host is installed before any NativeManager call, and the driver is built last because it
    // takes a reference to the host.
    void SetUp() override {
        engine::Director::destroyInstance();
        director_ = engine::Director::getInstance();
        host_ = std::make_unique<StandInHost>();
        host_->install();
        driver_ = std::make_unique<host::HostTestDriver>(*host_);

        // A game scene that counts the touches it is offered.
        engine::Scene* scene = engine::Scene::create();
        auto* listener = engine::TouchListener::create();
        // Returning true claims the touch, as a game layer would, so gameTouches_ rises once per
        // press that reaches the scene.
        listener->onTouchBegan = [this](engine::Touch*) {
            ++gameTouches_;
            return true;
        };
        director_->getEventDispatcher().addTouchListener(listener, scene);
        director_->runWithScene(scene);
        // The four events are those a dialog or a video can answer with; their names are collected
        // in the order they arrive.
        for (const char* event :
             {NativeManager::kEventAdstirSuccess, NativeManager::kEventAdstirFailed,
              NativeManager::kEventConfirmPositive, NativeManager::kEventConfirmNegative}) {
            director_->getEventDispatcher().addCustomListener(
                event, [this](engine::CustomEvent* e) { events_.push_back(e->getEventName()); });
        }
        // Setup spends a frame of its own, so a test that needs a frame number reads it from the
        // director and does not assume zero.
        driver_->step(1);
    }
    void TearDown() override {
        // The driver goes before the host it refers to. The bridge is then emptied and the
        // director destroyed, after which director_ is dangling.
        driver_.reset();
        host_.reset();
        engine::HostBridge::install(nullptr);
        engine::Director::destroyInstance();
    }

    // Returns copies in the order of panels(), so a result can still be read after its panel has
    // closed.
    std::vector<HostPanel> panelsOf(Kind kind) const {
        std::vector<HostPanel> out;
        for (const HostPanel& panel : host_->panels())
            if (panel.kind == kind) out.push_back(panel);
        return out;
    }

    engine::Director* director_ = nullptr;
    std::unique_ptr<StandInHost> host_;
    std::unique_ptr<host::HostTestDriver> driver_;
    // Presses that reached the scene, not taps sent by the driver; it stays 0 while a panel takes
    // them.
    int gameTouches_ = 0;
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

// setupRectangle(n) prepares places 0 to n-1, and a place outside that range cannot be shown. With
// 5, Result (3) and Config (4) both appear; after setupRectangle(2) only 0 and 1 remain, so the
// visible place 4 goes and Retry (2) stays hidden.
TEST_F(StandInHostTest, RectanglesArePreparedThenShownAndHiddenByPlace) {
    NativeManager::showRectangle(Place::Hint, 20);
    EXPECT_TRUE(panelsOf(Kind::Rectangle).empty()) << "nothing is prepared before setupRectangle";

    NativeManager::setupRectangle(5);
    EXPECT_EQ(host_->preparedRectangles(), 5);
    EXPECT_TRUE(panelsOf(Kind::Rectangle).empty()) << "prepared ads start hidden";

    NativeManager::showRectangle(Place::Result, 20);
    NativeManager::showRectangle(Place::Config, 20);
    std::vector<HostPanel> shown = panelsOf(Kind::Rectangle);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].place, 3);
    EXPECT_EQ(shown[1].place, 4);
    // Here a frame pixel equals a design unit: x is (640 - 300) / 2 = 170, and the offset of 20
    // carries over unchanged.
    EXPECT_EQ(shown[0].frame, Rect(170, 20, 300, 250)) << "centred, 20 frame pixels up";
    EXPECT_NE(shown[0].title.find("Result"), std::string::npos) << shown[0].title;

    // Hiding works by place, so the Config rectangle shown beside it must survive.
    NativeManager::hideRectangle(Place::Result);
    shown = panelsOf(Kind::Rectangle);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].place, 4);
    EXPECT_FALSE(host_->isRectangleShown(3));

    NativeManager::setupRectangle(2);
    EXPECT_TRUE(panelsOf(Kind::Rectangle).empty()) << "place 4 is no longer prepared";
    NativeManager::showRectangle(Place::Retry, 20);
    EXPECT_TRUE(panelsOf(Kind::Rectangle).empty()) << "place 2 was not prepared";
}

// The offset is given in frame pixels but the panel is stored in design units, so the lower band
// is subtracted and the rest divided by the scale. For 1080 x 1920 the scale is min(1080/640,
// 1920/1136) = 1.6875 and the design area is 1917 pixels high, leaving 1.5 below it; an offset of
// about 642.25 then becomes (642.25 - 1.5) / 1.6875, about 379.7.
TEST_F(StandInHostTest, ARectanglesBottomEdgeIsTheGivenFramePixelsAboveTheScreenBottom) {
    const struct {
        engine::Size frame;
        float offset;
        float bottom; ///< design units
    } cases[] = {
        {{640, 1136}, 20, 20},
        {{1280, 2272}, 40, 20},
        // Scale 1.6875 with a band of 1.5 pixels below the design area.
        {{1080, 1920}, 1920.0f / 1136 * 380, (1920.0f / 1136 * 380 - 1.5f) / 1.6875f},
        // Scale 1.8028: the design area fills the height, bands at the sides.
        {{1536, 2048}, 2048.0f / 1136 * 380, 380},
    };
    NativeManager::setupRectangle(5);
    for (const auto& c : cases) {
        director_->getView().setFrameSize(c.frame);
        director_->getView().setDesignResolutionSize({640, 1136});
        // The rectangle is never hidden between rounds: showing it again must move the one panel
        // to fit the new frame, not add a second.
        NativeManager::showRectangle(Place::Trap, c.offset);
        const std::vector<HostPanel> shown = panelsOf(Kind::Rectangle);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0].frame.getMinY(), c.bottom, 0.01f) << c.frame.width;
        EXPECT_EQ(shown[0].frame.size, StandInHost::kRectangleSize);
        // The middle stays at 320 even on the tablet, because side bands lie equally on both sides
        // of the design area.
        EXPECT_FLOAT_EQ(shown[0].frame.getMidX(), 320);
    }
}

TEST_F(StandInHostTest, FullScreenPlaceholdersAppearTakeEveryTouchAndGoWithTheirCloseButton) {
    const struct {
        // Both requests take no arguments, so a plain function pointer lets one loop cover the two
        // kinds.
        void (*show)();
        Kind kind;
    } cases[] = {
        {&NativeManager::showInterstitial, Kind::Interstitial},
        {&NativeManager::showAdSilicon, Kind::AdSilicon},
    };
    for (const auto& c : cases) {
        c.show();
        c.show(); // asked again while up: still one
        ASSERT_EQ(panelsOf(c.kind).size(), 1u) << host::kindName(c.kind);
        const HostPanel panel = panelsOf(c.kind)[0];
        EXPECT_EQ(panel.frame, Rect(0, 0, 640, 1136));
        ASSERT_EQ(panel.buttons.size(), 1u);
        EXPECT_EQ(panel.buttons[0].label, "閉じる");

        driver_->tap({100, 100});
        EXPECT_EQ(panelsOf(c.kind).size(), 1u) << "a tap off the button leaves it up";
        EXPECT_EQ(gameTouches_, 0) << "the game sees no touch while the host's panel is up";

        // The closing tap uses the button frame copied while the panel was open. It must be
        // consumed too, or the scene beneath would receive the press that closed the panel.
        driver_->tap(centre(panel.buttons[0].frame));
        EXPECT_TRUE(panelsOf(c.kind).empty()) << host::kindName(c.kind);
        EXPECT_EQ(gameTouches_, 0);
        EXPECT_TRUE(events_.empty()) << "closing an ad answers nothing";
    }
    driver_->tap({100, 100});
    // Exactly 1 also confirms that none of the earlier taps was delivered late.
    EXPECT_EQ(gameTouches_, 1) << "with nothing up, touches reach the game";
}

TEST_F(StandInHostTest, TheDialogsButtonsRaiseTheirEventsOnceAndCloseIt) {
    // Each row gives the labels, the index of the button to tap and the one event expected. The
    // rows with "OK" twice would fail if the host chose its answer by comparing label text.
    const struct {
        const char* positive;
        const char* negative;
        std::size_t button; ///< 0 left (negative), 1 right (positive)
        const char* event;
    } cases[] = {
        {"はい", "いいえ", 1, "confirm_positive"},
        {"はい", "いいえ", 0, "confirm_negative"},
        {"OK", "OK", 1, "confirm_positive"}, // equal labels: the button decides, not the text
        {"OK", "OK", 0, "confirm_negative"},
    };
    for (const auto& c : cases) {
        // Cleared per row so the comparison below proves a single event, not merely that the right
        // one is among several.
        events_.clear();
        NativeManager::confirmMessage("答えを見ますか？", c.positive, c.negative);
        const std::optional<HostPanel> dialog = host_->findPanel(Kind::Dialog);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title, "答えを見ますか？");
        ASSERT_EQ(dialog->buttons.size(), 2u);
        // The order is swapped on the way: confirmMessage takes the positive label first, but the
        // panel lists the negative one first, on the left.
        EXPECT_EQ(dialog->buttons[0].label, c.negative);
        EXPECT_EQ(dialog->buttons[1].label, c.positive);

        driver_->tap(centre(dialog->buttons[c.button].frame));
        EXPECT_EQ(events_, Events{c.event}) << c.positive << "/" << c.negative << " " << c.button;
        EXPECT_FALSE(host_->hasModal());
    }
    EXPECT_EQ(gameTouches_, 0);
}

// Both ends of a touch must lie on the same button. The first press starts on the positive button
// and ends 200 units above it; the second starts near the dialog's top edge and ends on the
// button. Neither may answer, close the dialog or reach the scene.
TEST_F(StandInHostTest, ADialogButtonActsOnlyWhenTheTouchEndsOnIt) {
    NativeManager::confirmMessage("?", "はい", "いいえ");
    const HostPanel dialog = *host_->findPanel(Kind::Dialog);
    const Rect yes = dialog.buttons[1].frame;
    driver_->touchDown(centre(yes));
    driver_->step(1);
    driver_->touchMove({yes.getMidX(), yes.getMaxY() + 200});
    driver_->touchUp({yes.getMidX(), yes.getMaxY() + 200});
    driver_->step(1);
    EXPECT_TRUE(events_.empty());
    // The abandoned press must leave the dialog open, since the second half of the test uses the
    // same one.
    EXPECT_TRUE(host_->findPanel(Kind::Dialog));

    // A press that begins off the buttons does not act even when it ends on one.
    driver_->touchDown({dialog.frame.getMidX(), dialog.frame.getMaxY() - 10});
    driver_->touchUp(centre(yes));
    driver_->step(1);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(gameTouches_, 0);
}

// The countdown runs on frames, at 60 to the second: 5 s is 300 frames. After 299 there is 1/60 s
// left, which is still reported as 1, so the seconds are rounded up and 0 is not seen while the
// video is open.
TEST_F(StandInHostTest, TheVideoAnswersSuccessAfterFiveSecondsOfFrames) {
    NativeManager::showAdstir();
    const std::optional<HostPanel> video = host_->findPanel(Kind::Video);
    ASSERT_TRUE(video);
    EXPECT_NE(video->title.find("5"), std::string::npos) << video->title;
    EXPECT_EQ(host_->videoSecondsLeft(), 5);

    driver_->step(299);
    EXPECT_TRUE(host_->findPanel(Kind::Video)) << "still running after 299 frames";
    EXPECT_EQ(host_->videoSecondsLeft(), 1);
    EXPECT_TRUE(events_.empty());

    driver_->step(1);
    // The name is spelled out here, not taken from the constant, so a change to the event's text
    // fails this test.
    EXPECT_EQ(events_, Events{"adstir_callback_sccess"});
    EXPECT_FALSE(host_->findPanel(Kind::Video));
    // Twice the countdown's length again, enough to expose a timer that restarts or keeps firing.
    driver_->step(600);
    EXPECT_EQ(events_.size(), 1u) << "answered once";
}

TEST_F(StandInHostTest, TheVideoClosedEarlyAnswersFailed) {
    NativeManager::showAdstir();
    // 120 frames is 2 s, well inside the countdown, so the close button and not the clock ends the
    // video.
    driver_->step(120);
    const HostPanel video = *host_->findPanel(Kind::Video);
    driver_->tap(centre(video.buttons.at(0).frame));
    EXPECT_EQ(events_, Events{"adstir_callback_failed"});
    // Runs past the moment the countdown would have finished, to show that closing also cancelled
    // the pending success.
    driver_->step(600);
    EXPECT_EQ(events_, Events{"adstir_callback_failed"}) << "no success after closing";
    EXPECT_EQ(gameTouches_, 0);
}

TEST_F(StandInHostTest, TheVideoClockStandsStillWhileTheFrameLoopIsStopped) {
    NativeManager::showAdstir();
    director_->stopAnimation();
    // Twice the needed frames pass while stopped. If they counted, the video would already have
    // ended at the next check; afterwards the full 300 are run to finish it.
    driver_->step(600);
    EXPECT_TRUE(host_->findPanel(Kind::Video));
    director_->startAnimation();
    driver_->step(300);
    EXPECT_EQ(events_, Events{"adstir_callback_sccess"});
}

// Answers can be given by name, without a touch. Each closes the panel of its own kind, so a
// dialog and a video may be open together and be answered separately.
TEST_F(StandInHostTest, AnsweringAsTheHostClosesItsPanelFirst) {
    NativeManager::confirmMessage("?", "はい", "いいえ");
    NativeManager::showAdstir();
    EXPECT_TRUE(host_->answer("confirmNegative"));
    EXPECT_FALSE(host_->findPanel(Kind::Dialog));
    EXPECT_TRUE(host_->findPanel(Kind::Video)) << "only the dialog closes";
    EXPECT_TRUE(host_->answer("adstirSuccess"));
    EXPECT_FALSE(host_->hasModal());
    EXPECT_EQ(events_, (Events{"confirm_negative", "adstir_callback_sccess"}));
    // An unknown name returns false and raises nothing, which the unchanged event count confirms.
    EXPECT_FALSE(host_->answer("confirmMaybe"));
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_TRUE(host_->answer("confirmPositive")) << "an answer with nothing open still comes";
    EXPECT_EQ(events_.back(), "confirm_positive");
}

// The observer sees every call and answer; the host keeps them only when asked, so that a long
// run's memory does not grow with play.
TEST_F(StandInHostTest, EveryCallIsSeenByTheObserverAndKeptWithItsFrameWhenAsked) {
    std::vector<std::string> observed;
    // The lambda holds a reference to a local vector, so it is good only while the test body runs.
    host_->setObserver([&observed](const StandInHost::Call& call, bool isAnswer) {
        observed.push_back((isAnswer ? "answer " : "call ") + call.method);
    });
    // Makes five calls and one answer without advancing a frame. It runs twice, first with nothing
    // kept and then with keepCalls on, and the observer must report the same sequence both times.
    auto callEveryKind = [this] {
        NativeManager::sendScreen("トップ");
        NativeManager::shareTwitter("答え😀", "/tmp/shot.png", nullptr);
        NativeManager::openURL("https://apps.example.com/velvane");
        NativeManager::sendEvent("a", "b", "c");
        NativeManager::confirmMessage("?", "はい", "いいえ");
        host_->answer("confirmPositive");
    };
    const std::vector<std::string> everyKind = {"call sendScreen",     "call shareTwitter",
                                                "call openURL",        "call sendEvent",
                                                "call confirmMessage", "answer confirmPositive"};
    callEveryKind();
    EXPECT_EQ(observed, everyKind);
    // Observing does not imply keeping: by default both lists stay empty even though the observer
    // saw everything.
    EXPECT_TRUE(host_->calls().empty());
    EXPECT_TRUE(host_->answers().empty());

    observed.clear();
    host_->keepCalls(true);
    driver_->step(3);
    // Read before the calls; as no frame runs in between, it is the number each of them should
    // carry.
    const unsigned long frame = director_->getTotalFrames();
    callEveryKind();
    using Args = std::vector<engine::HostArg>;
    const auto& calls = host_->calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].method, "sendScreen");
    EXPECT_EQ(calls[0].args, Args{std::string("トップ")});
    EXPECT_EQ(calls[0].frame, frame);
    // The third argument was null and is not recorded, so two entries are expected and not three.
    EXPECT_EQ(calls[1].args, (Args{std::string("答え😀"), std::string("/tmp/shot.png")}));
    EXPECT_EQ(calls[2].args, Args{std::string("https://apps.example.com/velvane")});
    EXPECT_EQ(calls[3].args, (Args{std::string("a"), std::string("b"), std::string("c")}));
    EXPECT_EQ(host_->callsTo("openURL").size(), 1u);
    // Answers are kept in a list of their own, which is why calls() holds five entries and not
    // six.
    ASSERT_EQ(host_->answers().size(), 1u);
    EXPECT_EQ(host_->answers()[0].method, "confirmPositive");
    EXPECT_EQ(observed, everyKind);
}

TEST_F(StandInHostTest, PlaceholdersAreDrawnAboveTheRunningScene) {
    // The macro is a string literal, joined to "/assets" at compile time; the path does not depend
    // on the working directory.
    engine::Files::getInstance().setAssetRoot(VELVANE_SOURCE_DIR "/assets");
    auto renderer = engine::Renderer::createHeadless({640, 1136});
    director_->setRenderer(renderer.get());
    // An opaque red fill gives every uncovered pixel a known colour, so a panel's presence can be
    // told from a single read.
    director_->getRunningScene()->addChild(engine::ColorLayer::create({200, 0, 0, 255}));
    // Pixels are read with the origin at the top-left of the frame.
    auto pixelAt = [&renderer](Vec2 design) {
        // Design y grows upwards and pixel rows grow downwards. The frame has the design's size,
        // so only a flip is needed: design (175, 30) is pixel (175, 1106).
        return renderer->readPixel(static_cast<int>(design.x), static_cast<int>(1136 - design.y));
    };
    // Allows a difference of up to 7 per channel and ignores alpha.
    auto near = [](engine::Color4B got, engine::Color4B want) {
        return std::abs(got.r - want.r) < 8 && std::abs(got.g - want.g) < 8 &&
               std::abs(got.b - want.b) < 8;
    };
    const engine::Color4B red{200, 0, 0, 255};

    NativeManager::setupRectangle(5);
    NativeManager::showRectangle(Place::Hint, 20);
    driver_->step(1);
    // The panel spans x 170 to 470 and y 20 to 270. So (175, 30) is just inside its lower left
    // corner, (100, 30) is left of it and (320, 600) is above it.
    EXPECT_TRUE(near(pixelAt({175, 30}), {70, 96, 140, 255})) << "inside the rectangle's panel";
    EXPECT_TRUE(near(pixelAt({100, 30}), red)) << "beside it the scene shows";
    EXPECT_TRUE(near(pixelAt({320, 600}), red));

    NativeManager::hideRectangle(Place::Hint);
    NativeManager::showInterstitial();
    driver_->step(1);
    EXPECT_TRUE(near(pixelAt({100, 300}), {52, 60, 84, 255})) << "the interstitial covers it";
    const HostPanel panel = *host_->findPanel(Kind::Interstitial);
    driver_->tap(centre(panel.buttons[0].frame));
    // No step comes between the tap and this read, so it relies on tap itself running the frame
    // that redraws the scene.
    EXPECT_TRUE(near(pixelAt({100, 300}), red)) << "gone after its close button";

    // Frames without a panel leave the overlay out; the next panel is drawn all the same.
    driver_->step(3);
    NativeManager::showRectangle(Place::Hint, 20);
    driver_->step(1);
    EXPECT_TRUE(near(pixelAt({175, 30}), {70, 96, 140, 255})) << "shown after blank frames";
    // The director has only a raw pointer, and the renderer dies with this scope, before TearDown
    // runs.
    director_->setRenderer(nullptr);
}

// At the design's own frame, a tall phone's and a wide tablet's, every panel lies over the whole
// window, the bands beside the game's area too, and every text keeps inside its box, with no
// line of one or two characters closing a text of several lines.
TEST_F(StandInHostTest, PanelsLieOverTheWholeWindowAndTheirTextsFit) {
    engine::Files::getInstance().setAssetRoot(VELVANE_SOURCE_DIR "/assets");
    using Show = std::function<void()>;
    // Each entry opens one panel. The loop closes it again before the next, so every entry is
    // checked alone.
    const std::vector<std::pair<const char*, Show>> shows = {
        {"hint rectangle", [] { NativeManager::showRectangle(Place::Hint, 20); }},
        {"trap rectangle", [] { NativeManager::showRectangle(Place::Trap, 20); }},
        {"retry rectangle", [] { NativeManager::showRectangle(Place::Retry, 20); }},
        {"result rectangle", [] { NativeManager::showRectangle(Place::Result, 20); }},
        {"config rectangle", [] { NativeManager::showRectangle(Place::Config, 20); }},
        {"interstitial", &NativeManager::showInterstitial},
        {"adsilicon", &NativeManager::showAdSilicon},
        {"video", &NativeManager::showAdstir},
        {"hint dialog",
         [] { NativeManager::confirmMessage(play_text::kVideoHintQuestion, "はい", "いいえ"); }},
        {"answer dialog",
         [] { NativeManager::confirmMessage(play_text::kSeeAnswerQuestion, "はい", "いいえ"); }},
    };
    // Counts characters in UTF-8 text: continuation bytes have the form 10xxxxxx and are skipped,
    // as are spaces. "はい" is 6 bytes and counts as 2.
    const auto characters = [](const std::string& line) {
        std::size_t n = 0;
        for (unsigned char c : line)
            n += (c & 0xC0) != 0x80 && c != ' ';
        return n;
    };
    NativeManager::setupRectangle(5);
    // The three frames cover no band, bands above and below, and bands at the sides. At 1170 x
    // 2532 the scale is 1.828 and each band is about 227.6 pixels high; at 1536 x 2048 the scale
    // is 1.803 and each side band is about 191 wide.
    for (const engine::Size frame :
         {engine::Size(640, 1136), engine::Size(1170, 2532), engine::Size(1536, 2048)}) {
        SCOPED_TRACE(frame.width);
        auto renderer = engine::Renderer::createHeadless(frame);
        ASSERT_TRUE(renderer);
        director_->getView().setFrameSize(frame);
        director_->getView().setDesignResolutionSize({640, 1136});
        // Each round has its own renderer of the frame's size, detached at the end of the round
        // before it is destroyed.
        director_->setRenderer(renderer.get());
        const float scale = director_->getView().getScale();
        for (const auto& [name, show] : shows) {
            SCOPED_TRACE(name);
            show();
            driver_->step(1);
            // A copy, so panel stays valid below, where its place or button is used to close the
            // very panel it describes.
            const std::vector<HostPanel> panels = host_->panels();
            ASSERT_EQ(panels.size(), 1u);
            const HostPanel& panel = panels[0];
            // Frame pixels just inside the panel's face: at its bottom edge for a rectangle
            // (in the band below the game's area on a tall phone), at the window's top and left
            // for a full-screen one.
            const engine::Vec2 bottomLeft = director_->getView().designToFrame(panel.frame.origin);
            // Rectangles are sampled 8 design units above their lower edge and full-screen panels
            // near the window's top and left. Dialogs get neither pixel check, only the text
            // checks below.
            if (panel.kind == Kind::Rectangle) {
                EXPECT_FLOAT_EQ(bottomLeft.y, frame.height - 20);
                const engine::Color4B face =
                    renderer->readPixel(int(frame.width / 2), int(bottomLeft.y - 8 * scale));
                EXPECT_GT(face.b, 100) << "the rectangle's face is drawn whole";
            } else if (panel.kind != Kind::Dialog) {
                EXPECT_EQ(bottomLeft, engine::Vec2(0, frame.height));
                // 50 design units is about 91 pixels on the phone and 90 on the tablet, less than
                // either band, so one of the two points falls in a band on each. A face drawn only
                // over the design area would miss it.
                for (const engine::Vec2 at : {engine::Vec2(frame.width / 2, 50 * scale),
                                              engine::Vec2(50 * scale, frame.height / 2)}) {
                    EXPECT_GT(renderer->readPixel(int(at.x), int(at.y)).b, 60)
                        << "the face reaches the window's edge at " << at.x << ", " << at.y;
                }
            }
            const auto& texts = host_->overlay().placedTexts();
            // One text for the title and one for each button: a rectangle without buttons has 1, a
            // dialog has 3.
            EXPECT_EQ(texts.size(), 1 + panel.buttons.size());
            for (const host::HostOverlay::PlacedText& text : texts) {
                const std::vector<std::string>& lines = text.label->getLines();
                ASSERT_FALSE(lines.empty());
                SCOPED_TRACE(text.label->getString());
                EXPECT_LE(text.label->getContentSize().height, text.box.size.height);
                EXPECT_LE(text.label->getContentSize().width, text.box.size.width);
                // A text of one line may be as short as it likes; only a wrapped one must end with
                // at least three characters.
                if (lines.size() > 1) EXPECT_GT(characters(lines.back()), 2u) << lines.back();
            }
            // Rectangles are hidden by place. The others close through their first button, which
            // on a dialog is the negative one.
            if (panel.kind == Kind::Rectangle) {
                NativeManager::hideRectangle(static_cast<Place>(panel.place));
            } else {
                driver_->tap(centre(panel.buttons[0].frame));
            }
            driver_->step(1);
            // A panel left open here would break the count of exactly one in the next entry.
            EXPECT_TRUE(host_->panels().empty());
        }
        director_->setRenderer(nullptr);
    }
}

} // namespace
