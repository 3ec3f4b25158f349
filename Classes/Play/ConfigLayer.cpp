#include "Play/ConfigLayer.h"

#include "BuildSettings.h"
#include "Data/GameManager.h"
#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/core/Director.h"
#include "engine/render/Button.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Size;

ConfigLayer* ConfigLayer::create() {
    return engine::Node::createWith<ConfigLayer>();
}

ConfigLayer::~ConfigLayer() = default;

std::string ConfigLayer::musicImageBase() {
    return GameManager::isSoundEnable() ? "image/play/btn_music_on" : "image/play/btn_music_off";
}

bool ConfigLayer::init() {
    if (!initModal(255)) return false;
    onClose = nullptr;
    Size size = getContentSize();

    engine::Sprite* card = loadSprite("image/play/popup_big_bg.png");
    place(this, card, size.width / 2, size.height / 2 + 200);
    Size c = sizeOf(card);

    engine::Label* title = createCentredLabel("設定", 30, c.width);
    float titleY = c.height - sizeOf(title).height / 2 - 70;
    place(card, title, c.width / 2, titleY);
    float titleBottom = titleY - sizeOf(title).height / 2;

    // Share and music are drawn at 0.8 but laid out by their own sizes, so they stand side by
    // side with a gap between them.
    auto* share =
        createTapButton("image/play/btn_share_off.png", "image/play/btn_share_on.png", [this] {
            if (onShare) onShare();
        });
    if (share) share->setScale(0.8f);
    Size s = sizeOf(share);
    place(card, share, c.width / 2 - s.width / 2, titleBottom - s.height / 2 - 10);

    std::string base = musicImageBase();
    auto* music = engine::Button::create(base + "_off.png", base + "_on.png", "");
    if (music) {
        music->setScale(0.8f);
        music->setOnClick([this](engine::Button* button) { toggleMusic(button); });
    }
    Size m = sizeOf(music);
    float musicY = titleBottom - m.height / 2 - 10;
    place(card, music, c.width / 2 + m.width / 2, musicY);

    auto* review = createTapButton("image/play/btn_review_off.png", "image/play/btn_review_on.png",
                                   [] { NativeManager::openURL(settings::kStoreUrl); });
    float reviewY = musicY - m.height / 2 - sizeOf(review).height / 2 - 10;
    place(card, review, c.width / 2, reviewY);

    auto* close = createTapButton("image/play/btn_hint_close_off.png",
                                  "image/play/btn_hint_close_on.png", [this] {
                                      if (onClose) onClose();
                                      removeFromParent();
                                  });
    place(card, close, c.width / 2,
          reviewY - sizeOf(review).height / 2 - sizeOf(close).height / 2 - 10);

    swallowAllTouches(this);
    return true;
}

void ConfigLayer::toggleMusic(engine::Button* music) {
    // The tap is heard only when sound was on before the toggle.
    playTapSound();
    GameManager::setSoundEnable(!GameManager::isSoundEnable());
    if (GameManager::isSoundEnable())
        SoundManager::getInstance()->playBgm();
    else
        SoundManager::getInstance()->stopBgm();
    std::string base = musicImageBase();
    music->loadTextures(base + "_off.png", base + "_on.png", "");
}
