// ArrivingAudio: an audio player for the browser, where most sounds' packages come in the
// background (host/web/loader.js). Preloading or playing music whose file has not arrived yet
// is held, its package is moved to the front of the queue, and the held call is made when it
// arrives (unless the music was stopped or changed since); a held play counts as playing.
// Preloading an effect that has not arrived is held the same way. Playing an effect, and every
// other call, passes straight on to the player it wraps (a read of a file still on its way
// fetches it there and then).
#pragma once

#include "engine/platform/AudioPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace web {

class ArrivingAudio : public engine::AudioPlayer {
public:
    explicit ArrivingAudio(std::unique_ptr<engine::AudioPlayer> inner);

    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return !heldPlay_.empty() || inner_->isMusicPlaying(); }
    void preloadEffect(const std::string& name) override;
    void playEffect(const std::string& name, float pitch, float pan, float gain) override {
        inner_->playEffect(name, pitch, pan, gain);
    }

    /// A package arrived: makes the held calls whose file is in now.
    void packageArrived();

private:
    std::unique_ptr<engine::AudioPlayer> inner_;
    std::string heldMusicPreload_, heldPlay_;
    bool heldLoop_ = false;
    std::vector<std::string> heldEffectPreloads_;
};

} // namespace web
