// TracingAudioPlayer: an audio player that reports every call and passes it on to the player
// it wraps (the runner traces the game's sound this way).
#pragma once

#include "engine/platform/AudioPlayer.h"
#include "host/script/Trace.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

class TracingAudioPlayer : public engine::AudioPlayer {
public:
    /// `call` is "preloadMusic", "playMusic", "stopMusic", "preloadEffect" or "playEffect".
    using Observer =
        std::function<void(const std::string& call, const std::vector<TraceValue>& args)>;

    TracingAudioPlayer(std::unique_ptr<engine::AudioPlayer> inner, Observer observer);

    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return inner_->isMusicPlaying(); }
    void preloadEffect(const std::string& name) override;
    void playEffect(const std::string& name, float pitch, float pan, float gain) override;

private:
    std::unique_ptr<engine::AudioPlayer> inner_;
    Observer observer_;
};

} // namespace host
