/*
 * Builds the wrong-answer overlay on a backdrop image, each element placed from the one above it.
 * It derives from the plain layer, so the backdrop takes the place of a colour fill. The sound
 * starts in init, so create() is to be called only when the overlay is about to be shown.
 */
#include "Play/MissLayer.h"

#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using engine::Size;

namespace {

const char* const kTitleMiss = "image/result/miss/title_miss.png";
const char* const kIconMiss = "image/result/miss/icon_miss.png";
const char* const kBtnCloseOff = "image/result/miss/btn_close_off.png";
const char* const kBtnCloseOn = "image/result/miss/btn_close_on.png";
// Shared by the decode size declared at launch and the scale set in init; the two must stay equal.
constexpr float kIconScale = 0.45f;

} // namespace

MissLayer* MissLayer::create() {
    return engine::Node::createWith<MissLayer>();
}

std::vector<std::string> MissLayer::imageNames() {
    return {popup_image::kMissBackdrop, kTitleMiss, kIconMiss, kBtnCloseOff, kBtnCloseOn};
}

void MissLayer::declareDrawnScales() {
    engine::TextureCache::getInstance().setDrawnScale(kIconMiss, kIconScale);
}

MissLayer::~MissLayer() = default;

bool MissLayer::init() {
    if (!Layer::init()) return false;
    fillScreenCentred(this);
    SoundManager::getInstance()->playSe(SoundManager::SeType::IncorrectAnswer);

    engine::Sprite* bg = addSpriteAtCentre(this, popup_image::kMissBackdrop);
    Size b = sizeOf(bg);

    engine::Sprite* title = loadSprite(kTitleMiss);
    // The title's top edge stands 10 units above the backdrop's.
    float titleY = b.height - sizeOf(title).height / 2 + 10;
    place(bg, title, b.width / 2, titleY);

    engine::Sprite* icon = loadSprite(kIconMiss);
    // Scaling leaves the layout sizes alone. An icon 800 high is drawn 360 high, reaching 180
    // below iconY, while the close button's top lands 400 - 180 = 220 below it.
    icon->setScale(kIconScale);
    float iconY = titleY - sizeOf(title).height / 2 - 75;
    place(bg, icon, b.width / 2 - 25, iconY);

    auto* close = createTapButton(kBtnCloseOff, kBtnCloseOn, [this] {
        // The result rectangle is hidden before onClose, which in Play shows the retry popup's own
        // rectangle.
        NativeManager::hideRectangle(NativeManager::RectanglePlace::Result);
        if (onClose) onClose();
        removeFromParent();
    });
    // The icon's unscaled height, as for every element.
    place(bg, close, b.width / 2, iconY - sizeOf(icon).height / 2 - sizeOf(close).height / 2 + 180);

    swallowAllTouches(this);
    return true;
}
