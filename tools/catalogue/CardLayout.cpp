#include "CardLayout.h"

#include "AssetFolder.h"
#include "TextMeasure.h"

#include <algorithm>

namespace catalogue {

namespace {

/// The game's design area; popups take its size.
constexpr engine::Size kScreen{640, 1136};

/// Looks up image sizes, remembering the first image that is missing.
class Images {
public:
    explicit Images(std::string& error) : error_(error) {}
    engine::Size operator()(const char* name) {
        std::optional<engine::Size> size = imageSize(name);
        if (!size && error_.empty()) error_ = std::string(name) + " is missing or does not decode";
        return size.value_or(engine::Size());
    }

private:
    std::string& error_;
};

/// Height of a one-line label of the game's factory, or -1 when the font is missing.
float labelHeight(const char* text, float fontSize, float width) {
    TextSlot slot;
    slot.fontSize = fontSize;
    slot.width = width;
    std::optional<MeasuredText> measured = measureText(text, slot);
    return measured ? measured->height : -1;
}

/// A text slot of the game's label factory at size 30.
TextSlot customLabelSlot(const char* place, float width, float room, float inkWidth) {
    TextSlot slot;
    slot.place = place;
    slot.fontSize = 30;
    slot.width = width;
    slot.room = room;
    slot.inkWidth = inkWidth;
    return slot;
}

/// Question and hint cards: the text hangs below a title and must end above the card's bottom
/// edge and the close button, whose bottom edge lies `closeDrop` below the card's.
TextSlot cardSlot(const char* place, engine::Size card, float titleTop, float titleHeight,
                  float gap, float sideMargin, engine::Size close, float closeDrop) {
    const float textTop = card.height - titleTop - titleHeight - gap;
    const float floor = std::max(0.0f, close.height - closeDrop);
    const float width = card.width - sideMargin;
    return customLabelSlot(place, width, textTop - floor, width);
}

/// List rows: the title runs along the bottom below the number label in the top-left corner
/// and left of the status mark at the right edge.
TextSlot rowSlot(const char* place, engine::Size row, float numberHeight, float markLeft) {
    const float width = row.width - 100;
    const float left = row.width / 2 - width / 2;
    return customLabelSlot(place, width, row.height - 15 - numberHeight - 15,
                           std::min(width, markLeft - left));
}

} // namespace

std::optional<CardLayout> measureCardLayout(std::string& error) {
    error.clear();
    Images image(error);
    const engine::Size card = image("image/play/popup_big_bg.png");
    const engine::Size close = image("image/play/btn_hint_close_off.png");
    const engine::Size backdrop = image("image/result/clear/clear_bg.png");
    const engine::Size plate = image("image/result/clear/kaisetsu.png");
    const engine::Size share = image("image/result/clear/btn_share_off.png");
    const engine::Size list = image("image/result/clear/btn_list_off.png");
    const engine::Size next = image("image/result/clear/btn_next_off.png");
    const engine::Size row = image("image/stage/stage_close.png");
    const engine::Size lockClosed = image("image/stage/lock_close.png");
    const engine::Size lockOpen = image("image/stage/lock_open.png");
    const engine::Size stamp = image("image/stage/sumi_00.png");
    if (!error.empty()) return std::nullopt;

    const float questionTitle = labelHeight("QUESTION.1", 30, card.width - 20);
    const float hintTitle = labelHeight("ヒント", 30, card.width - 20);
    const float stageNumber = labelHeight("FILE.01", 30, row.width / 2);
    const float questionNumber = labelHeight("QUESTION.01", 30, row.width / 2);
    if (std::min({questionTitle, hintTitle, stageNumber, questionNumber}) < 0) {
        error = "the game's font is missing or cannot be opened";
        return std::nullopt;
    }

    CardLayout layout;
    layout.question = cardSlot("the question card", card, 60, questionTitle, 40, 160, close, 90);
    layout.hint = cardSlot("the hint card", card, 80, hintTitle, 20, 190, close, 70);

    // Explanation popup, in the coordinates of its full-screen backdrop: the card hangs 50
    // below the top, the plate under it, and the text box's top edge lies 50 below the
    // plate's middle; the share, list and next buttons stand 120 above the bottom.
    const float cardY = backdrop.height - card.height / 2 - 50;
    const float plateY = cardY - card.height / 2 - plate.height / 2;
    const float buttonsTop = 120 + std::max({share.height, list.height, next.height});
    TextSlot& explanation = layout.explanation;
    explanation.place = "the explanation popup";
    explanation.fontSize = 34;
    explanation.width = kScreen.width - 40;
    explanation.lineHeight = 40;
    explanation.room = plateY - 50 - std::max(0.0f, buttonsTop);
    explanation.inkWidth = std::min(explanation.width, backdrop.width);

    const float markLeft =
        std::min({row.width - lockClosed.width - 35, row.width - lockOpen.width - 15,
                  row.width - stamp.width - 15});
    layout.stageRow = rowSlot("its row in the stage list", row, stageNumber, markLeft);
    layout.questionRow = rowSlot("its row in the question list", row, questionNumber, markLeft);

    // The stage name, centred on the plate and tilted 10 degrees anticlockwise, must keep its
    // glyphs on the plate, which is also the screen.
    TextSlot& name = layout.stagePlate;
    name.place = "the stage-title plate";
    name.fontSize = 90;
    name.width = kScreen.width;
    name.rotation = -10;
    name.areaWidth = std::min(backdrop.width, kScreen.width);
    name.areaHeight = std::min(backdrop.height, kScreen.height);
    return layout;
}

} // namespace catalogue
