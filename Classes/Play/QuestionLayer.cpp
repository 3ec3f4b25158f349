#include "Play/QuestionLayer.h"

#include "Play/Play.h"
#include "Play/PlayTexts.h"
#include "Play/PopupLayout.h"
#include "Play/TapButton.h"
#include "engine/render/Button.h"
#include "engine/render/Label.h"

using engine::Size;

namespace {

const char* const kReveal = "image/play/alpha_bg.png"; ///< transparent

/// The card's frame: it has the card image's size and carries the card's content, but its own
/// image is never drawn, so the frame itself is fully transparent while its children show.
class CardFrame : public engine::Sprite {
public:
    static CardFrame* create(const std::string& path) {
        return engine::Node::createWith<CardFrame>(path);
    }
    bool init(const std::string& path) { return initWithFile(path); }
    using engine::Sprite::init;

    void draw(engine::Renderer&, const engine::Transform&) override {}
};

} // namespace

QuestionLayer* QuestionLayer::create(int showTitle, StageManager::StageData stage,
                                     StageManager::SectionData question) {
    return engine::Node::createWith<QuestionLayer>(showTitle, std::move(stage),
                                                   std::move(question));
}

std::vector<std::string> QuestionLayer::imageNames() {
    return {popup_image::kCard, popup_image::kClearBackdrop, popup_image::kCloseOff,
            popup_image::kCloseOn, kReveal};
}

QuestionLayer::~QuestionLayer() = default;

bool QuestionLayer::decideShowTitle(int showTitle, const StageManager::SectionData& question) {
    bool show = showTitle == 1 && question.sectionId == 1;
    // The first card built on a play screen offers the plate; later ones never do until the
    // play screen clears the flag again (when it leaves a stage's fourth question).
    if (Play* play = Play::sharedPlay()) {
        if (play->stageTitleShown) return false;
        play->stageTitleShown = true;
    }
    return show;
}

bool QuestionLayer::init(int showTitle, StageManager::StageData stage,
                         StageManager::SectionData question) {
    if (!initModal(200)) return false;
    bool show = decideShowTitle(showTitle, question);

    Size layer = getContentSize();
    auto* backdrop = loadSprite(popup_image::kCard);
    backdrop->setScale(1.1f);
    place(this, backdrop, layer.width / 2, layer.height / 2);
    engine::Sprite* frame = CardFrame::create(popup_image::kCard);
    if (!frame) frame = loadSprite(popup_image::kCard);
    place(this, frame, layer.width / 2, layer.height / 2);
    Size f = sizeOf(frame);

    engine::Label* title =
        createCentredLabel(play_text::format("QUESTION.%d", question.sectionId), 30, f.width - 20);
    float titleY = f.height - sizeOf(title).height / 2 - 60;
    place(frame, title, f.width / 2, titleY);

    engine::Label* text = createWhiteLabel(question.question, 30, f.width - 160);
    place(frame, text, f.width / 2,
          titleY - sizeOf(title).height / 2 - 30 - sizeOf(text).height / 2 - 10);

    if (show) {
        titlePlate = loadSprite(popup_image::kClearBackdrop);
        place(frame, titlePlate, f.width / 2, f.height / 2);
        engine::Label* name = createCentredLabel(stage.stageName, 90, layer.width);
        if (name) {
            // Positive angles turn clockwise: the name tilts 10 degrees anticlockwise.
            name->setRotation(-10);
        }
        Size plate = sizeOf(titlePlate);
        place(titlePlate, name, plate.width / 2, plate.height / 2);
    }

    closeButton = createTapButton(popup_image::kCloseOff, popup_image::kCloseOn, [this] {
        if (onClose) onClose();
        removeFromParent();
    });
    if (closeButton && show) closeButton->setVisible(false);
    place(frame, closeButton, f.width / 2, sizeOf(closeButton).height / 2 - 90);

    if (show) {
        revealButton = createTapButton(kReveal, kReveal, [this] {
            if (titlePlate) titlePlate->setVisible(false);
            if (revealButton) revealButton->setVisible(false);
            if (closeButton) closeButton->setVisible(true);
        });
        place(frame, revealButton, f.width / 2, f.height / 2);
        // Without its reveal button the plate could never be taken away: show the question.
        if (!revealButton) {
            titlePlate->setVisible(false);
            if (closeButton) closeButton->setVisible(true);
        }
    }

    swallowAllTouches(this);
    return true;
}
