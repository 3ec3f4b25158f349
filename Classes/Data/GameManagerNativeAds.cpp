// GameManager's caches of native-ad objects: one kit client per API key, and the ad nodes
// made for each key, by number. Both live for the whole run, so each ad is loaded once.
#include "Data/GameManager.h"

#include "Platform/NendAd.h"

#include "engine/platform/NativeAdKit.h"

engine::NativeAdClient* GameManager::getNendclient(std::string apiKey, std::string spotId) {
    // Keyed by the API key alone: a later request with another spot id gets the first client.
    auto found = nendClients.find(apiKey);
    if (found != nendClients.end()) return found->second;
    engine::NativeAdClient* client =
        engine::NativeAdKit::get().createClient(apiKey, spotId, /*prLabelOption=*/0).release();
    nendClients[apiKey] = client;
    return client;
}

NendAd* GameManager::getNendAd(std::string apiKey, std::string spotId, int index) {
    if (index < 0) return nullptr;
    const auto stored = nendAds.find(apiKey);
    std::vector<NendAd*> ads = stored != nendAds.end() ? stored->second : std::vector<NendAd*>();
    if (ads.size() <= std::size_t(index)) {
        // Every node appended by this call carries the same number, `index`.
        while (ads.size() < std::size_t(index) + 1)
            ads.push_back(NendAd::create(apiKey, spotId, index));
        nendAds[apiKey] = ads;
    }
    return ads[std::size_t(index)];
}

void GameManager::releaseNativeAds() {
    for (auto& [key, ads] : nendAds) {
        for (NendAd* ad : ads) {
            if (!ad) continue;
            // A load still under way must not reach the client deleted below.
            ad->nendClient = nullptr;
            ad->release();
        }
    }
    nendAds.clear();
    for (auto& [key, client] : nendClients)
        delete client;
    nendClients.clear();
}
