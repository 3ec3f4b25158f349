/*
 * Keeps one player for the whole process, created on first use; install() destroys the previous
 * one, so references from get() end there.
 */
#include "engine/platform/AudioPlayer.h"

namespace engine {

namespace {

std::unique_ptr<AudioPlayer>& installed() {
    static std::unique_ptr<AudioPlayer> player = std::make_unique<RecordingAudioPlayer>();
    return player;
}

} // namespace

AudioPlayer& AudioPlayer::get() {
    return *installed();
}

void AudioPlayer::install(std::unique_ptr<AudioPlayer> player) {
    installed() = player ? std::move(player) : std::make_unique<RecordingAudioPlayer>();
}

} // namespace engine
