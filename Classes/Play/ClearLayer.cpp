#include "Play/ClearLayer.h"

#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/render/Button.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"

using engine::Size;

ClearLayer* ClearLayer::create() {
    return engine::Node::createWith<ClearLayer>();
}

ClearLayer::~ClearLayer() = default;

bool ClearLayer::init() {
    if (!Layer::init()) return false;
    fillScreenCentred(this);
    SoundManager::getInstance()->playSe(SoundManager::SeType::CorrectAnswer);

    engine::Sprite* bg = addSpriteAtCentre(this, "image/result/clear/clear_bg.png");
    Size b = sizeOf(bg);

    engine::Sprite* title = loadSprite("image/result/clear/title_clear.png");
    float titleY = b.height - sizeOf(title).height / 2;
    place(bg, title, b.width / 2, titleY);

    engine::Sprite* stamp = loadSprite("image/result/clear/clear_mikke.png");
    stamp->setScale(0.6f);
    float stampX = b.width / 2 - 25;
    float stampY = titleY - sizeOf(title).height / 2 - 85;

    // The sparkle takes the stamp's position value as it is, in the overlay's coordinates
    // although the stamp's are the background's; it is added after the background, so it is
    // drawn above the background and everything on it.
    if (auto* sparkle = engine::ParticleEffect::create("seikai_texture.plist")) {
        sparkle->setAutoRemoveOnFinish(true);
        sparkle->resetSystem();
        place(this, sparkle, stampX, stampY);
    }
    place(bg, stamp, stampX, stampY);

    auto* close = createTapButton(
        "image/result/clear/btn_close_off.png", "image/result/clear/btn_close_on.png", [this] {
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
