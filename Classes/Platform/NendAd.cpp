/*
 * Builds the node for one native ad and starts its loading. init() gives the children names ending
 * in the node's number, passes the same names to a binder and asks the client for an ad. When the
 * ad arrives, the callback has the client render it into this node through the binder, so the
 * names are the link between ad and children.
 */
#include "NendAd.h"

#include "Data/GameManager.h"

#include "engine/core/Ref.h"
#include "engine/platform/NativeAdKit.h"

#include <cstdio>
#include <new>

using engine::Size;
using engine::Vec2;

namespace {

constexpr float kFontSize = 48;
constexpr float kPrLabelHeight = 100;

std::string numberedName(const char* format, int number) {
    // The longest format has 26 characters before the number and a 32-bit int adds at most 11, so
    // 64 bytes hold the result and its terminator.
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

} // namespace

NendAd* NendAd::create(std::string apiKey, std::string spotId, int number) {
    auto* node = new (std::nothrow) NendAd();
    if (node && node->init(std::move(apiKey), std::move(spotId), number)) return node;
    // A node that failed init() still has its creation reference, and giving that up frees it.
    if (node) node->release();
    return nullptr;
}

NendAd::~NendAd() {
    // The binder was made for this node alone and goes with it; the client is shared through the
    // cache and must not be deleted here.
    delete nendBinder;
}

// False only when the base node fails. A child, binder or client that the kit does not supply is
// passed over, so create() can return a node that stays blank.
bool NendAd::init(std::string apiKey, std::string spotId, int number) {
    if (!Node::init()) return false;
    setContentSize(Size(kWidth, kHeight));
    setAnchorAffectsPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));

    engine::NativeAdKit& kit = engine::NativeAdKit::get();
    kit.setLogLevel(1);

    const std::string imageName = numberedName("NendNativeAdImageSprite%d", number);
    const std::string prName = numberedName("NendNativeAdPrLabel%d", number);
    const std::string textName = numberedName("NendNativeAdShortTextLabel%d", number);

    if (engine::NativeAdSprite* image = kit.createNativeSprite()) {
        image->setName(imageName);
        image->setContentSize(getContentSize());
        image->setPosition(kWidth / 2, kHeight / 2);
        addChild(image);
    }
    if (engine::NativeAdLabel* pr = kit.createNativeLabel()) {
        pr->setName(prName);
        pr->setDimensions(kWidth, kPrLabelHeight);
        pr->setAlignment(engine::TextHAlign::Left, engine::TextVAlign::Top);
        // y is 400 - 100 / 2 = 350, which sets the label in the top strip of the node.
        pr->setPosition(kWidth / 2, kHeight - kPrLabelHeight / 2);
        pr->setTextColor(engine::Color3B::BLACK);
        pr->setSystemFontSize(kFontSize);
        addChild(pr);
    }
    if (engine::NativeAdLabel* text = kit.createNativeLabel()) {
        text->setName(textName);
        text->setDimensions(kWidth, kHeight);
        text->setAlignment(engine::TextHAlign::Left, engine::TextVAlign::Bottom);
        text->setPosition(kWidth / 2, kHeight / 2);
        text->setTextColor(engine::Color3B::BLACK);
        text->setSystemFontSize(kFontSize);
        addChild(text);
    }

    nendClient = Singleton<GameManager>::getInstance()->getNendclient(apiKey, spotId);
    nendBinder = kit.createBinder();
    // Without a binder the ad is still loaded, but the callback then renders nothing.
    if (nendBinder) {
        nendBinder->setPrTextName(prName);
        nendBinder->setShortTextName(textName);
        nendBinder->setAdImageName(imageName);
    }

    if (nendClient) {
        // The callback holds this node; a failed load leaves the children empty for good.
        engine::RefPtr<NendAd> self(this);
        nendClient->loadAd([self](int code, const std::string&) {
            if (code == engine::NativeAdClient::kLoaded && self->nendClient && self->nendBinder)
                self->nendClient->renderAdViews(self.get(), self->nendBinder);
        });
    }
    return true;
}
