// NativeAdKitStandIn: the desktop's native-ad kit. Its clients serve one local house
// advertisement, described by a small JSON file among the assets:
//
//     {"image": "image/housead/housead.png", "label": "PR", "text": "..."}
//
// A load reads that file on the next frame and reports NativeAdClient::kLoaded (or 404 with a
// message when the file is missing or malformed); a render fills the node's named children on
// the frame after it was asked for. Nothing goes to the network and no key is ever logged.
#pragma once

#include "engine/platform/NativeAdKit.h"

#include <memory>
#include <optional>
#include <string>

class NativeAdKitStandIn : public engine::NativeAdKit {
public:
    /// What the house advertisement shows.
    struct HouseAd {
        std::string image; ///< search-path name of the ad image
        std::string label; ///< advertising label ("PR")
        std::string text;  ///< short text
    };

    /// `houseAdFile`: the description above (search-path name); `fontPath`: the font the
    /// kit's labels are drawn in.
    explicit NativeAdKitStandIn(std::string houseAdFile = "image/housead/housead.json",
                                std::string fontPath = "fonts/logotypejp_mp_b_1.1.ttf");

    void setLogLevel(int level) override;
    std::unique_ptr<engine::NativeAdClient>
    createClient(const std::string& apiKey, const std::string& spotId, int prLabelOption) override;

    /// Loads asked for so far, over every client of this kit.
    int loadCount() const;
    /// Renders carried out so far, over every client of this kit.
    int renderCount() const;

    /// Reads a house-ad description; nullopt (and no exception) when it is missing, too large,
    /// not a JSON object, or lacks one of the three strings.
    static std::optional<HouseAd> readHouseAd(const std::string& file);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
