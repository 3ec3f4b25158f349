#include "Play/IllustSprite.h"

#include "Platform/SoundManager.h"
#include "Play/AnswerRule.h"
#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

using engine::Vec2;

namespace {

const char* const kMarker = "image/play/maru.png";
const char* const kFlash = "image/play/flush.png";

} // namespace

IllustSprite* IllustSprite::create(const std::string& imageName,
                                   StageManager::SectionData section) {
    return engine::Node::createWith<IllustSprite>(imageName, std::move(section));
}

std::string IllustSprite::imagePath(const std::string& imageName) {
    return play_text::format("image/illust/%s", imageName.c_str());
}

std::vector<std::string> IllustSprite::imageNames(const std::string& imageName) {
    if (imageName.empty()) return {kMarker, kFlash};
    return {imagePath(imageName), kMarker, kFlash};
}

IllustSprite::~IllustSprite() = default;

bool IllustSprite::init(const std::string& imageName, StageManager::SectionData section) {
    if (!initWithFile(imagePath(imageName))) return false;
    sectionData = std::move(section);

    marker = loadSprite(kMarker);
    marker->setVisible(false);
    addChild(marker);

    // Touches reach the illustration in drawing order; it claims every touch so that moves and
    // the end arrive here, but does not swallow, so buttons below it still get theirs.
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    engine::Director::getInstance()->getEventDispatcher().addTouchListener(listener, this);
    return true;
}

bool IllustSprite::onTouchBegan(engine::Touch* touch) {
    Vec2 location = touch->getLocation();
    if (getBoundingBox().containsPoint(location)) {
        marker->setPosition(convertToNodeSpace(location));
        if (!marker->isVisible()) {
            marker->setVisible(true);
            if (onMarkerShown) onMarkerShown();
        }
        if (flash) {
            flash->stopAllActions();
            removeFlash();
        }
    }
    return true;
}

void IllustSprite::onTouchMoved(engine::Touch* touch) {
    Vec2 location = touch->getLocation();
    if (getBoundingBox().containsPoint(location)) marker->setPosition(convertToNodeSpace(location));
}

void IllustSprite::onTouchEnded(engine::Touch*) {
    SoundManager::getInstance()->playSe(SoundManager::SeType::PlayTap);

    auto* blink = loadSprite(kFlash);
    blink->setOpacity(0);
    blink->setPosition(marker->getPosition());
    addChild(blink);
    flash = blink;
    // The last step removes this flash, whichever flash is the current one by then (a touch
    // that began outside the illustration leaves an earlier flash blinking), and clears the
    // current pointer only if it is this one. It reaches the illustration through the flash's
    // parent: the flash is the action's target and is kept alive by it, and while the flash is
    // attached its parent is this illustration. A flash taken off it has had its actions stopped.
    blink->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0.3f), engine::FadeOut::create(0.3f), engine::FadeIn::create(0.3f),
         engine::FadeOut::create(0.3f), engine::CallFunc::create([blink] {
             auto* owner = dynamic_cast<IllustSprite*>(blink->getParent());
             if (owner && owner->flash == blink) owner->flash = nullptr;
             blink->removeFromParent();
         })}));
}

void IllustSprite::removeFlash() {
    if (!flash) return;
    engine::Sprite* old = flash;
    flash = nullptr;
    old->removeFromParent();
}

bool IllustSprite::answerCheck() {
    return AnswerRule::isCorrect(sectionData.answerPoint, sectionData.answerSize,
                                 marker->getPosition(), marker->getContentSize());
}
