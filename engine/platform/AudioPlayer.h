// AudioPlayer: music (preload, play looping, stop) and sound effects (preload, play once with
// pitch, pan and gain). An SDL_mixer implementation plays sound; a recording one lets tests
// see the calls. Names are search-path file names ("bgm.mp3").
//
// The SDL_mixer player ignores pitch (every effect plays at its own pitch); pan and gain are
// applied. A file that is missing or cannot be decoded is logged once and stays silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    virtual void preloadMusic(const std::string& name) = 0;
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& name) = 0;
    /// pitch 1.0 = unchanged, pan −1 (left) .. 1 (right), gain 0..1.
    virtual void playEffect(const std::string& name, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f) = 0;

    /// The player the game uses (silent recording player until one is installed).
    static AudioPlayer& get();
    /// Installs `player` (null puts back a recording player).
    static void install(std::unique_ptr<AudioPlayer> player);
};

/// Plays nothing and keeps nothing but whether music is playing (a headless run's player: a
/// trace, when asked for, records the calls).
class SilentAudioPlayer : public AudioPlayer {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override { playing_ = true; }
    void stopMusic() override { playing_ = false; }
    bool isMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string&) override {}
    void playEffect(const std::string&, float, float, float) override {}

private:
    bool playing_ = false;
};

/// Records every call as a line like "playEffect tap.mp3 1 0 1"; plays nothing. Numbers are
/// written in their shortest form ("1", "0.5"), the loop flag as "true"/"false".
class RecordingAudioPlayer : public AudioPlayer {
public:
    struct Call {
        std::string name;              ///< "preloadMusic", "playMusic", "stopMusic", ...
        std::vector<std::string> args; ///< arguments as text
        /// The name and the arguments separated by spaces: "playEffect tap.mp3 1 0 1".
        std::string line() const;
    };
    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return playing_; }
    void preloadEffect(const std::string& name) override;
    void playEffect(const std::string& name, float pitch, float pan, float gain) override;
    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    bool playing_ = false;
};

/// SDL_mixer player; opens the audio device on first use (headless: SDL_AUDIODRIVER=dummy).
/// Without a usable sound device it falls back to SDL's dummy driver, and failing that it
/// plays nothing; it never fails the program.
std::unique_ptr<AudioPlayer> createSdlAudioPlayer();

} // namespace engine
