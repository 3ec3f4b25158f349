/*
 * Serves one advertisement read from a local JSON file through the engine's native-ad interface.
 * The kit hands every client the same shared block of paths, log level and counters, so the totals
 * cover them together and outlast each client. Loading and rendering queue a function on the
 * Director's scheduler instead of working at once. A render needs a load already finished on the
 * same client, because it shows the advertisement which that load stored.
 */
#include "NativeAdKitStandIn.h"

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include "Data/SafeJson.h"

#include <utility>

// State that the kit and its clients share; a client may outlive the kit that made it.
struct NativeAdKitStandIn::Shared {
    std::string houseAdFile;
    std::string fontPath;
    // At 1 or more a failed load is printed, at 2 or more a successful one too.
    int logLevel = 0;
    int loads = 0;
    int renders = 0;
};

namespace {

constexpr std::size_t kMaxDescriptionBytes = 16 * 1024;
constexpr int kNoAd = 404;

// Gives nullopt both for an absent key and for a value of another type; an empty string still
// counts as present.
std::optional<std::string> stringMember(const picojson::object& object, const char* key) {
    const picojson::value* value = SafeJson::findMember(object, key);
    if (!value || !value->is<std::string>()) return std::nullopt;
    return value->get<std::string>();
}

class StandInClient : public engine::NativeAdClient {
public:
    explicit StandInClient(std::shared_ptr<NativeAdKitStandIn::Shared> shared)
        : shared_(std::move(shared)) {}

    // The count rises at the call, before the outcome is known. The queued function holds the
    // shared state and the result slot instead of this client, and a failed load leaves an
    // advertisement stored by an earlier one in place.
    void loadAd(LoadCallback callback) override {
        ++shared_->loads;
        auto shared = shared_;
        auto loaded = loaded_;
        engine::Director::getInstance()->getScheduler().performInMainThread(
            [shared, loaded, callback = std::move(callback)] {
                auto ad = NativeAdKitStandIn::readHouseAd(shared->houseAdFile);
                if (!ad) {
                    if (shared->logLevel >= 1)
                        engine::Log::print("native ad: no house advertisement in %s",
                                           shared->houseAdFile.c_str());
                    if (callback) callback(kNoAd, "no house advertisement");
                    return;
                }
                *loaded = std::move(*ad);
                if (shared->logLevel >= 2)
                    engine::Log::line("native ad: house advertisement loaded");
                // The slot is filled before this call, so the callback may ask for a render
                // straight away.
                if (callback) callback(kLoaded, "");
            });
    }

    // Without a node, a binder or a finished load nothing is queued or counted. Otherwise the
    // queued function works on copies: a later load cannot change what this render shows, the
    // caller's binder need not last, and the reference keeps the node alive until then.
    void renderAdViews(engine::Node* node, const engine::NativeAdBinder* binder) override {
        if (!node || !binder || !loaded_->has_value()) return;
        auto shared = shared_;
        auto ad = **loaded_;
        engine::RefPtr<engine::Node> target(node);
        const engine::NativeAdBinder names = *binder;
        engine::Director::getInstance()->getScheduler().performInMainThread(
            [shared, ad, target, names] {
                ++shared->renders;
                // The cast gives null for a child of another type, so that part is skipped and the
                // others are still filled.
                if (auto* image = dynamic_cast<engine::NativeAdSprite*>(
                        target->getChildByName(names.getAdImageName())))
                    image->setAdImage(ad.image);
                if (auto* label = dynamic_cast<engine::NativeAdLabel*>(
                        target->getChildByName(names.getPrTextName())))
                    label->setText(ad.label, shared->fontPath);
                if (auto* text = dynamic_cast<engine::NativeAdLabel*>(
                        target->getChildByName(names.getShortTextName())))
                    text->setText(ad.text, shared->fontPath);
            });
    }

private:
    std::shared_ptr<NativeAdKitStandIn::Shared> shared_;
    // Shared with pending loads, so a load that ends after the client is gone writes nowhere.
    std::shared_ptr<std::optional<NativeAdKitStandIn::HouseAd>> loaded_ =
        std::make_shared<std::optional<NativeAdKitStandIn::HouseAd>>();
};

} // namespace

NativeAdKitStandIn::NativeAdKitStandIn(std::string houseAdFile, std::string fontPath)
    : shared_(std::make_shared<Shared>()) {
    shared_->houseAdFile = std::move(houseAdFile);
    shared_->fontPath = std::move(fontPath);
}

void NativeAdKitStandIn::setLogLevel(int level) {
    NativeAdKit::setLogLevel(level);
    // Shared with existing clients, whose pending loads read the level when they finish.
    shared_->logLevel = level;
}

std::unique_ptr<engine::NativeAdClient> NativeAdKitStandIn::createClient(const std::string&,
                                                                         const std::string&, int) {
    // Every slot gets the same house advertisement, so key and spot id are not needed.
    return std::make_unique<StandInClient>(shared_);
}

int NativeAdKitStandIn::loadCount() const {
    return shared_->loads;
}

int NativeAdKitStandIn::renderCount() const {
    return shared_->renders;
}

std::optional<NativeAdKitStandIn::HouseAd>
NativeAdKitStandIn::readHouseAd(const std::string& file) {
    const auto text = engine::Files::getInstance().getContents(file, kMaxDescriptionBytes);
    if (!text) return std::nullopt;
    picojson::value root;
    std::string error;
    if (!SafeJson::parse(*text, root, error) || !root.is<picojson::object>()) return std::nullopt;
    const auto& object = root.get<picojson::object>();
    auto image = stringMember(object, "image");
    auto label = stringMember(object, "label");
    auto shortText = stringMember(object, "text");
    if (!image || !label || !shortText) return std::nullopt;
    return HouseAd{std::move(*image), std::move(*label), std::move(*shortText)};
}
