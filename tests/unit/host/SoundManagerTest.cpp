// SoundManager over the recording audio player, with "SoundEnable" in a temporary store.
#include "Platform/SoundManager.h"
#include "Data/GameManager.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/KeyValueStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using SeType = SoundManager::SeType;

// Plays sounds through the SoundManager singleton and reads back what a RecordingAudioPlayer
// noted, with the sound setting kept in a key-value store inside a temporary folder. SetUp opens
// the store and hands the player to AudioPlayer, keeping a raw pointer so the tests can inspect
// it. The setting is changed through GameManager or straight in the store, then a request goes
// through sound(), and the recorded calls are compared in order. SoundManager itself is not reset
// between tests; only the store and the player are new.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::KeyValueStore::open((dir_ / "store.sqlite").string()));
        auto recording = std::make_unique<engine::RecordingAudioPlayer>();
        // The pointer is taken before the move, which leaves the unique_ptr empty. It stays usable
        // until TearDown installs another player.
        player_ = recording.get();
        engine::AudioPlayer::install(std::move(recording));
    }
    void TearDown() override {
        // Replaces the player that player_ points at, so player_ must not be used after this.
        engine::AudioPlayer::install(std::make_unique<engine::RecordingAudioPlayer>());
        // Members are destroyed only after TearDown, so the store is closed while folder_ still
        // exists.
        engine::KeyValueStore::close();
    }

    SoundManager& sound() { return *Singleton<SoundManager>::getInstance(); }
    /// Calls as "name arg0" (the file name, when there is one).
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        // Only the first argument is kept; tests that care about looping, pitch, pan or gain read
        // player_->calls() themselves.
        for (const auto& call : player_->calls()) {
            out.push_back(call.args.empty() ? call.name : call.name + " " + call.args[0]);
        }
        return out;
    }

    // Must stay declared before dir_, whose initializer calls folder_.path().
    test::TempFolder folder_;
    std::filesystem::path dir_ = folder_.path();
    engine::RecordingAudioPlayer* player_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(SoundManagerTest, InitializeLoadsMusicThenEffectsInOrderAndPlaysNothing) {
    sound().initialize();
    // The vectors are compared whole, so an extra, missing or reordered preload fails.
    EXPECT_EQ(calls(), (Calls{"preloadMusic bgm.mp3", "preloadEffect correct_answer.mp3",
                              "preloadEffect incorrect_answer.mp3", "preloadEffect play_tap.mp3",
                              "preloadEffect tap.mp3"}));
    EXPECT_FALSE(player_->isMusicPlaying());
}

TEST_F(SoundManagerTest, EachEffectPlaysItsFileOnceAtPitchOneCentreFullGain) {
    const struct {
        SeType type;
        const char* file;
    } cases[] = {
        {SeType::CorrectAnswer, "correct_answer.mp3"},
        {SeType::IncorrectAnswer, "incorrect_answer.mp3"},
        {SeType::PlayTap, "play_tap.mp3"},
        {SeType::Tap, "tap.mp3"},
    };
    GameManager::setSoundEnable(true);
    for (const auto& c : cases) {
        // Clearing per case makes calls()[0] belong to this effect and the count of 1 exact.
        player_->clear();
        sound().playSe(c.type);
        ASSERT_EQ(player_->calls().size(), 1u) << c.file;
        const auto& call = player_->calls()[0];
        EXPECT_EQ(call.name, "playEffect");
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0], c.file);
        // Arguments are recorded as text; parsing them compares the values, so "1" and "1.000000"
        // would both pass.
        EXPECT_FLOAT_EQ(std::stof(call.args[1]), 1.0f) << "pitch of " << c.file;
        EXPECT_FLOAT_EQ(std::stof(call.args[2]), 0.0f) << "pan of " << c.file;
        EXPECT_FLOAT_EQ(std::stof(call.args[3]), 1.0f) << "gain of " << c.file;
    }
}

TEST_F(SoundManagerTest, SoundOffSilencesEffectsAndPlayBgmStopsTheMusic) {
    GameManager::setSoundEnable(true);
    sound().playBgm();
    ASSERT_TRUE(player_->isMusicPlaying());
    ASSERT_EQ(calls(), (Calls{"playMusic bgm.mp3"}));
    EXPECT_EQ(player_->calls()[0].args.at(1), "true") << "music loops";

    GameManager::setSoundEnable(false);
    // Drops the earlier playMusic record so that the empty list below speaks for the effects
    // alone.
    player_->clear();
    for (SeType type :
         {SeType::CorrectAnswer, SeType::IncorrectAnswer, SeType::PlayTap, SeType::Tap})
        sound().playSe(type);
    EXPECT_TRUE(calls().empty()) << "no effect plays with sound off";

    sound().playBgm();
    // With sound off, playBgm is not a no-op: it asks the player to stop, which ends music started
    // while sound was on.
    EXPECT_EQ(calls(), (Calls{"stopMusic"}));
    EXPECT_FALSE(player_->isMusicPlaying());
}

TEST_F(SoundManagerTest, StopBgmStopsWhateverTheSetting) {
    for (bool enabled : {true, false}) {
        GameManager::setSoundEnable(enabled);
        player_->clear();
        // No music was started in this test, yet the stop request still reaches the player in both
        // rounds.
        sound().stopBgm();
        EXPECT_EQ(calls(), (Calls{"stopMusic"})) << "enabled=" << enabled;
    }
}

// The title screen's and the settings popup's own toggles (the tap heard with the setting as
// it was, then the flip, then the music) are played through in TopTest and ConfigLayerTest.

TEST_F(SoundManagerTest, AFreshStoreHasSoundOn) {
    // Nothing has written "SoundEnable" to this new store, so both requests depend on the default.
    sound().playSe(SeType::Tap);
    sound().playBgm();
    EXPECT_EQ(calls(), (Calls{"playEffect tap.mp3", "playMusic bgm.mp3"}));
}

TEST_F(SoundManagerTest, TheSettingIsReadOnEveryRequest) {
    // Written behind GameManager's back: no cached value may hide the change.
    engine::KeyValueStore::getInstance().setBool("SoundEnable", false);
    sound().playSe(SeType::Tap);
    EXPECT_TRUE(calls().empty());
    engine::KeyValueStore::getInstance().setBool("SoundEnable", true);
    sound().playSe(SeType::Tap);
    // One entry in total: the first tap left no trace and the second was recorded once.
    EXPECT_EQ(calls(), (Calls{"playEffect tap.mp3"}));
}

} // namespace
