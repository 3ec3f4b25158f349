/*
 * Walks the loaded stages once and gathers every finding as a Problem instead of stopping at the
 * first. checkCatalogue builds a Checker for a single run: it opens the fonts, the marker's size
 * and the text layout, then goes through the stages and their questions in order, and measures the
 * art last. Those assets are the state the checks share. One that could not be opened stays null
 * or empty, and the checks that need it test for that and stay silent. Stage and question numbers
 * in the findings are positions counted from 1, not the ids found in the data.
 */
#include "CatalogueChecks.h"

#include "AnswerRectangles.h"
#include "ArtChecks.h"
#include "AssetFolder.h"
#include "CardLayout.h"
#include "GlyphCoverage.h"
#include "TextFit.h"
#include "Tools/Utility.h"
#include "engine/platform/Files.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace catalogue {

namespace {

using StageData = StageManager::StageData;
using SectionData = StageManager::SectionData;

constexpr const char* kMarkerImage = "image/play/maru.png";

// "%g" drops trailing zeros and keeps six significant digits, so 640 prints as "640" and 12.5 as
// "12.5".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string sizeText(engine::Size size) {
    return number(size.width) + " × " + number(size.height);
}

// answerPoint is the centre of the rectangle, not a corner, and its y already runs upwards in the
// loaded records.
AnswerRect rectOf(const SectionData& section) {
    return AnswerRect{section.answerPoint, section.answerSize};
}

/// Runs the checks over one catalogue and collects what they find.
class Checker {
public:
    // Stages and options are kept by reference, so both must outlive the Checker. notes may be
    // null, which drops the evidence summary but none of the problems.
    Checker(const std::vector<StageData>& stages, const CheckOptions& options,
            std::vector<std::string>* notes)
        : stages_(stages), options_(options), notes_(notes) {}
    ~Checker() {
        if (font_) TTF_CloseFont(font_);
        if (browserFont_) TTF_CloseFont(browserFont_);
    }
    // The Checker owns its open fonts; a copy would close the same ones a second time.
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Moves the collected problems out at the end, so a Checker is good for one run. prepareAssets
    // has to come first because the stage checks read what it opened.
    Problems run() {
        prepareAssets();
        for (std::size_t s = 0; s < stages_.size(); ++s)
            checkStage(int(s) + 1, stages_[s]);
        if (!options_.artFolder.empty() && marker_) checkEvidence();
        return std::move(problems_);
    }

private:
    // Question 0 stands for the stage as a whole, and stage 0 with question 0 for the whole
    // catalogue.
    void add(int stage, int question, std::string what) {
        problems_.push_back(Problem{stage, question, std::move(what)});
    }

    /// Opens what every question is measured against; what is missing is one problem of the
    /// whole catalogue, and the checks that need it are skipped.
    void prepareAssets() {
        const std::string fontPath =
            engine::Files::getInstance().fullPathForFilename(Utility::kFontPath);
        // This font serves only the glyph lookups; the fit checks take their font size from each
        // TextSlot.
        font_ = fontPath.empty() ? nullptr : TTF_OpenFont(fontPath.c_str(), 30);
        if (!font_)
            add(0, 0, std::string("the font ") + Utility::kFontPath + " is missing or unreadable");
        // Unlike the game's font, this one is opened straight from the given path and not looked
        // up under the asset root.
        if (!options_.browserFont.empty()) {
            browserFont_ = TTF_OpenFont(options_.browserFont.c_str(), 30);
            if (!browserFont_)
                add(0, 0,
                    "the browser's font " + options_.browserFont + " is missing or unreadable");
        }
        marker_ = imageSize(kMarkerImage);
        if (!marker_) add(0, 0, std::string("the marker ") + kMarkerImage + " is missing");
        std::string error;
        // Tried only with the font open: the layout needs it too, and would otherwise report the
        // same missing font again.
        if (font_) layout_ = measureCardLayout(error);
        if (font_ && !layout_) add(0, 0, "texts cannot be measured: " + error);
    }

    void checkStage(int s, const StageData& stage) {
        if (stage.stageId != s)
            add(s, 0,
                "\"stageId\" is " + std::to_string(stage.stageId) + ", must be " +
                    std::to_string(s) + " (stages count 1, 2, 3, … in order)");
        checkText(s, 0, "stageName", stage.stageName);
        // A stage name appears in two places with different sizes and shapes, so one long name can
        // give two problems.
        if (layout_) {
            checkFit(s, 0, "stageName", stage.stageName, layout_->stageRow);
            checkFit(s, 0, "stageName", stage.stageName, layout_->stagePlate);
        }
        checkImage(s, 0, "image/illust/", stage.illust, kIllustSize);
        if (stage.sections.empty()) add(s, 0, "has no questions");
        for (std::size_t q = 0; q < stage.sections.size(); ++q)
            checkQuestion(s, int(q) + 1, stage);
    }

    void checkQuestion(int s, int q, const StageData& stage) {
        const SectionData& section = stage.sections[std::size_t(q) - 1];
        if (section.sectionId != q)
            add(s, q,
                "\"sectionId\" is " + std::to_string(section.sectionId) + ", must be " +
                    std::to_string(q) + " (questions count 1, 2, 3, … in order)");
        checkText(s, q, "sectionName", section.sectionName);
        checkText(s, q, "question", section.question);
        checkText(s, q, "answer", section.answer);
        checkText(s, q, "hint", section.hint);
        if (layout_) {
            checkFit(s, q, "sectionName", section.sectionName, layout_->questionRow);
            checkFit(s, q, "question", section.question, layout_->question);
            checkFit(s, q, "hint", section.hint, layout_->hint);
            checkFit(s, q, "answer", section.answer, layout_->explanation);
        }
        // Passing no expected size means an answer image of any size will do, as long as it
        // decodes.
        checkImage(s, q, "image/answer/", section.answerImage, std::nullopt);
        checkRectangle(s, q, section);
        // Rectangles may overlap around their evidence; a tap must not count for two questions.
        for (int other = 1; other < q && marker_; ++other) {
            // Compares where the marker's centre counts, not the rectangles themselves. With a
            // marker 100 wide and two rectangles 130 wide at the same height, centres at x 200 and
            // 260 give 185 to 215 and 245 to 275: the rectangles overlap but no tap counts twice.
            // With centres at 200 and 220 the ranges share 205 to 215, which is a problem. Each
            // pair is compared once and reported on the later question.
            const AnswerRect mine = markerCentres(rectOf(section), *marker_);
            const AnswerRect theirs =
                markerCentres(rectOf(stage.sections[std::size_t(other) - 1]), *marker_);
            if (overlap(mine, theirs))
                add(s, q,
                    "a tap counts for question " + std::to_string(other) +
                        " too: the places where the marker's centre counts overlap");
        }
    }

    /// A text the player reads: not empty, and drawable in the game's font.
    void checkText(int s, int q, const char* field, const std::string& text) {
        const std::string name = std::string("\"") + field + "\"";
        if (text.empty()) return add(s, q, name + " is empty");
        // The search covers the string's full length, so it finds a NUL in the middle where a C
        // string function would stop.
        if (text.find('\0') != std::string::npos)
            return add(s, q,
                       name + " holds a NUL character; the game shows only what comes before it");
        if (!font_) return;
        // No value means the text could not be decoded, while an empty list means the font has
        // every character.
        const std::optional<std::vector<char32_t>> missing = missingGlyphs(font_, text);
        if (!missing) return add(s, q, name + " is not valid UTF-8");
        if (!missing->empty())
            add(s, q, name + " has characters the font lacks: " + describeCodePoints(*missing));
        if (!browserFont_) return;
        // Read without a test because the same text has just passed the UTF-8 check above.
        std::vector<char32_t> browserMissing = *missingGlyphs(browserFont_, text);
        // Leaves out what was already reported for the game's font. If that font lacks A and B and
        // the browser's lacks B and C, only C is named here.
        std::erase_if(browserMissing, [&missing](char32_t c) {
            return std::find(missing->begin(), missing->end(), c) != missing->end();
        });
        if (!browserMissing.empty())
            add(s, q,
                name + " has characters the browser's font lacks: " +
                    describeCodePoints(browserMissing));
    }

    void checkFit(int s, int q, const char* field, const std::string& text, const TextSlot& slot) {
        // checkText has already reported the empty text; a second problem would add nothing.
        if (text.empty()) return;
        if (std::optional<std::string> problem = fitProblem(field, text, slot))
            add(s, q, std::move(*problem));
    }

    /// The game's parser has made sure the name is a plain file name. An empty one the game
    /// takes as "no image": allowed, but never what a finished catalogue means.
    void checkImage(int s, int q, const std::string& folder, const std::string& name,
                    std::optional<engine::Size> expected) {
        if (name.empty()) return add(s, q, "names no image in " + folder + " (the name is empty)");
        const std::string path = folder + name;
        const std::optional<engine::Size> size = imageSize(path);
        if (!size) return add(s, q, path + " is missing or does not decode");
        if (expected && !(*size == *expected))
            add(s, q, path + " is " + sizeText(*size) + ", must be " + sizeText(*expected));
    }

    void checkRectangle(int s, int q, const SectionData& section) {
        const AnswerRect rect = rectOf(section);
        if (!insideIllustration(rect)) {
            // In the catalogue's own terms: "answer_y" counts down from the top.
            const float top = kIllustSize.height - rect.top();
            // Worked example: centre y 700 and height 250 put the upper edge at 825, so the
            // message says top -25 and bottom 225.
            add(s, q,
                "answer rectangle reaches outside the " + sizeText(kIllustSize) +
                    " illustration: left " + number(rect.left()) + ", top " + number(top) +
                    ", right " + number(rect.right()) + ", bottom " +
                    number(top + rect.size.height));
        }
        if (marker_ && !fitsMarkerWithPlay(rect, *marker_)) {
            // The play is a total per axis, so it is added once: a marker of 100 × 100 needs a
            // rectangle of at least 116 × 116.
            const engine::Size least(marker_->width + kMarkerPlay, marker_->height + kMarkerPlay);
            add(s, q,
                "answer rectangle " + sizeText(rect.size) + " does not hold the marker (" +
                    sizeText(*marker_) + ") with " + number(kMarkerPlay) + " to spare each way (" +
                    sizeText(least) + ")");
        }
    }

    // Reads marker_ without testing it; run calls this only when the marker's size is known.
    void checkEvidence() {
        ArtReport art = checkArt(stages_, options_.artFolder, *marker_);
        problems_.insert(problems_.end(), art.problems.begin(), art.problems.end());
        // The problems are stored before this return, so a caller without notes still gets them.
        if (!notes_ || !art.worst) return;
        notes_->push_back(
            "evidence: the worst is stage " + std::to_string(art.worst->stage) + " question " +
            std::to_string(art.worst->question) + ", a tap judged right on " +
            percent(art.worst->share) + " of its pixels; " +
            (art.questionsWithDecoyHits == 0
                 ? std::string("no tap on another object judged right")
                 : std::to_string(art.questionsWithDecoyHits) +
                       (art.questionsWithDecoyHits == 1 ? " question judges" : " questions judge") +
                       " a tap on another object right"));
    }

    const std::vector<StageData>& stages_;
    const CheckOptions& options_;
    std::vector<std::string>* notes_;
    Problems problems_;
    TTF_Font* font_ = nullptr;
    TTF_Font* browserFont_ = nullptr;
    std::optional<engine::Size> marker_;
    std::optional<CardLayout> layout_;
};

} // namespace

Problems checkCatalogue(const std::vector<StageManager::StageData>& stages,
                        const CheckOptions& options, std::vector<std::string>* notes) {
    // The temporary Checker lives until the result has been moved out, and then closes its fonts.
    return Checker(stages, options, notes).run();
}

} // namespace catalogue
