/*
 * Checks the audio layer at three levels: the recording player by the text it keeps for its calls,
 * the pan and gain arithmetic by tables of values, and the SDL player by playing a short MP3. The
 * SDL tests judge the player by isMusicPlaying and by the captured log, because sound itself is
 * out of their reach. Their fixture points the shared Files instance at the fixture folder and a
 * temporary folder, then puts it back.
 */
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/AudioPan.h"

#include "support/TempFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using engine::AudioPlayer;
using engine::RecordingAudioPlayer;

namespace {

std::vector<std::string> lines(const RecordingAudioPlayer& player) {
    std::vector<std::string> out;
    for (const RecordingAudioPlayer::Call& call : player.calls())
        out.push_back(call.line());
    return out;
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of zero. The steady clock keeps the limit right if the system time is changed meanwhile.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Files is shared by the whole process, so the settings made in SetUp would reach later tests if
// TearDown did not put them back.
class SdlAudioPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Files::getInstance().setAssetRoot(VELVANE_SOURCE_DIR
                                                  "/tests/unit/engine_platform/fixtures");
        // Lets a test write a file of its own, such as broken.mp3, and have the player find it by
        // its bare name.
        engine::Files::getInstance().addSearchPath(scratch.path());
    }
    void TearDown() override {
        engine::Files::getInstance().setAssetRoot(".");
        engine::Files::getInstance().clearSearchPaths();
    }
    test::TempFolder scratch;
};

} // namespace

TEST(RecordingAudioPlayer, RecordsEveryCallInOrder) {
    RecordingAudioPlayer player;
    EXPECT_FALSE(player.isMusicPlaying());
    player.preloadMusic("bgm.mp3");
    player.playMusic("bgm.mp3", true);
    EXPECT_TRUE(player.isMusicPlaying());
    player.preloadEffect("tap.mp3");
    player.playEffect("tap.mp3", 1.0f, 0.0f, 1.0f);
    player.playEffect("ok.mp3", 1.25f, -0.5f, 0.3f);
    player.stopMusic();
    EXPECT_FALSE(player.isMusicPlaying());
    player.playMusic("clear.mp3", false);
    // Numbers appear in their shortest form: 1.0f is written as 1, and 1.25f as 1.25.
    EXPECT_EQ(lines(player), (std::vector<std::string>{
                                 "preloadMusic bgm.mp3",
                                 "playMusic bgm.mp3 true",
                                 "preloadEffect tap.mp3",
                                 "playEffect tap.mp3 1 0 1",
                                 "playEffect ok.mp3 1.25 -0.5 0.3",
                                 "stopMusic",
                                 "playMusic clear.mp3 false",
                             }));
    ASSERT_EQ(player.calls()[4].args.size(), 4u);
    EXPECT_EQ(player.calls()[4].args[0], "ok.mp3");
    player.clear();
    EXPECT_TRUE(player.calls().empty());
}

TEST(RecordingAudioPlayer, IsTheSharedPlayerUntilAnotherIsInstalled) {
    AudioPlayer::get().playEffect("a.mp3");
    auto* recording = dynamic_cast<RecordingAudioPlayer*>(&AudioPlayer::get());
    ASSERT_NE(recording, nullptr);
    // Only the last line is compared, as tests run earlier may have left calls in the shared
    // player. The omitted arguments come out as 1, 0 and 1.
    EXPECT_EQ(lines(*recording).back(), "playEffect a.mp3 1 0 1");

    auto mine = std::make_unique<RecordingAudioPlayer>();
    // install takes the ownership, so a plain pointer is kept to look into the player. It must not
    // be used once the next install has replaced it.
    RecordingAudioPlayer* installed = mine.get();
    AudioPlayer::install(std::move(mine));
    AudioPlayer::get().stopMusic();
    EXPECT_EQ(lines(*installed), (std::vector<std::string>{"stopMusic"}));
    AudioPlayer::install(nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioPlayer*>(&AudioPlayer::get()), nullptr);
}

TEST(AudioPan, PanAndGainMapOntoTheMixersVolumes) {
    struct Case {
        float pan;
        int left, right;
    };
    // Panning lowers only the far side: at -0.5 the left stays at 255 and the right falls to
    // 127.5, rounded to 128. Values beyond 1 or -1 are clamped, and NaN counts as the centre.
    const Case pans[] = {{-1.0f, 255, 0}, {-0.5f, 255, 128}, {0.0f, 255, 255}, {0.5f, 128, 255},
                         {1.0f, 0, 255},  {3.0f, 0, 255},    {-3.0f, 255, 0},  {NAN, 255, 255}};
    for (const Case& c : pans) {
        SCOPED_TRACE(c.pan);
        const auto [left, right] = engine::audio::stereoVolumes(c.pan);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    struct Gain {
        float gain;
        int volume;
    };
    // Gain is scaled to 0..128 and clamped: 0.5 gives 64, and 2.0 stays at 128. Unlike a NaN pan,
    // a NaN gain gives 0.
    for (const Gain g : {Gain{0.0f, 0}, Gain{0.5f, 64}, Gain{1.0f, 128}, Gain{2.0f, 128},
                         Gain{-1.0f, 0}, Gain{NAN, 0}}) {
        SCOPED_TRACE(g.gain);
        EXPECT_EQ(engine::audio::channelVolume(g.gain), g.volume);
    }
}

TEST_F(SdlAudioPlayerTest, PlaysMp3MusicAndEffectsHeadless) {
    // The capture outlives the player, so a message logged while the player is destroyed fails the
    // test too.
    engine::LogCapture log;
    {
        std::unique_ptr<AudioPlayer> player = engine::createSdlAudioPlayer();
        player->preloadMusic("tone.mp3");
        player->playMusic("tone.mp3", false);
        EXPECT_TRUE(player->isMusicPlaying());
        // Played once, the third of a second of music ends by itself.
        EXPECT_TRUE(waitUntil([&] { return !player->isMusicPlaying(); }, std::chrono::seconds(5)));

        player->playMusic("tone.mp3", true);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(player->isMusicPlaying()); // looping: still on after its own length
        player->stopMusic();
        EXPECT_FALSE(player->isMusicPlaying());

        player->preloadEffect("tone.mp3");
        player->playEffect("tone.mp3", 1.0f, 0.0f, 1.0f);
        player->playEffect("tone.mp3", 2.0f, -1.0f, 0.25f); // pitch is ignored
        for (int i = 0; i < 40; ++i) // more than there are channels: the rest are dropped
            player->playEffect("tone.mp3", 1.0f, 0.7f, 0.5f);
    }
    // The streamed front() is evaluated only when the expectation fails, that is when there is a
    // line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SdlAudioPlayerTest, MissingOrUndecodableFilesAreLoggedOnceAndStaySilent) {
    scratch.write("broken.mp3", "this is no sound at all");
    engine::LogCapture log;
    std::unique_ptr<AudioPlayer> player = engine::createSdlAudioPlayer();
    for (int i = 0; i < 3; ++i) {
        player->playEffect("missing.mp3");
        player->playMusic("missing.mp3", true);
        player->preloadEffect("broken.mp3");
        player->playEffect("broken.mp3");
    }
    EXPECT_FALSE(player->isMusicPlaying());
    // Three rounds of four calls make twelve failures but two lines, one for each file name.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("missing.mp3"));
    EXPECT_TRUE(log.contains("broken.mp3"));
    player->playEffect("tone.mp3"); // the good file still plays
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SdlAudioPlayerTest, WithoutASoundDeviceItFallsBackToSilence) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
    engine::LogCapture log;
    {
        std::unique_ptr<AudioPlayer> player = engine::createSdlAudioPlayer();
        player->playMusic("tone.mp3", true);
        EXPECT_TRUE(player->isMusicPlaying());
        player->playEffect("tone.mp3");
    }
    // A variable that was unset before is unset again, not left as an empty string.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no sound device"));
}
