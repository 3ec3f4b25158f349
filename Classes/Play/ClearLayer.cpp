/*
 * Builds the correct-answer overlay in one pass of init(). The title, stamp and close button are
 * placed on the backdrop from the top down, each height worked out from the element above, while
 * the sparkle is a child of the overlay itself. imageNames() and declareDrawnScales() use the same
 * constants as init(), so what is prepared ahead matches what is drawn.
 */
#include "Play/ClearLayer.h"

#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/render/Button.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using engine::Size;

namespace {

const char* const kTitleClear = "image/result/clear/title_clear.png";
const char* const kClearMikke = "image/result/clear/clear_mikke.png";
const char* const kBtnCloseOff = "image/result/clear/btn_close_off.png";
const char* const kBtnCloseOn = "image/result/clear/btn_close_on.png";
const char* const kSparkle = "seikai_texture.plist";
constexpr float kStampScale = 0.6f;

} // namespace

ClearLayer* ClearLayer::create() {
    return engine::Node::createWith<ClearLayer>();
}

std::vector<std::string> ClearLayer::imageNames() {
    std::vector<std::string> names = {popup_image::kClearBackdrop, kTitleClear, kClearMikke,
                                      kBtnCloseOff, kBtnCloseOn};
    const std::string sparkle = engine::ParticleEffect::imageNameOf(kSparkle);
    // The particle file may yield no image name, and an empty one must not enter the list.
    if (!sparkle.empty()) names.push_back(sparkle);
    return names;
}

void ClearLayer::declareDrawnScales() {
    // init() scales the stamp by this same constant; a different value there would no longer match
    // the size the image is kept at.
    engine::TextureCache::getInstance().setDrawnScale(kClearMikke, kStampScale);
}

ClearLayer::~ClearLayer() = default;

bool ClearLayer::init() {
    if (!Layer::init()) return false;
    fillScreenCentred(this);
    // Sounds while the layer is being built, not when it is added to a parent, so create the layer
    // only when it is to be shown.
    SoundManager::getInstance()->playSe(SoundManager::SeType::CorrectAnswer);

    engine::Sprite* bg = addSpriteAtCentre(this, popup_image::kClearBackdrop);
    Size b = sizeOf(bg);

    engine::Sprite* title = loadSprite(kTitleClear);
    float titleY = b.height - sizeOf(title).height / 2;
    place(bg, title, b.width / 2, titleY);

    engine::Sprite* stamp = loadSprite(kClearMikke);
    stamp->setScale(kStampScale);
    float stampX = b.width / 2 - 25;
    // The 85 taken off here is added back for the close button, so it moves the stamp alone. With
    // the title's lower edge at 600, a stamp 200 high and a button 80 high, the stamp is at 515
    // and the button at 515 - 100 - 40 + 85 = 460.
    float stampY = titleY - sizeOf(title).height / 2 - 85;

    // The sparkle takes the stamp's position value as it is, in the overlay's coordinates
    // although the stamp's are the background's; it is added after the background, so it is
    // drawn above the background and everything on it.
    if (auto* sparkle = engine::ParticleEffect::create(kSparkle)) {
        sparkle->setAutoRemoveOnFinish(true);
        sparkle->resetSystem();
        place(this, sparkle, stampX, stampY);
    }
    place(bg, stamp, stampX, stampY);

    auto* close = createTapButton(kBtnCloseOff, kBtnCloseOn, [this] {
        // Removal comes last because it may destroy the layer, and onClose is a member of it.
        NativeManager::hideRectangle(NativeManager::RectanglePlace::Result);
        if (onClose) onClose();
        removeFromParent();
    });
    // The stamp's unscaled height, as for every element.
    place(bg, close, b.width / 2,
          stampY - sizeOf(stamp).height / 2 - sizeOf(close).height / 2 + 85);

    swallowAllTouches(this);
    return true;
}
