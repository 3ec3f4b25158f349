/*
 * Builds the title screen as one tree: the title image sits in the middle of the layer, the
 * buttons are children of that image and the arrows children of the start button, so each position
 * is in its parent's own units. The button callbacks capture the layer and lead to the handlers
 * below. The look of the music button is derived from the stored sound setting when the screen is
 * built, whenever it is entered and after each tap on the button.
 */
#include "Top.h"

#include "Data/GameManager.h"
#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Scenes/StageSelect.h"
#include "Tools/ScreenScene.h"

#include "BuildSettings.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

using engine::Vec2;

namespace {

constexpr float kFade = 0.5f;
constexpr float kArrowFrameSeconds = 0.25f;

const char* const kTitle = "image/top/title.png";
const char* const kReviewOff = "image/top/btn_review_off.png";
const char* const kReviewOn = "image/top/btn_review_on.png";
const char* const kStart = "image/top/btn_start.png";
const char* const kMusicOn = "image/top/btn_music_on";   ///< base name: sound is on
const char* const kMusicOff = "image/top/btn_music_off"; ///< base name: sound is off
const char* const kArrowStill = "image/top/arrow_01.png";
const std::vector<std::string> kArrowFrames = {"image/top/arrow_02.png", "image/top/arrow_03.png",
                                               "image/top/arrow_04.png", "image/top/arrow_05.png"};

// A new action for each call, so that each arrow runs its own. Four frames of 0.25 seconds make a
// cycle of one second.
engine::Action* arrowAnimation() {
    return engine::RepeatForever::create(
        engine::Animate::create(kArrowFrames, kArrowFrameSeconds, /*restoreOriginal=*/true));
}

} // namespace

engine::Scene* Top::createScene() {
    return createScreenScene<Top>();
}

Top* Top::create() {
    return createWith<Top>();
}

std::string Top::musicImageBase() {
    return GameManager::isSoundEnable() ? kMusicOn : kMusicOff;
}

// The base name tells the sound setting and the suffix the button's own face, which makes four
// music files: with sound on, the button takes "btn_music_on_off.png" and "btn_music_on_on.png".
std::vector<std::string> Top::imageNames() {
    std::vector<std::string> names = {kTitle, kReviewOff, kReviewOn, kStart, kArrowStill};
    for (const char* base : {kMusicOn, kMusicOff}) {
        names.push_back(std::string(base) + "_off.png");
        names.push_back(std::string(base) + "_on.png");
    }
    names.insert(names.end(), kArrowFrames.begin(), kArrowFrames.end());
    return names;
}

bool Top::init() {
    if (!Layer::init()) return false;

    Singleton<SoundManager>::getInstance()->playBgm();
    NativeManager::sendScreen("トップ");

    const engine::Size size = getContentSize();
    auto* title = engine::Sprite::create(kTitle);
    // The title image carries all the controls. Without it the layer stays empty, but init still
    // succeeds.
    if (!title) return true;
    title->setPosition(size.width / 2, size.height / 2);
    addChild(title);
    const engine::Size t = title->getContentSize();

    const std::string base = musicImageBase();
    auto* music = engine::Button::create(base + "_off.png", base + "_on.png");
    // The edge the review button is placed against. With a title 640 wide and a music button 80
    // wide, the music button is centred at 580 and its left edge is 540, so the review button ends
    // at 520. Without a music button this starting value, 620, stays and the review button ends at
    // 600.
    float musicLeft = t.width - 20;
    if (music) {
        music_ = music;
        music->setOnClick([this](engine::Button*) { onMusic(); });
        const engine::Size m = music->getContentSize();
        music->setPosition(t.width - m.width / 2 - 20, m.height / 2 + 100 + 20);
        title->addChild(music);
        musicLeft = music->getPosition().x - m.width / 2;
    }

    if (auto* review = engine::Button::create(kReviewOff, kReviewOn)) {
        review->setOnClick([this](engine::Button*) { onReview(); });
        const engine::Size r = review->getContentSize();
        review->setPosition(musicLeft - 20 - r.width / 2, r.height / 2 + 100 + 20);
        title->addChild(review);
    }

    auto* start = engine::Button::create(kStart);
    // The arrows are placed inside the start button, so without it there is nothing left to build.
    if (!start) return true;
    start->setOnClick([this](engine::Button*) { onStart(); });
    const engine::Size s = start->getContentSize();
    start->setPosition(t.width / 2, s.height / 2 + 240);
    title->addChild(start);

    auto* right = engine::Sprite::create(kArrowStill);
    auto* left = engine::Sprite::create(kArrowStill);
    if (right) {
        right->setPosition(s.width - right->getContentSize().width / 2 - 20, s.height / 2);
        start->addChild(right);
    }
    if (left) {
        // Both arrows show the same image, so the right one's half width serves for the left one
        // too: for an image 40 wide the centre is at 40, leaving a gap of 20.
        const float rightHalf = right ? right->getContentSize().width / 2 : 0;
        left->setPosition(rightHalf + 20, s.height / 2);
        start->addChild(left);
    }
    // Both arrows start on the same frame, so they animate in step.
    if (right) right->runAction(arrowAnimation());
    if (left) left->runAction(arrowAnimation());
    return true;
}

void Top::onMusic() {
    auto* sound = Singleton<SoundManager>::getInstance();
    // The tap obeys the setting as it was: heard when turning sound off, not when turning it on.
    sound->playSe(SoundManager::SeType::Tap);
    GameManager::setSoundEnable(!GameManager::isSoundEnable());
    // The setting is read back after the change, so the music and the button's images both follow
    // what is stored.
    if (GameManager::isSoundEnable())
        sound->playBgm();
    else
        sound->stopBgm();
    showMusicSetting();
}

void Top::onEnter() {
    Layer::onEnter();
    showMusicSetting();
}

void Top::showMusicSetting() {
    // Null when init ended before the button was made or the button could not be created.
    if (!music_) return;
    const std::string base = musicImageBase();
    music_->loadTextures(base + "_off.png", base + "_on.png");
}

void Top::onReview() {
    Singleton<SoundManager>::getInstance()->playSe(SoundManager::SeType::Tap);
    NativeManager::openURL(settings::kStoreUrl);
}

void Top::onStart() {
    Singleton<SoundManager>::getInstance()->playSe(SoundManager::SeType::Tap);
    // The scene is built before the fade that leads to it. If no fade can be made, nothing is
    // pushed and the title stays.
    engine::Scene* next = StageSelect::createScene();
    if (auto* fade = engine::FadeTransition::create(kFade, next, engine::Color3B::BLACK))
        engine::Director::getInstance()->pushScene(fade);
}
