// ScriptPlayer frame by frame: what each command does in which frame, and how a command that
// cannot be carried out stops the script naming its line.
#include "host/script/ScriptPlayer.h"
#include "Platform/NativeManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "host/standin/StandInHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::ScriptCommand;
using host::ScriptPlayer;

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        host_.install();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        env_.touch = [this](engine::TouchPhase phase, int, engine::Vec2 at) {
            // Indexed by the phase's number, so it covers began, moved and ended and no later
            // phase.
            const char* names[] = {"began", "moved", "ended"};
            char text[64];
            std::snprintf(text, sizeof text, "%d %s %g,%g", frame_, names[static_cast<int>(phase)],
                          at.x, at.y);
            log_.push_back(text);
        };
        env_.setBackground = [this](bool background) {
            log_.push_back(std::to_string(frame_) + (background ? " background" : " foreground"));
        };
    }
    void TearDown() override {
        // Done first, while `host_` still exists: it is a member and goes away with the fixture.
        engine::HostBridge::install(nullptr);
        engine::Director::destroyInstance();
    }

    /// Plays `text` to its end (or 1000 frames); the frames it took.
    int play(const std::string& text, ScriptPlayer** out = nullptr) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(host::parseScript(text, commands, error)) << error;
        // Kept in a member so that tests can ask for the result after play() returns. The next
        // play() replaces it, and a pointer from `out` is then no longer valid.
        player_ = std::make_unique<ScriptPlayer>(commands, host_, env_);
        if (out) *out = player_.get();
        // The counter is a member because the logging callbacks print it. beforeFrame() acts first
        // and the engine's frame follows; when it returns false that frame is not run, so the
        // result is the number of frames played.
        for (frame_ = 0; frame_ < 1000; ++frame_) {
            if (!player_->beforeFrame()) break;
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        }
        return frame_;
    }

    host::StandInHost host_;
    ScriptPlayer::Environment env_;
    std::unique_ptr<ScriptPlayer> player_;
    std::vector<std::string> log_;
    int frame_ = 0;
};

using Log = std::vector<std::string>;

TEST_F(ScriptPlayerTest, TapsAndDragsTakeTheirFramesInOrder) {
    // The tap takes frames 0 and 1. The drag begins in 2, moves in thirds in 3, 4 and 5 and ends
    // in 6. Two idle frames are 7 and 8. Background takes no frame of its own, so the wait starts
    // in 9 as well: 0.05 s at 60 frames a second is 3 frames, which puts foreground in 12.
    const int frames = play(R"({"tap": [10, 20]}
{"drag": [[0, 0], [30, 60]], "steps": 3}
{"frames": 2}
{"background": true}
{"wait": 0.05}
{"foreground": true}
)");
    EXPECT_EQ(log_, (Log{"0 began 10,20", "1 ended 10,20", "2 began 0,0", "3 moved 10,20",
                         "4 moved 20,40", "5 moved 30,60", "6 ended 30,60", "9 background",
                         "12 foreground"}));
    // Foreground is carried out in the same beforeFrame() call that reports the end, so frame 12
    // itself is not run.
    EXPECT_EQ(frames, 12);
    EXPECT_TRUE(player_->isFinished());
    EXPECT_FALSE(player_->failed());
}

TEST_F(ScriptPlayerTest, HostAnswersGoThroughTheStandInHost) {
    std::vector<std::string> events;
    engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "confirm_positive",
        [&events](engine::CustomEvent* e) { events.push_back(e->getEventName()); });
    // Opens the dialog that the script's answer needs. The answer must both raise the game's event
    // and close the dialog.
    NativeManager::confirmMessage("?", "はい", "いいえ");
    play(R"({"host": "confirmPositive"})");
    EXPECT_EQ(events, std::vector<std::string>{"confirm_positive"});
    EXPECT_FALSE(host_.hasModal());
}

TEST_F(ScriptPlayerTest, ACommandThatCannotBeCarriedOutStopsTheScriptNamingItsLine) {
    // The message holds the line, the command as read and the reason. The last case fails because
    // `env_` is given no folder for shots.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"{\"frames\": 1}\n{\"press\": \"image/top/none.png\"}\n{\"frames\": 5}",
         "script line 2 (press image/top/none.png): no visible, touchable button with that image"},
        {"{\"tap_in\": \"image/illust/none.png\", \"at\": [1, 2]}",
         "script line 1 (tap_in image/illust/none.png at [1, 2]): no visible sprite with that "
         "image"},
        {"{\"shot\": \"title\"}", "script line 1 (shot title): no shots folder (--shots DIR)"},
    };
    for (const auto& c : cases) {
        log_.clear();
        ScriptPlayer* player = nullptr;
        play(c.script, &player);
        EXPECT_TRUE(player->failed()) << c.script;
        EXPECT_EQ(player->error(), c.error);
        // A command that fails must not have sent part of its touch either.
        EXPECT_TRUE(log_.empty()) << "nothing after the failing command";
    }
}

TEST_F(ScriptPlayerTest, APressIsRefusedWhileTheHostsPanelIsInFront) {
    NativeManager::showInterstitial();
    ScriptPlayer* player = nullptr;
    play(R"({"press": "image/top/btn_start.png"})", &player);
    EXPECT_TRUE(player->failed());
    // The empty scene has no such button anyway, so the reason is checked too: the panel has to be
    // noticed before the button is looked for.
    EXPECT_NE(player->error().find("the host's interstitial is in front of the game"),
              std::string::npos)
        << player->error();
}

} // namespace
