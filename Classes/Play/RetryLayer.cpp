/*
 * Builds the retry popup as one backdrop with a title and three buttons on it, each position
 * worked out from the piece above, so a change to the title's size moves the buttons too. The
 * title is the image that varies: init settles its file name and keeps it in titleImage_, and the
 * destructor drops that texture from the cache by the same name. The buttons read their callbacks
 * when tapped, so a creator can set them after create returns.
 */
#include "Play/RetryLayer.h"

#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/platform/Random.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using engine::Size;

namespace {

/// One of three titles, picked at random.
const char* const kTitleFormat = "image/result/miss/miss_title%d.png";
constexpr int kTitleCount = 3;
constexpr float kTitleScale = 0.4f;
const char* const kBtnAgainOff = "image/result/miss/btn_again_off.png";
const char* const kBtnAgainOn = "image/result/miss/btn_again_on.png";
const char* const kBtnListOff = "image/result/miss/btn_list_off.png";
const char* const kBtnListOn = "image/result/miss/btn_list_on.png";
const char* const kBtnAnswerOff = "image/result/miss/btn_answer_off.png";
const char* const kBtnAnswerOn = "image/result/miss/btn_answer_on.png";

} // namespace

RetryLayer* RetryLayer::create(int title) {
    return engine::Node::createWith<RetryLayer>(title);
}

std::vector<std::string> RetryLayer::imageNames() {
    return {popup_image::kMissBackdrop,
            kBtnAgainOff,
            kBtnAgainOn,
            kBtnListOff,
            kBtnListOn,
            kBtnAnswerOff,
            kBtnAnswerOn};
}

std::vector<std::string> RetryLayer::titleImageNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= kTitleCount; ++i)
        names.push_back(titleImageName(i));
    return names;
}

// Shares kTitleScale with the setScale call in init, so the size a title is decoded for matches
// the size it is drawn at.
void RetryLayer::declareDrawnScales() {
    for (const std::string& name : titleImageNames())
        engine::TextureCache::getInstance().setDrawnScale(name, kTitleScale);
}

int RetryLayer::pickTitle() {
    return engine::Random::integer(1, kTitleCount);
}

std::string RetryLayer::titleImageName(int title) {
    return play_text::format(kTitleFormat, title);
}

// The next popup draws its title anew: this one's goes from the cache with the popup.
RetryLayer::~RetryLayer() {
    if (!titleImage_.empty()) engine::TextureCache::getInstance().remove(titleImage_);
}

bool RetryLayer::init(int title) {
    if (!Layer::init()) return false;
    fillScreenCentred(this);

    engine::Sprite* bg = addSpriteAtCentre(this, popup_image::kMissBackdrop);
    Size b = sizeOf(bg);

    // A new title for every popup. The layout uses a quarter of the title's unscaled height.
    titleImage_ = titleImageName(title >= 1 && title <= kTitleCount ? title : pickTitle());
    engine::Sprite* titleSprite = loadSprite(titleImage_);
    titleSprite->setScale(kTitleScale);
    // For a title 400 high the centre lies 400 / 4 - 15 = 85 below the backdrop's top; drawn at
    // 0.4 it is 160 high, so its top edge ends 5 below that top.
    float titleY = b.height - sizeOf(titleSprite).height / 4 + 15;
    place(bg, titleSprite, b.width / 2, titleY);

    // Removal comes last because it can destroy the popup together with the button whose action is
    // still running.
    auto* again = createTapButton(kBtnAgainOff, kBtnAgainOn, [this] {
        if (onAgain) onAgain();
        removeFromParent();
    });
    float againY = titleY - sizeOf(titleSprite).height / 4 - sizeOf(again).height / 2 + 20;
    place(bg, again, b.width / 2, againY);
    float againBottom = againY - sizeOf(again).height / 2;

    auto* list = createTapButton(kBtnListOff, kBtnListOn, [this] {
        if (onList) onList();
    });
    Size l = sizeOf(list);
    // The list button ends 15 left of the centre and the answer button starts 15 right of it, a
    // gap of 30.
    place(bg, list, b.width / 2 - 15 - l.width / 2, againBottom - l.height / 2 - 10);

    auto* answer = createTapButton(kBtnAnswerOff, kBtnAnswerOn, [this] {
        if (onAnswer) onAnswer();
    });
    Size r = sizeOf(answer);
    place(bg, answer, b.width / 2 + 15 + r.width / 2, againBottom - r.height / 2 - 10);

    swallowAllTouches(this);
    return true;
}
