/*
 * Keeps ad images and texts inside boxes sized by the game, and supplies a kit whose loads fail
 * until a real one is installed. The label's setters work in any order, before or after the text
 * arrives: they store their values, and setText builds a child label from them and applies the
 * rest through applyStyle. The kit in use sits in one static pointer that get and install share.
 */
#include "engine/platform/NativeAdKit.h"

#include "engine/core/Director.h"

#include <algorithm>

namespace engine {

// ---- NativeAdSprite ---------------------------------------------------------------------------

NativeAdSprite* NativeAdSprite::create() {
    return createWith<NativeAdSprite>();
}

bool NativeAdSprite::setAdImage(const std::string& path) {
    // Copied before setImage, which may change the content size. A box with a zero side counts as
    // not set.
    const Size box = getContentSize();
    if (!setImage(path)) return false;
    // The ad's frame is fixed by the game's layout; the image fills it.
    if (box.width > 0 && box.height > 0) setContentSize(box);
    return true;
}

// ---- NativeAdLabel ----------------------------------------------------------------------------

NativeAdLabel* NativeAdLabel::create() {
    return createWith<NativeAdLabel>();
}

bool NativeAdLabel::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void NativeAdLabel::setDimensions(float width, float height) {
    setContentSize(Size(width, height));
    applyStyle();
}

void NativeAdLabel::setAlignment(TextHAlign horizontal, TextVAlign vertical) {
    hAlign_ = horizontal;
    vAlign_ = vertical;
    applyStyle();
}

void NativeAdLabel::setTextColor(Color3B color) {
    textColor_ = color;
    if (label_) label_->setTextColor(color);
}

void NativeAdLabel::setSystemFontSize(float size) {
    fontSize_ = size;
    // A label is made at one size: lay the text out again.
    if (label_) setText(text_, fontPath_);
}

bool NativeAdLabel::setText(const std::string& text, const std::string& fontPath) {
    const Size box = textBox();
    Label* label = Label::create(text, fontPath, fontSize_, box.width, hAlign_, vAlign_);
    // Returning here leaves any earlier label and its text in place.
    if (!label) return false;
    if (label_) removeChild(label_);
    label_ = label;
    // From setSystemFontSize, `text` and `fontPath` refer to these very members, so they may be
    // overwritten only after create has used them.
    text_ = label->getString();
    fontPath_ = fontPath;
    addChild(label_);
    applyStyle();
    return true;
}

Size NativeAdLabel::textBox() const {
    const Size box = getContentSize();
    // A box of 200 × 40 leaves 168 × 8 for text; a height of 20 would give -12 and is held at 0.
    return Size(std::max(0.0f, box.width - 2 * kMargin), std::max(0.0f, box.height - 2 * kMargin));
}

void NativeAdLabel::applyStyle() {
    if (!label_) return;
    const Size box = getContentSize();
    const Size text = textBox();
    label_->setAlignment(hAlign_, vAlign_);
    label_->setDimensions(text.width, text.height);
    label_->setTextColor(textColor_);
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    label_->setAnchorAffectsPosition(true);
    // Centred in the box, the smaller text area keeps the same margin on opposite sides.
    label_->setPosition(box.width / 2, box.height / 2);
}

// ---- The kit in use ---------------------------------------------------------------------------

namespace {

/// Stands in while no kit is installed: every load fails on the next frame.
class AbsentClient : public NativeAdClient {
public:
    void loadAd(LoadCallback callback) override {
        if (!callback) return;
        // The lambda holds its own copy of the callback and nothing of the client, so the client
        // may be destroyed before it runs. Code 0 differs from kLoaded.
        Director::getInstance()->getScheduler().performInMainThread(
            [callback] { callback(0, "no native-ad kit installed"); });
    }
    void renderAdViews(Node*, const NativeAdBinder*) override {}
};

class AbsentKit : public NativeAdKit {
public:
    std::unique_ptr<NativeAdClient> createClient(const std::string&, const std::string&,
                                                 int) override {
        return std::make_unique<AbsentClient>();
    }
};

std::unique_ptr<NativeAdKit>& installedKit() {
    // Made on first use, so install also works during static initialization.
    static std::unique_ptr<NativeAdKit> kit = std::make_unique<AbsentKit>();
    return kit;
}

} // namespace

NativeAdKit& NativeAdKit::get() {
    return *installedKit();
}

void NativeAdKit::install(std::unique_ptr<NativeAdKit> kit) {
    // The previous kit is destroyed here, which ends references obtained from get. Null brings the
    // absent kit back, so the pointer is never empty.
    installedKit() = kit ? std::move(kit) : std::make_unique<AbsentKit>();
}

} // namespace engine
