// NendAd: the node that shows one native advertisement. It builds three named children (the
// ad image, the advertising label and the short text), asks its kit client to load one ad,
// and once the ad has arrived asks the client to render it into those children. The nodes are
// cached by GameManager for the whole run, so each ad is loaded once and the same node is
// shown again by every stage-select screen.
#pragma once

#include "engine/core/Node.h"

#include <string>

namespace engine {
class NativeAdBinder;
class NativeAdClient;
} // namespace engine

class NendAd : public engine::Node {
public:
    /// Content size of the node in design units.
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 400;

    /// A node numbered `number` (its children's names end in it), loading one ad of the slot
    /// (`apiKey`, `spotId`). Not autoreleased: the caller holds the one reference. Null when
    /// the node cannot be set up.
    static NendAd* create(std::string apiKey, std::string spotId, int number);
    using engine::Node::init;
    bool init(std::string apiKey, std::string spotId, int number);

    engine::NativeAdClient* nendClient = nullptr; ///< shared through the GameManager cache
    engine::NativeAdBinder* nendBinder = nullptr; ///< names this node's three children

protected:
    NendAd() = default;
    ~NendAd() override;
};
