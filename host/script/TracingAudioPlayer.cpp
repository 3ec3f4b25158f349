/*
 * Reports a preload, play or stop to the observer and then passes it to the wrapped player, so the
 * trace line comes before any effect of the call. The music query is passed on without a report.
 * Neither member is checked before use: inner must not be null, and an empty observer would throw.
 */
#include "host/script/TracingAudioPlayer.h"

namespace host {

TracingAudioPlayer::TracingAudioPlayer(std::unique_ptr<engine::AudioPlayer> inner,
                                       Observer observer)
    : inner_(std::move(inner)), observer_(std::move(observer)) {}

void TracingAudioPlayer::preloadMusic(const std::string& name) {
    observer_("preloadMusic", {name});
    inner_->preloadMusic(name);
}

void TracingAudioPlayer::playMusic(const std::string& name, bool loop) {
    observer_("playMusic", {name, loop});
    inner_->playMusic(name, loop);
}

void TracingAudioPlayer::stopMusic() {
    observer_("stopMusic", {});
    inner_->stopMusic();
}

void TracingAudioPlayer::preloadEffect(const std::string& name) {
    observer_("preloadEffect", {name});
    inner_->preloadEffect(name);
}

void TracingAudioPlayer::playEffect(const std::string& name, float pitch, float pan, float gain) {
    observer_("playEffect", {name, pitch, pan, gain});
    inner_->playEffect(name, pitch, pan, gain);
}

} // namespace host
