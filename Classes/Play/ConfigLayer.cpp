/*
 * Builds the settings popup on a card: a title, the share and music buttons side by side, then
 * review and close, each height worked out from the element above. Share and close hand over to
 * callbacks held by the layer, review opens the store page directly, and music is handled here.
 * The music button's pictures follow the sound setting in GameManager, read once in init() and
 * again after each toggle.
 */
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

namespace {

const char* const kMusicOn = "image/play/btn_music_on";   ///< base name: sound is on
const char* const kMusicOff = "image/play/btn_music_off"; ///< base name: sound is off
const char* const kBtnShareOff = "image/play/btn_share_off.png";
const char* const kBtnShareOn = "image/play/btn_share_on.png";
const char* const kBtnReviewOff = "image/play/btn_review_off.png";
const char* const kBtnReviewOn = "image/play/btn_review_on.png";

} // namespace

ConfigLayer* ConfigLayer::create() {
    return engine::Node::createWith<ConfigLayer>();
}

std::vector<std::string> ConfigLayer::imageNames() {
    std::vector<std::string> names = {popup_image::kCard,   kBtnShareOff, kBtnShareOn,
                                      kBtnReviewOff,        kBtnReviewOn, popup_image::kCloseOff,
                                      popup_image::kCloseOn};
    // The first on or off in a file name is the sound setting, the second the button's own
    // picture, as in "btn_music_on_off.png". Both settings are listed because a tap can switch
    // between them while the popup is open.
    for (const char* base : {kMusicOn, kMusicOff}) {
        names.push_back(std::string(base) + "_off.png");
        names.push_back(std::string(base) + "_on.png");
    }
    return names;
}

ConfigLayer::~ConfigLayer() = default;

std::string ConfigLayer::musicImageBase() {
    return GameManager::isSoundEnable() ? kMusicOn : kMusicOff;
}

bool ConfigLayer::init() {
    if (!initModal(255)) return false;
    // Drops any callback set before this point, so onClose has to be assigned after create().
    onClose = nullptr;
    Size size = getContentSize();

    engine::Sprite* card = loadSprite(popup_image::kCard);
    place(this, card, size.width / 2, size.height / 2 + 200);
    Size c = sizeOf(card);

    engine::Label* title = createCentredLabel("設定", 30, c.width);
    // 70 is the gap above the title: on a card 800 high, a title 40 high is centred at 710 and its
    // lower edge is at 690.
    float titleY = c.height - sizeOf(title).height / 2 - 70;
    place(card, title, c.width / 2, titleY);
    float titleBottom = titleY - sizeOf(title).height / 2;

    // Share and music are drawn at 0.8 but laid out by their own sizes, so they stand side by
    // side with a gap between them.
    auto* share = createTapButton(kBtnShareOff, kBtnShareOn, [this] {
        // Sharing leaves the popup open; without a callback the tap does nothing more here.
        if (onShare) onShare();
    });
    if (share) share->setScale(0.8f);
    // For a share button 200 wide the centre is 100 left of the middle, but it is drawn 160 wide,
    // so its inner edge is 20 from the middle. A music button of equal width mirrors this, making
    // the gap 40.
    Size s = sizeOf(share);
    place(card, share, c.width / 2 - s.width / 2, titleBottom - s.height / 2 - 10);

    std::string base = musicImageBase();
    auto* music = engine::Button::create(base + "_off.png", base + "_on.png", "");
    if (music) {
        music->setScale(0.8f);
        // The handler passes the button on, since toggleMusic() has to change its pictures.
        music->setOnClick([this](engine::Button* button) { toggleMusic(button); });
    }
    Size m = sizeOf(music);
    float musicY = titleBottom - m.height / 2 - 10;
    place(card, music, c.width / 2 + m.width / 2, musicY);

    auto* review = createTapButton(kBtnReviewOff, kBtnReviewOn,
                                   [] { NativeManager::openURL(settings::kStoreUrl); });
    // Counts the music button's full height: at a height of 100 it is drawn 80 high, so the
    // visible gap is 20 rather than 10.
    float reviewY = musicY - m.height / 2 - sizeOf(review).height / 2 - 10;
    place(card, review, c.width / 2, reviewY);

    auto* close = createTapButton(popup_image::kCloseOff, popup_image::kCloseOn, [this] {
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
    // The setting must change before the music does: playBgm() reads it too, and would stop the
    // music if sound still counted as off.
    GameManager::setSoundEnable(!GameManager::isSoundEnable());
    if (GameManager::isSoundEnable())
        SoundManager::getInstance()->playBgm();
    else
        SoundManager::getInstance()->stopBgm();
    // Read after the change, so switching sound off loads the btn_music_off pair.
    std::string base = musicImageBase();
    music->loadTextures(base + "_off.png", base + "_on.png", "");
}
