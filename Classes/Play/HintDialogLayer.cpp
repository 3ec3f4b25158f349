/*
 * Builds the hint offer top down on one panel: the question hangs from the panel's top and each
 * button is placed from the element above it, so a taller question pushes both buttons down.
 * Either button runs the opener's callback first and then removes the popup.
 */
#include "Play/HintDialogLayer.h"

#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Size;

namespace {

const char* const kPopupBg = "image/play/popup_bg.png";
const char* const kBtnHintSeeOff = "image/play/btn_hint_see_off.png";
const char* const kBtnHintSeeOn = "image/play/btn_hint_see_on.png";

} // namespace

HintDialogLayer* HintDialogLayer::create() {
    return engine::Node::createWith<HintDialogLayer>();
}

std::vector<std::string> HintDialogLayer::imageNames() {
    return {kPopupBg, kBtnHintSeeOff, kBtnHintSeeOn, popup_image::kCloseOff, popup_image::kCloseOn};
}

HintDialogLayer::~HintDialogLayer() = default;

bool HintDialogLayer::init() {
    if (!initModal(255)) return false;
    // Openers set their callbacks after create() returns, since this clears onClose.
    onClose = nullptr;
    Size size = getContentSize();

    engine::Sprite* panel = loadSprite(kPopupBg);
    place(this, panel, size.width / 2, size.height / 2 + 200);
    Size p = sizeOf(panel);

    engine::Label* question = createCentredLabel("ヒントを見ますか？", 30, p.width);
    float questionY = p.height - sizeOf(question).height / 2 - 90;
    place(panel, question, p.width / 2, questionY);

    auto* see = createTapButton(kBtnHintSeeOff, kBtnHintSeeOn, [this] {
        if (onSee) onSee();
        // Removal comes last, as it can release the popup that holds onSee.
        removeFromParent();
    });
    // With questionY 400, a question 40 high and a button 100 high: 400 - 20 - 50 - 40 = 290,
    // leaving 40 units between their edges.
    float seeY = questionY - sizeOf(question).height / 2 - sizeOf(see).height / 2 - 40;
    place(panel, see, p.width / 2, seeY);

    auto* close = createTapButton(popup_image::kCloseOff, popup_image::kCloseOn, [this] {
        if (onClose) onClose();
        removeFromParent();
    });
    place(panel, close, p.width / 2, seeY - sizeOf(see).height / 2 - sizeOf(close).height / 2 - 10);

    swallowAllTouches(this);
    return true;
}
