/*
 * Shows one rectangle advertisement over a blacked-out screen and puts back the ones it displaced.
 * init notes the other shown rectangles in covered_, hides them and shows its own; the close
 * button undoes this in reverse before it runs the callback and removes the overlay.
 */
#include "Play/TrapAd.h"

#include "Platform/NativeManager.h"
#include "Play/PopupLayout.h"
#include "engine/core/Director.h"
#include "engine/render/Button.h"

using engine::Size;

TrapAd* TrapAd::create() {
    return engine::Node::createWith<TrapAd>();
}

TrapAd::~TrapAd() = default;

std::function<void()> TrapAd::getOnClose() {
    return onClose_;
}

void TrapAd::setOnClose(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
}

bool TrapAd::init() {
    if (!initModal(255)) return false;
    onClose_ = nullptr;

    using Place = NativeManager::RectanglePlace;
    covered_.clear();
    // Noted first and hidden in a second loop, so hiding does not disturb the walk over the shown
    // ones.
    for (const auto& shown : NativeManager::shownRectangles())
        if (shown.first != Place::Trap) covered_.push_back(shown);
    for (const auto& [place, at] : covered_)
        NativeManager::hideRectangle(place);
    // 380 design units in frame pixels, in single precision, division first.
    float frameHeight = engine::Director::getInstance()->getView().getFrameSize().height;
    // A frame 2272 pixels high gives 2272 / 1136 * 380 = 760.
    float offset = frameHeight / 1136.0f * 380.0f;
    NativeManager::showRectangle(Place::Trap, offset);

    auto* close = engine::Button::create(popup_image::kCloseOff, popup_image::kCloseOn, "");
    if (close) {
        close->setOnClick([this](engine::Button*) {
            NativeManager::hideRectangle(Place::Trap);
            for (const auto& [place, at] : covered_)
                NativeManager::showRectangle(place, at);
            if (onClose_) onClose_();
            removeFromParent();
        });
    }
    Size size = getContentSize();
    place(this, close, size.width / 2, sizeOf(close).height / 2 + 140);

    swallowAllTouches(this);
    return true;
}
