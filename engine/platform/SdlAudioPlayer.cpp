/*
 * Plays music and sound effects through SDL_mixer. The audio device is opened by the first request
 * that has to load a sound, not at construction, and the outcome is kept in state_ for the life of
 * the player. Preloading and playing both go through loaded(), which tries a cache, then resolves
 * the file name, then loads the file, so a preload just fills the cache that a later play hits.
 * Music uses the mixer's single music stream, while effects share a growing pool of channels.
 * Nothing here locks, so calls must not overlap.
 */
#include "engine/platform/AudioPan.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <set>

namespace engine {

namespace {

// The pool starts at this size and grows by half of it at a time, 16, 24, 32, until it reaches
// kMostChannels.
constexpr int kChannels = 16;
constexpr int kMostChannels = 32;

class SdlAudioPlayer : public AudioPlayer {
public:
    ~SdlAudioPlayer() override;
    void preloadMusic(const std::string& name) override { music(name); }
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void preloadEffect(const std::string& name) override { effect(name); }
    void playEffect(const std::string& name, float pitch, float pan, float gain) override;

private:
    // Failed is final: ensureOpen does not try again, and later loads return null.
    enum class State { Closed, Open, Failed };
    bool ensureOpen();
    bool openDevice();
    /// The sound `name` from `cache`, loaded with `load` on first use; null when it failed.
    template <typename Sound, typename Load>
    Sound* loaded(std::map<std::string, Sound*>& cache, const std::string& name, Load load);
    Mix_Music* music(const std::string& name);
    Mix_Chunk* effect(const std::string& name);
    std::string pathOf(const std::string& name);
    void failedOnce(const std::string& name, const char* what);
    int freeChannel();

    State state_ = State::Closed;
    // Both caches own their mixer objects. Only successful loads are entered, so a cached pointer
    // is not null.
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> failed_; ///< names already reported, not tried again
};

// Playback is halted before the sounds are freed, and they are freed while the mixer is still
// open; the device and the SDL subsystem go last. In the other states the caches are empty and
// openDevice has already undone its own partial work.
SdlAudioPlayer::~SdlAudioPlayer() {
    if (state_ != State::Open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : effects_)
        Mix_FreeChunk(chunk);
    for (auto& [name, track] : music_)
        Mix_FreeMusic(track);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioPlayer::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The device must be open before anything is loaded: music loaded earlier is refused as
    // an unknown format.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        // Balances the init above. Without it a second attempt would find the subsystem already
        // running and keep the old driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool SdlAudioPlayer::ensureOpen() {
    if (state_ != State::Closed) return state_ == State::Open;
    // Recorded before the attempt, so an early return leaves the failure in place; only reaching
    // the end changes it to Open.
    state_ = State::Failed;
    if (!openDevice()) {
        // No sound card (or none we may use): SDL's dummy driver consumes the sound silently.
        Log::print("audio: no sound device (%s); playing silently", SDL_GetError());
        // Override priority is needed because a driver set through the environment would otherwise
        // win over this hint.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openDevice()) {
            Log::print("audio: the silent driver failed too (%s); no audio", SDL_GetError());
            return false;
        }
    }
    // Missing MP3 support is only logged, so sounds in other formats can still load.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        Log::print("audio: MP3 support is missing (%s)", Mix_GetError());
    Mix_AllocateChannels(kChannels);
    state_ = State::Open;
    return true;
}

std::string SdlAudioPlayer::pathOf(const std::string& name) {
    const std::string path = Files::getInstance().fullPathForFilename(name);
    if (path.empty()) failedOnce(name, "no such file");
    return path;
}

void SdlAudioPlayer::failedOnce(const std::string& name, const char* what) {
    if (failed_.insert(name).second) Log::print("audio: %s: %s", name.c_str(), what);
}

template <typename Sound, typename Load>
Sound* SdlAudioPlayer::loaded(std::map<std::string, Sound*>& cache, const std::string& name,
                              Load load) {
    // The cache comes before failed_, so a track that loaded but once failed to start is still
    // returned and can be tried again.
    if (const auto found = cache.find(name); found != cache.end()) return found->second;
    // failed_ is shared by music and effects. A device failure is not recorded there, since it
    // concerns no single name.
    if (failed_.count(name) || !ensureOpen()) return nullptr;
    const std::string path = pathOf(name);
    if (path.empty()) return nullptr;
    Sound* sound = load(path.c_str());
    if (!sound) {
        failedOnce(name, Mix_GetError());
        return nullptr;
    }
    cache[name] = sound;
    return sound;
}

Mix_Music* SdlAudioPlayer::music(const std::string& name) {
    return loaded(music_, name, [](const char* path) { return Mix_LoadMUS(path); });
}

Mix_Chunk* SdlAudioPlayer::effect(const std::string& name) {
    // Mix_LoadWAV decodes any format the mixer knows, MP3 included.
    return loaded(effects_, name, [](const char* path) { return Mix_LoadWAV(path); });
}

void SdlAudioPlayer::playMusic(const std::string& name, bool loop) {
    Mix_Music* track = music(name);
    if (!track) return;
    // A count of -1 repeats the track until it is halted; 1 plays it once.
    if (Mix_PlayMusic(track, loop ? -1 : 1) != 0) failedOnce(name, Mix_GetError());
}

void SdlAudioPlayer::stopMusic() {
    if (state_ == State::Open) Mix_HaltMusic();
}

// Asking does not open the device, and paused music counts as not playing.
bool SdlAudioPlayer::isMusicPlaying() const {
    return state_ == State::Open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

int SdlAudioPlayer::freeChannel() {
    int count = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < count; ++channel)
        if (Mix_Playing(channel) == 0) return channel;
    if (count >= kMostChannels) return -1; // a crowd of effects: this one is dropped
    // With all 16 channels busy the pool becomes 24, and the old count, 16, is the index of the
    // first new channel.
    Mix_AllocateChannels(count + kChannels / 2);
    return count;
}

// The pitch is not applied. An effect that was not preloaded is loaded here, on its first play.
void SdlAudioPlayer::playEffect(const std::string& name, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = effect(name);
    if (!chunk) return;
    const int channel = freeChannel();
    if (channel < 0) return;
    // Volume and panning are set on the channel before it starts, so no sample plays unmixed.
    Mix_Volume(channel, audio::channelVolume(gain));
    const auto [left, right] = audio::stereoVolumes(pan);
    if (Mix_SetPanning(channel, left, right) == 0)
        Log::print("audio: panning of %s failed: %s", name.c_str(), Mix_GetError());
    if (Mix_PlayChannel(channel, chunk, 0) < 0)
        Log::print("audio: %s could not be played: %s", name.c_str(), Mix_GetError());
}

} // namespace

std::unique_ptr<AudioPlayer> createSdlAudioPlayer() {
    return std::make_unique<SdlAudioPlayer>();
}

} // namespace engine
