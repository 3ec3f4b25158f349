/*
 * Builds the explanation popup in two groups: number, heading and answer image sit on a card near
 * the backdrop's top, with the explanation plate directly under it, while the three buttons are
 * measured from the backdrop's bottom. Play may create this layer ahead, while the clear overlay
 * still shows, and discard it unused when the question changes. So init only builds, and sounds,
 * advertisements or screen reports belong to the code that opens it. The callbacks are looked up
 * when a button is released, so they can be set after creation.
 */
#include "Play/NextLayer.h"

#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "Tools/Utility.h"
#include "engine/render/Button.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Size;

namespace {

const char* const kKaisetsu = "image/result/clear/kaisetsu.png";
const char* const kBtnShareOff = "image/result/clear/btn_share_off.png";
const char* const kBtnShareOn = "image/result/clear/btn_share_on.png";
const char* const kBtnListOff = "image/result/clear/btn_list_off.png";
const char* const kBtnListOn = "image/result/clear/btn_list_on.png";
const char* const kBtnNextOff = "image/result/clear/btn_next_off.png";
const char* const kBtnNextOn = "image/result/clear/btn_next_on.png";

} // namespace

NextLayer* NextLayer::create(StageManager::SectionData section) {
    return engine::Node::createWith<NextLayer>(std::move(section));
}

std::string NextLayer::answerImagePath(const std::string& answerImage) {
    return play_text::format("image/answer/%s", answerImage.c_str());
}

std::vector<std::string> NextLayer::imageNames() {
    return {popup_image::kClearBackdrop,
            popup_image::kCard,
            kKaisetsu,
            kBtnShareOff,
            kBtnShareOn,
            kBtnListOff,
            kBtnListOn,
            kBtnNextOff,
            kBtnNextOn};
}

NextLayer::~NextLayer() = default;

bool NextLayer::init(StageManager::SectionData section) {
    if (!Layer::init()) return false;
    fillScreenCentred(this);
    const Size size = getContentSize();

    engine::Sprite* bg = addSpriteAtCentre(this, popup_image::kClearBackdrop);
    Size b = sizeOf(bg);

    engine::Sprite* panel = loadSprite(popup_image::kCard);
    // The card's top edge lies 50 units below the backdrop's; the plate further down is placed
    // from this value too.
    float panelY = b.height - sizeOf(panel).height / 2 - 50;
    place(bg, panel, b.width / 2, panelY);
    Size p = sizeOf(panel);

    auto* number =
        createCentredLabel(play_text::format("QUESTION.%d", section.sectionId), 30, p.width - 40);
    place(panel, number, p.width / 2, p.height - sizeOf(number).height / 2 - 60);

    auto* heading = createCentredLabel("浮気の証拠", 60, p.width - 60);
    // Number and heading are both measured from the card's top, at 60 and 110, so a number taller
    // than 50 units would run into the heading.
    place(panel, heading, p.width / 2, p.height - sizeOf(heading).height / 2 - 110);

    // The answer image's height rule is measured from the panel's width.
    // A question named without a close-up shows none (the catalogue said so once).
    engine::Sprite* image = section.answerImage.empty()
                                ? engine::Sprite::create()
                                : loadSprite(answerImagePath(section.answerImage));
    // This fixes the image's top edge, whatever its height: on a card 600 wide, an image 200 high
    // is centred at 300 - 100 + 20 = 220 and its top is at 320.
    place(panel, image, p.width / 2, p.width / 2 - sizeOf(image).height / 2 + 20);

    engine::Sprite* plate = loadSprite(kKaisetsu);
    place(bg, plate, b.width / 2, panelY - p.height / 2 - sizeOf(plate).height / 2);
    Size k = sizeOf(plate);

    // The explanation is top-aligned in a box of the popup's size less 40; the box's top edge
    // lies 50 units below the plate's middle and the text runs downwards from there.
    auto* explanation = engine::Label::create(section.answer, Utility::kFontPath, 34);
    if (explanation) {
        // Set before the label is placed, since the position uses half of the box's height. With a
        // popup 1000 high and a plate 80 high the box is 960, its centre 40 - 480 - 50 = -490 and
        // its top -10.
        explanation->setDimensions(size.width - 40, size.height - 40);
        explanation->setAlignment(engine::TextHAlign::Left, engine::TextVAlign::Top);
        explanation->setLineHeight(40);
        explanation->setTextColor(engine::Color3B::WHITE);
    }
    place(plate, explanation, k.width / 2, k.height / 2 - sizeOf(explanation).height / 2 - 50);

    // Share is the middle button and is placed first, because its width sets the positions of the
    // other two.
    auto* share = createTapButton(kBtnShareOff, kBtnShareOn, [this] {
        if (onShare) onShare();
    });
    Size s = sizeOf(share);
    float shareX = b.width / 2;
    place(bg, share, shareX, s.height / 2 + 120);

    auto* list = createTapButton(kBtnListOff, kBtnListOn, [this] {
        if (onList) onList();
    });
    Size l = sizeOf(list);
    // Leaves 20 units between the buttons: with share 200 wide and list 160, list is centred 100 +
    // 80 + 20 = 200 to the left. The bottom edges of all three buttons lie at 120.
    place(bg, list, shareX - s.width / 2 - l.width / 2 - 20, l.height / 2 + 120);

    auto* next = createTapButton(kBtnNextOff, kBtnNextOn, [this] {
        // In Play this already sets up the next question or leaves the screen, while the popup is
        // still attached; removal follows because it can release the popup and this callback with
        // it.
        if (onNext) onNext();
        removeFromParent();
    });
    Size n = sizeOf(next);
    place(bg, next, shareX + s.width / 2 + n.width / 2 + 20, n.height / 2 + 120);

    swallowAllTouches(this);
    return true;
}
