#include "Play/HintLayer.h"

#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Size;

namespace {

const char* const kPopupBigBg = "image/play/popup_big_bg.png";
const char* const kBtnHintCloseOff = "image/play/btn_hint_close_off.png";
const char* const kBtnHintCloseOn = "image/play/btn_hint_close_on.png";

} // namespace

HintLayer* HintLayer::create(StageManager::SectionData section) {
    return engine::Node::createWith<HintLayer>(std::move(section));
}

std::vector<std::string> HintLayer::imageNames() {
    return {kPopupBigBg, kBtnHintCloseOff, kBtnHintCloseOn};
}

HintLayer::~HintLayer() = default;

bool HintLayer::init(StageManager::SectionData section) {
    if (!initModal(200)) return false;
    engine::Sprite* panel = addSpriteAtCentre(this, kPopupBigBg);
    Size p = sizeOf(panel);

    engine::Label* title = createCentredLabel("ヒント", 30, p.width - 20);
    float titleY = p.height - sizeOf(title).height / 2 - 80;
    place(panel, title, p.width / 2, titleY);

    engine::Label* hint = createWhiteLabel(section.hint, 30, p.width - 190);
    place(panel, hint, p.width / 2,
          titleY - sizeOf(title).height / 2 - 10 - sizeOf(hint).height / 2 - 10);

    auto* close =
        createTapButton(kBtnHintCloseOff, kBtnHintCloseOn, [this] { removeFromParent(); });
    place(panel, close, p.width / 2, sizeOf(close).height / 2 - 70);

    swallowAllTouches(this);
    return true;
}
