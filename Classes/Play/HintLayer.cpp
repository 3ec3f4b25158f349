/*
 * Builds the hint card from the section passed to create(): the title hangs from the card's top,
 * the hint text follows it, and the close button is tied to the card's bottom edge, so the text's
 * length does not move it.
 */
#include "Play/HintLayer.h"

#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Size;

HintLayer* HintLayer::create(StageManager::SectionData section) {
    return engine::Node::createWith<HintLayer>(std::move(section));
}

std::vector<std::string> HintLayer::imageNames() {
    return {popup_image::kCard, popup_image::kCloseOff, popup_image::kCloseOn};
}

HintLayer::~HintLayer() = default;

bool HintLayer::init(StageManager::SectionData section) {
    if (!initModal(200)) return false;
    engine::Sprite* panel = addSpriteAtCentre(this, popup_image::kCard);
    Size p = sizeOf(panel);

    engine::Label* title = createCentredLabel("ヒント", 30, p.width - 20);
    float titleY = p.height - sizeOf(title).height / 2 - 80;
    place(panel, title, p.width / 2, titleY);

    engine::Label* hint = createWhiteLabel(section.hint, 30, p.width - 190);
    // The two tens add up to a gap of 20 between title and hint; a longer hint grows downwards.
    place(panel, hint, p.width / 2,
          titleY - sizeOf(title).height / 2 - 10 - sizeOf(hint).height / 2 - 10);

    auto* close = createTapButton(popup_image::kCloseOff, popup_image::kCloseOn,
                                  [this] { removeFromParent(); });
    // The button hangs 70 units below the card's edge: at a height of 100 its centre is at -20.
    place(panel, close, p.width / 2, sizeOf(close).height / 2 - 70);

    swallowAllTouches(this);
    return true;
}
