// SoundManager: the background music and the four sound effects, played through the engine's
// audio player. Every request reads the player's "SoundEnable" setting afresh: with sound off,
// effects are skipped and a request for music stops it.
#pragma once

#include "Data/Singleton.h"

class SoundManager : public Singleton<SoundManager> {
public:
    /// The effects, in the order they are loaded.
    enum class SeType { CorrectAnswer = 0, IncorrectAnswer = 1, PlayTap = 2, Tap = 3 };

    /// Search-path names of the music and of each effect.
    static constexpr const char* kBgmFile = "bgm.mp3";
    static const char* seFile(SeType type);

    /// Loads the music, then the four effects; plays nothing. Called once at launch.
    void initialize();
    /// Plays the music looping for ever when sound is on; otherwise stops it.
    void playBgm();
    /// Stops the music; it stays loaded for a later playBgm().
    void stopBgm();
    /// Plays the effect once (pitch 1, centre, gain 1) when sound is on.
    void playSe(SeType type);
};
