// GameManager: the player's stored flags and hint ledger, and the advertisement rhythm
// counters of the current run. The ledger lives in the key-value store and is read and
// written on every call; the counters are plain members that start at 0 on every run.
#pragma once

#include "Data/Singleton.h"

#include <cstdint>

class GameManager : public Singleton<GameManager> {
public:
    /// Results (correct or wrong) shown since the last rectangle-ad overlay.
    std::int32_t trapAdCounter = 0;
    /// Retry and explanation popups opened since the last interstitial.
    std::int32_t playAdCounter = 0;
    /// View changes of the stage-select screen since its last interstitial.
    std::int32_t selectAdCounter = 0;

    /// True until the first launch has opened stage 1, question 1 ("FirstBoot").
    static bool isFirstBoot();
    /// Marks the first launch as done, for ever.
    static void updateFirstBoot();

    /// Whether music and sound effects play ("SoundEnable"); true when never set.
    static bool isSoundEnable();
    static void setSoundEnable(bool enable);

    /// How many hints were given for free ("CheckHintCount"); 0 when never set.
    static int getHintCheckCount();
    /// Stores the count just read plus one.
    static void incrementHintCheckCount();

    /// Whether the hint of that question has been shown ("CheckHint<stage>-<question>").
    static bool isCheckHint(int stageId, int sectionId);
    /// Marks the hint of that question as shown.
    static void checkHint(int stageId, int sectionId);
};
