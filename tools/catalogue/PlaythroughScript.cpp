#include "PlaythroughScript.h"

#include "Data/AdRhythm.h"
#include "Scenes/SelectList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace catalogue {

namespace {

using engine::Vec2;

// Where the screens put what the script taps, in design units (640 × 1136, y upwards).
/// Both lists of the stage-select screen sit this far above the bottom of the screen.
constexpr float kListBottom = 100;
constexpr float kListTop = kListBottom + SelectList::kHeight;
constexpr float kListCentreX = SelectList::kWidth / 2;
/// The close button of the stand-in host's full-screen advertisement placeholders.
constexpr Vec2 kHostCloseButton{536, 1076};

// Waits after each step, seconds: slides, fades and popups take up to half a second.
constexpr double kAfterLaunch = 3;    ///< splash, the app-info fetch, the title's fade
constexpr double kAfterSlide = 1;     ///< a list slides in
constexpr double kAfterScroll = 1.5;  ///< the list's inertia and bounce settle
constexpr double kAfterFade = 1.5;    ///< the play screen fades in, or out to the lists
constexpr double kAfterPopup = 0.5;   ///< a popup opens or closes
constexpr double kAfterAnswer = 1;    ///< the clear overlay, and the rectangle-ad overlay
constexpr double kAfterDismiss = 0.3; ///< a card, a plate or an advertisement goes away
constexpr int kDragSteps = 20;        ///< frames of the drag that scrolls the stage list

/// A JSON string; only what JSON requires is escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string point(Vec2 at) {
    return "[" + number(std::round(at.x)) + ", " + number(std::round(at.y)) + "]";
}

/// Centre height of row `index` of a list of `count` rows, with the list scrolled to its top
/// (or to its end). The rows' container is centred in the scrollable area, which is at least
/// the list's height.
float rowCentre(int index, int count, float rowHeight, bool atEnd) {
    const float m = SelectList::kMargin;
    const float content = float(count) * rowHeight + float(count + 1) * m;
    const float area = std::max(content, SelectList::kHeight);
    const float areaBottom = atEnd ? kListBottom : kListTop - area;
    const float contentTop = areaBottom + (area + content) / 2;
    return contentTop - m - rowHeight / 2 - float(index) * (rowHeight + m);
}

bool rowShown(float centre, float rowHeight) {
    return centre - rowHeight / 2 >= kListBottom && centre + rowHeight / 2 <= kListTop;
}

/// Writes the commands and keeps the rhythm counters of the run.
class Writer {
public:
    explicit Writer(PlaythroughScript& script) : script_(script) {}

    void wait(double seconds) { add(R"({"wait": )" + number(seconds) + "}"); }
    void press(const std::string& image) { add(R"({"press": )" + quoted(image) + "}"); }
    void tap(Vec2 at) { add(R"({"tap": )" + point(at) + "}"); }
    void tapIn(const std::string& image, Vec2 at) {
        add(R"({"tap_in": )" + quoted(image) + R"(, "at": )" + point(at) + "}");
    }
    void drag(Vec2 from, Vec2 to) {
        add(R"({"drag": [)" + point(from) + ", " + point(to) + R"(], "steps": )" +
            std::to_string(kDragSteps) + "}");
    }

    void closeInterstitial() {
        tap(kHostCloseButton);
        wait(kAfterDismiss);
        ++script_.interstitials;
    }
    /// The stage-select screen changed view: the stage list shown again, or a question list.
    void viewChanged() {
        if (++viewChanges_ % AdRhythm::kViewChangesPerInterstitial == 0) closeInterstitial();
    }

    /// Places the marker at the centre of the answer, answers, and takes the result's overlay
    /// and the explanation popup up to its buttons.
    void answer(const StageManager::StageData& stage, const StageManager::SectionData& q) {
        press("image/play/btn_hint_close_off.png"); // the question card
        wait(kAfterDismiss);
        tapIn("image/illust/" + stage.illust, q.answerPoint);
        press("image/play/btn_answer_off.png");
        wait(kAfterAnswer);
        ++script_.questions;
        if (++results_ % AdRhythm::kResultsPerTrapAd == 0) {
            press("image/play/btn_hint_close_off.png"); // the rectangle-ad overlay
            wait(kAfterDismiss);
            ++script_.trapAds;
        }
        press("image/result/clear/btn_close_off.png");
        wait(kAfterPopup);
        if (++popups_ % AdRhythm::kPopupsPerInterstitial == 0) closeInterstitial();
    }

private:
    void add(std::string line) { script_.lines.push_back(std::move(line)); }

    PlaythroughScript& script_;
    int results_ = 0;
    int popups_ = 0;
    int viewChanges_ = 0;
};

} // namespace

std::optional<PlaythroughScript>
writePlaythroughScript(const std::vector<StageManager::StageData>& stages, float rowHeight,
                       std::string& error, int passes) {
    PlaythroughScript script;
    Writer w(script);
    const int count = int(stages.size());

    w.wait(kAfterLaunch);
    w.press("image/top/btn_start.png");
    w.wait(kAfterSlide);
    w.viewChanged(); // the stage list is shown
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < count; ++i) {
            const StageManager::StageData& stage = stages[std::size_t(i)];
            // Every return to the lists rebuilds the stage list at its top; later rows need it
            // scrolled to its end first.
            float row = rowCentre(i, count, rowHeight, false);
            if (!rowShown(row, rowHeight)) {
                row = rowCentre(i, count, rowHeight, true);
                if (!rowShown(row, rowHeight)) {
                    error = "stage " + std::to_string(i + 1) +
                            "'s row shows at neither end of the stage list";
                    return std::nullopt;
                }
                // A drag past the end: the list springs back to it, wherever the finger stopped.
                const float scroll = row - rowCentre(i, count, rowHeight, false);
                const Vec2 from{kListCentreX, kListBottom + 50};
                w.drag(from, from + Vec2(0, scroll + 100));
                w.wait(kAfterScroll);
            }
            w.tap({kListCentreX, row});
            w.wait(kAfterSlide);
            w.viewChanged(); // its question list slides in
            w.tap({kListCentreX, rowCentre(0, int(stage.sections.size()), rowHeight, false)});
            w.wait(kAfterFade);
            // A new play screen shows the stage's title on its first question card.
            w.press("image/play/alpha_bg.png");
            w.wait(kAfterDismiss);
            for (std::size_t q = 0; q < stage.sections.size(); ++q) {
                w.answer(stage, stage.sections[q]);
                if (q + 1 < stage.sections.size()) {
                    w.press("image/result/clear/btn_next_off.png");
                    w.wait(kAfterPopup);
                    continue;
                }
                // "Next" would go on to the next stage's first question on the same screen; the
                // script goes back to the lists instead and picks it there. After the last
                // question of the game "next" leaves for the lists itself.
                w.press(i + 1 < count ? "image/result/clear/btn_list_off.png"
                                      : "image/result/clear/btn_next_off.png");
                w.wait(kAfterFade);
                w.viewChanged(); // the stage list is shown again
            }
        }
    }
    return script;
}

} // namespace catalogue
