#include "Platform/SoundManager.h"

#include "Data/GameManager.h"
#include "engine/platform/AudioPlayer.h"

namespace {

// The player is fetched on every request rather than kept: the runner and the tests install
// their own players, and a kept reference would outlive the one it points to.
engine::AudioPlayer& player() {
    return engine::AudioPlayer::get();
}

constexpr SoundManager::SeType kEffects[] = {
    SoundManager::SeType::CorrectAnswer,
    SoundManager::SeType::IncorrectAnswer,
    SoundManager::SeType::PlayTap,
    SoundManager::SeType::Tap,
};

} // namespace

const char* SoundManager::seFile(SeType type) {
    switch (type) {
    case SeType::CorrectAnswer:
        return "correct_answer.mp3";
    case SeType::IncorrectAnswer:
        return "incorrect_answer.mp3";
    case SeType::PlayTap:
        return "play_tap.mp3";
    case SeType::Tap:
        return "tap.mp3";
    }
    return "";
}

void SoundManager::initialize() {
    player().preloadMusic(kBgmFile);
    for (SeType type : kEffects)
        player().preloadEffect(seFile(type));
}

void SoundManager::playBgm() {
    if (!GameManager::isSoundEnable()) {
        stopBgm();
        return;
    }
    player().playMusic(kBgmFile, true);
}

void SoundManager::stopBgm() {
    player().stopMusic();
}

void SoundManager::playSe(SeType type) {
    if (!GameManager::isSoundEnable()) return;
    player().playEffect(seFile(type), 1.0f, 0.0f, 1.0f);
}
