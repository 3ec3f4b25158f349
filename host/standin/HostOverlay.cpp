/*
 * Draws the host's placeholder panels over the game from plain filled rectangles and centred text.
 * draw takes the panels in list order, so later ones cover earlier ones, and each panel paints its
 * body first and its buttons on top. Text goes through drawText, which keeps labels in labels_
 * between frames and makes one only for a text, size and width it has not kept. placed_ records
 * the boxes and labels of the latest draw.
 */
#include "host/standin/HostOverlay.h"

#include "engine/render/Label.h"
#include "engine/render/Renderer.h"

namespace host {

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using Kind = HostPanel::Kind;

/// The full-screen placeholders' titles: 「インタースティシャル広告」 on one line of the
/// design width.
constexpr float kFullScreenTextSize = 40;

/// Most labels kept; the countdown and dialog texts change, so old ones are dropped.
constexpr std::size_t kMaxLabels = 48;

engine::Transform translation(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

// drawRect takes only a size, so the rectangle's position is given through the transform.
void fill(engine::Renderer& renderer, const Rect& rect, Color4B color) {
    renderer.drawRect(rect.size, translation(rect.origin.x, rect.origin.y), color);
}

// Moves all four sides inwards, so the size shrinks by twice the amount: 300 by 250 with an inset
// of 4 becomes 292 by 242.
Rect inset(const Rect& rect, float by) {
    return Rect(rect.origin.x + by, rect.origin.y + by, rect.size.width - 2 * by,
                rect.size.height - 2 * by);
}

} // namespace

HostOverlay::HostOverlay() = default;
HostOverlay::~HostOverlay() = default;

void HostOverlay::drawText(engine::Renderer& renderer, const std::string& text, const Rect& box,
                           float fontSize, Color3B color) {
    // Once a label could not be made, fontMissing_ stays set and later texts are skipped here
    // without trying again.
    if (text.empty() || fontMissing_) return;
    // The key is built in a kept buffer: finding a label drawn before allocates nothing.
    char sizes[64];
    // Size and width are part of the key because the label is created with them. Text at size 30
    // in a box 276 wide gets a key starting with "30|276|". Colour and position are left out, as
    // they are set again on each use.
    std::snprintf(sizes, sizeof sizes, "%g|%g|", double(fontSize), double(box.size.width));
    key_.assign(sizes).append(text);
    auto found = labels_.find(key_);
    if (found == labels_.end()) {
        if (labels_.size() >= kMaxLabels) labels_.clear();
        engine::Label* label =
            engine::Label::create(text, kFont, fontSize, box.size.width, engine::TextHAlign::Center,
                                  engine::TextVAlign::Center);
        if (!label) {
            fontMissing_ = true; // logged once by the label; the boxes still show
            return;
        }
        label->setAnchorPoint({0.5f, 0.5f});
        found = labels_.emplace(key_, engine::RefPtr<engine::Label>(label)).first;
    }
    engine::Label* label = found->second.get();
    placed_.push_back({box, label});
    // Two boxes with the same text, size and width share one label, so colour and place must be
    // set just before each visit; values from the previous use would otherwise show.
    label->setTextColor(color);
    label->setPosition(box.getMidX(), box.getMidY());
    label->visit(renderer, engine::Transform::identity());
}

void HostOverlay::draw(engine::Renderer& renderer, const std::vector<HostPanel>& panels) {
    placed_.clear();
    // Paired with popClip at the end. A return added between the two would leave the clip on the
    // renderer's stack.
    renderer.pushFrameClip();
    for (const HostPanel& panel : panels) {
        const Rect& frame = panel.frame;
        switch (panel.kind) {
        case Kind::Rectangle:
            fill(renderer, frame, {40, 56, 88, 235});
            fill(renderer, inset(frame, 4), {70, 96, 140, 235});
            text_.assign(panel.title).append("\n300 × 250"); // a kept buffer: no allocation
            drawText(renderer, text_, inset(frame, 12), 30, Color3B::WHITE);
            break;
        case Kind::Dialog:
            // The dimming must come before the dialog's own box, or it would darken that too.
            fill(renderer, renderer.getClip(), {0, 0, 0, 150}); // dims the whole screen
            fill(renderer, frame, {245, 245, 245, 255});
            drawText(renderer, panel.title,
                     Rect(frame.origin.x + 30, frame.origin.y + 130, frame.size.width - 60,
                          frame.size.height - 160),
                     30, Color3B{30, 30, 30});
            break;
        case Kind::Interstitial:
        case Kind::AdSilicon:
        case Kind::Video:
            fill(renderer, frame, {18, 20, 30, 255});
            fill(renderer, inset(frame, 40), {52, 60, 84, 255});
            // The inner panel is inset by 40 and the text by 60, which leaves a margin of 20
            // between them.
            drawText(renderer, panel.title, inset(frame, 60), kFullScreenTextSize, Color3B::WHITE);
            break;
        }
        for (const HostPanel::Button& button : panel.buttons) {
            const bool dialog = panel.kind == Kind::Dialog;
            fill(renderer, button.frame,
                 dialog ? Color4B{40, 110, 200, 255} : Color4B{210, 212, 220, 255});
            drawText(renderer, button.label, inset(button.frame, 6), 30,
                     dialog ? Color3B::WHITE : Color3B{20, 20, 30});
        }
    }
    renderer.popClip();
}

} // namespace host
