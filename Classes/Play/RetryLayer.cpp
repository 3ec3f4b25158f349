#include "Play/RetryLayer.h"

#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/platform/Random.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

using engine::Size;

RetryLayer* RetryLayer::create() {
    return engine::Node::createWith<RetryLayer>();
}

RetryLayer::~RetryLayer() = default;

bool RetryLayer::init() {
    if (!Layer::init()) return false;
    fillScreenCentred(this);

    engine::Sprite* bg = addSpriteAtCentre(this, "image/result/miss/miss_bg.png");
    Size b = sizeOf(bg);

    // A new title for every popup. The layout uses a quarter of the title's unscaled height.
    engine::Sprite* title = loadSprite(
        play_text::format("image/result/miss/miss_title%d.png", engine::Random::integer(1, 3)));
    title->setScale(0.4f);
    float titleY = b.height - sizeOf(title).height / 4 + 15;
    place(bg, title, b.width / 2, titleY);

    auto* again = createTapButton("image/result/miss/btn_again_off.png",
                                  "image/result/miss/btn_again_on.png", [this] {
                                      if (onAgain) onAgain();
                                      removeFromParent();
                                  });
    float againY = titleY - sizeOf(title).height / 4 - sizeOf(again).height / 2 + 20;
    place(bg, again, b.width / 2, againY);
    float againBottom = againY - sizeOf(again).height / 2;

    auto* list = createTapButton("image/result/miss/btn_list_off.png",
                                 "image/result/miss/btn_list_on.png", [this] {
                                     if (onList) onList();
                                 });
    Size l = sizeOf(list);
    place(bg, list, b.width / 2 - 15 - l.width / 2, againBottom - l.height / 2 - 10);

    auto* answer = createTapButton("image/result/miss/btn_answer_off.png",
                                   "image/result/miss/btn_answer_on.png", [this] {
                                       if (onAnswer) onAnswer();
                                   });
    Size r = sizeOf(answer);
    place(bg, answer, b.width / 2 + 15 + r.width / 2, againBottom - r.height / 2 - 10);

    swallowAllTouches(this);
    return true;
}
