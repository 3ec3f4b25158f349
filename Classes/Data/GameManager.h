// GameManager: the player's stored flags and hint ledger, and the advertisement rhythm
// counters of the current run. The ledger lives in the key-value store and is read and
// written on every call; the counters are plain members that start at 0 on every run.
#pragma once

#include "Data/Singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NendAd;
namespace engine {
class NativeAdClient;
}

class GameManager : public Singleton<GameManager> {
public:
    /// Results (correct or wrong) shown since the last rectangle-ad overlay.
    std::int32_t trapAdCounter = 0;
    /// Retry and explanation popups opened since the last interstitial.
    std::int32_t playAdCounter = 0;
    /// View changes of the stage-select screen since its last interstitial.
    std::int32_t selectAdCounter = 0;

    /// Sets the run's counters back to 0.
    void resetRun() { trapAdCounter = playAdCounter = selectAdCounter = 0; }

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

    // ---- Native-ad caches (GameManagerNativeAds.cpp) ----------------------------------------

    /// One kit client per API key, made on first request; kept for the run.
    std::map<std::string, engine::NativeAdClient*> nendClients;
    /// The ad nodes made for each API key, by number; each holds one reference, for the run.
    std::map<std::string, std::vector<NendAd*>> nendAds;

    /// The client cached under `apiKey`, made with (apiKey, spotId) when there is none yet. A
    /// later request with the same key and another spot id gets the first client.
    engine::NativeAdClient* getNendclient(std::string apiKey, std::string spotId);
    /// Ad node number `index` for `apiKey`; missing nodes up to it are made first, all
    /// numbered `index`.
    NendAd* getNendAd(std::string apiKey, std::string spotId, int index);
    /// Lets go of every cached node and client. For the end of the engine's run only (the
    /// game's director calls it as it goes); until then they are kept.
    void releaseNativeAds();
};
