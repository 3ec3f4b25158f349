/*
 * Compares each question's answer rectangle with the vector drawing of its stage and measures how
 * taps on the drawn pixels would be judged. For each stage the checker reads one StageArt, then
 * for each question renders the evidence and the other objects as separate alpha masks and hands
 * both to measureCoverage. Findings gather in one ArtReport, next to the worst share seen and the
 * number of questions with decoy hits. A failure that prevents measuring ends only that stage or
 * question, and the rest still run.
 */
#include "ArtChecks.h"

#include "EvidenceCoverage.h"
#include "StageArt.h"
#include "SvgRaster.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace catalogue {

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// The rectangle as the drawing writes it: left, top, width, height, y down.
std::string drawingTerms(const AnswerRect& rect) {
    // Turns y upwards into y down: a top edge at 700 in an illustration 800 high is written as
    // 100.
    return number(rect.left()) + ", " + number(kIllustSize.height - rect.top()) + ", " +
           number(rect.size.width) + " × " + number(rect.size.height);
}

class ArtChecker {
public:
    ArtChecker(const std::string& folder, engine::Size marker) : folder_(folder), marker_(marker) {}

    ArtReport run(const std::vector<StageManager::StageData>& stages) {
        for (std::size_t s = 0; s < stages.size(); ++s)
            checkStage(int(s) + 1, stages[s]);
        // Moves the report out of the member, so a checker is good for one run.
        return std::move(report_);
    }

private:
    void add(int stage, int question, std::string what) {
        report_.problems.push_back(Problem{stage, question, std::move(what)});
    }

    void checkStage(int s, const StageManager::StageData& stage) {
        const std::filesystem::path name(stage.illust);
        // Only the stem of the name counts: "stage01.png" leads to "stages/stage01.svg".
        const std::string relative = "stages/" + name.stem().string() + ".svg";
        std::string error;
        const std::optional<StageArt> art =
            StageArt::read((std::filesystem::path(folder_) / relative).string(), error);
        // Question 0 marks a problem of the stage as a whole. Without the drawing none of its
        // questions can be measured.
        if (!art) return add(s, 0, "the art source cannot be read: " + error);
        for (std::size_t q = 0; q < stage.sections.size(); ++q)
            checkQuestion(s, int(q) + 1, *art, relative, stage.sections[q]);
    }

    void checkQuestion(int s, int q, const StageArt& art, const std::string& source,
                       const StageManager::SectionData& section) {
        const std::string id = "q" + std::to_string(q);
        const std::optional<AnswerRect> drawn = art.evidenceRect(q);
        if (!drawn)
            return add(s, q, source + " has no evidence <svg id=\"" + id + "\" x y width height>");
        const AnswerRect rect{section.answerPoint, section.answerSize};
        // A mismatch is reported but does not end the check: the coverage below is measured with
        // the catalogue's rectangle, not the drawn one.
        if (!(drawn->centre == rect.centre) || !(drawn->size == rect.size))
            add(s, q,
                "answer rectangle " + drawingTerms(rect) + " is not the evidence's viewport " +
                    drawingTerms(*drawn) + " in " + source + " (make the catalogue again)");
        std::string error;
        const int w = int(kIllustSize.width), h = int(kIllustSize.height);
        const std::optional<AlphaMask> evidence = renderAlpha(art.evidenceAlone(q), w, h, error);
        // Rendered only after the evidence succeeded, so error still holds the message of the
        // first failure.
        const std::optional<AlphaMask> others =
            evidence ? renderAlpha(art.otherObjects(q), w, h, error) : std::nullopt;
        if (!evidence || !others) return add(s, q, source + " cannot be drawn: " + error);
        const EvidenceCoverage coverage = measureCoverage(*evidence, *others, rect, marker_);
        // Leaves before the share is used: with no pixels there is nothing to take a share of, and
        // the question must not become the worst.
        if (coverage.pixels == 0) return add(s, q, "the evidence " + id + " draws nothing");
        if (coverage.share() < kLeastEvidenceShare)
            add(s, q,
                "a tap on the evidence is judged right on only " + percent(coverage.share()) +
                    " of its pixels (at least " + percent(kLeastEvidenceShare) +
                    "): the marker's centre must stay " + number(marker_.width / 2) +
                    " inside the answer rectangle, so it must reach that far beyond the drawing");
        if (coverage.otherJudgedRight > 0) {
            ++report_.questionsWithDecoyHits;
            add(s, q,
                "a tap on another object is judged right on " +
                    std::to_string(coverage.otherJudgedRight) + " pixels, the first at (" +
                    std::to_string(coverage.firstOther->x) + ", " +
                    std::to_string(coverage.firstOther->y) +
                    ") from the top left: move them apart or mark what the evidence lies on "
                    "as class=\"setting\"");
        }
        // Strictly less, so among equal shares the earliest question is kept. The first measured
        // question always enters, even at a full share.
        if (!report_.worst || coverage.share() < report_.worst->share)
            report_.worst = WorstEvidence{s, q, coverage.share()};
    }

    std::string folder_;
    engine::Size marker_;
    ArtReport report_;
};

} // namespace

std::string percent(double share) {
    char text[32];
    // Rounding down keeps a share just under a limit from being shown as the limit: 0.9499 becomes
    // 949.9, then 949, then "94.9 %", where plain rounding would print 95.0.
    std::snprintf(text, sizeof text, "%.1f %%", std::floor(share * 1000) / 10);
    return text;
}

ArtReport checkArt(const std::vector<StageManager::StageData>& stages, const std::string& artFolder,
                   engine::Size marker) {
    return ArtChecker(artFolder, marker).run(stages);
}

} // namespace catalogue
