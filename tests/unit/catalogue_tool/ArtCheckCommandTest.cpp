// velvane-catalogue check --art: the fixture's two questions drawn in an art source of their
// own, each drawing changed one way, and the lines the tool must print for it. Question 1's
// rectangle is 150..250 across and 260..340 down (from the top); a marker counts with its
// centre in 178..222 × 288..312. Question 2's is 405..495 × 555..645.
#include "CatalogueFixture.h"

namespace catalogue_test {
namespace {

// The defaults draw question 1's evidence at 180..220 × 290..310 on the page, wholly where the
// marker's centre counts, so a case that leaves them alone gets full marks for it.
struct Drawing {
    std::string scenery = ""; ///< drawn under the evidence
    std::string evidence1 = R"(<rect x="30" y="30" width="40" height="20"/>)"; ///< in q1's box
    // Text, since it is spliced into the x attribute; 405 is the catalogue's centre 450 less half
    // the width of 90.
    std::string q2x = "405";
};

// Scenery comes before the evidence, so the evidence paints over it where they meet. Each inner
// viewport has a viewBox of its own size, which keeps one drawing unit equal to one page unit.
// Question 2's circle spans 30..60 of its box and the marker's centre counts from 28 to 62 there,
// so that question stays at 100 % in the cases below.
std::string stageSvg(const Drawing& d) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="800" viewBox="0 0 640 800">)"
           R"(<rect class="setting" width="640" height="800" fill="#eeeeee"/>)" +
           d.scenery +
           R"(<svg id="q1" x="150" y="260" width="100" height="80" viewBox="0 0 100 80">)" +
           d.evidence1 + R"(</svg><svg id="q2" x=")" + d.q2x +
           R"(" y="555" width="90" height="90" viewBox="0 0 90 90">)"
           R"(<circle cx="45" cy="45" r="15"/></svg></svg>)";
}

// Adds an art folder beside the fixture's assets. The catalogue stays the good one, so whatever
// the tool reports comes from the drawing.
class ArtCheckCommand : public CatalogueFixture {
protected:
    // Both files are overwritten at the same paths on each call, which lets one test run many
    // drawings in a row.
    Run checkWithArt(const Drawing& drawing) {
        fs::create_directories(root_ / "art" / "stages");
        // The temporary stream closes at the end of the statement, so the drawing is on disk
        // before the tool reads it.
        std::ofstream(root_ / "art" / "stages" / "room.svg") << stageSvg(drawing);
        const std::string file = writeCatalogue(goodCatalogue().serialize());
        return run(
            {"check", "--assets", assets_.string(), "--art", (root_ / "art").string(), file});
    }
};

// The summary line is printed for a passing drawing too. Both questions reach 100 % in that case,
// and the line names the first of them.
const char* const kFair = "evidence: the worst is stage 1 question 1, a tap judged right on "
                          "100.0 % of its pixels; no tap on another object judged right";

// Compares the tool's whole output, so an extra or reordered line fails as well. The percentages
// follow from pixel counts: 44 × 24 = 1,056 of 8,000 is 13.2 %, and 22 of 26 rows is 84.6 %. The
// decoy at 205..215 × 292..302 lies clear of the narrowed evidence, which ends at 200, yet inside
// 178..222 × 288..312, so all of its 10 × 10 pixels are reported.
TEST_F(ArtCheckCommand, EachDrawingGivesItsLines) {
    const struct {
        const char* name;
        // Designated initialisers change the named members and leave the others at their defaults.
        Drawing drawing;
        // In the order the tool prints them, with the summary last. At least one line is needed,
        // because the exit code below is worked out from the first.
        std::vector<std::string> lines; ///< after "FILE: "
    } cases[] = {
        {"evidence inside where the marker counts", {}, {kFair}},
        {"evidence filling its whole rectangle",
         {.evidence1 = R"(<rect width="100" height="80"/>)"},
         // 44 × 24 of its 100 × 80 pixels count.
         {"stage 1 question 1: a tap on the evidence is judged right on only 13.2 % of its pixels "
          "(at least 95.0 %): the marker's centre must stay 28 inside the answer rectangle, so it "
          "must reach that far beyond the drawing",
          "evidence: the worst is stage 1 question 1, a tap judged right on 13.2 % of its pixels; "
          "no tap on another object judged right"}},
        {"evidence reaching four rows past where the marker counts",
         // Rows 284..309 down, of which 288..309 count: 40 × 22 of 40 × 26 pixels.
         {.evidence1 = R"(<rect x="30" y="24" width="40" height="26"/>)"},
         {"stage 1 question 1: a tap on the evidence is judged right on only 84.6 % of its pixels "
          "(at least 95.0 %): the marker's centre must stay 28 inside the answer rectangle, so it "
          "must reach that far beyond the drawing",
          "evidence: the worst is stage 1 question 1, a tap judged right on 84.6 % of its pixels; "
          "no tap on another object judged right"}},
        {"decoy beside the evidence where a tap counts",
         {.scenery = R"(<rect x="205" y="292" width="10" height="10" fill="#ff0000"/>)",
          .evidence1 = R"(<rect x="30" y="30" width="20" height="20"/>)"},
         {"stage 1 question 1: a tap on another object is judged right on 100 pixels, the first at "
          "(205, 292) from the top left: move them apart or mark what the evidence lies on as "
          "class=\"setting\"",
          "evidence: the worst is stage 1 question 1, a tap judged right on 100.0 % of its pixels; "
          "1 question judges a tap on another object right"}},
        {"the same decoy as part of the setting",
         {.scenery = R"(<rect class="setting" x="205" y="292" width="10" height="10"/>)",
          .evidence1 = R"(<rect x="30" y="30" width="20" height="20"/>)"},
         {kFair}},
        {"a decoy wholly under the evidence cannot be tapped",
         {.scenery = R"(<rect x="185" y="295" width="10" height="10" fill="#ff0000"/>)"},
         {kFair}},
        {"catalogue made from an older drawing",
         {.q2x = "406"},
         {"stage 1 question 2: answer rectangle 405, 555, 90 × 90 is not the evidence's viewport "
          "406, 555, 90 × 90 in stages/room.svg (make the catalogue again)",
          kFair}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = checkWithArt(c.drawing);
        const std::string file = (assets_ / "data" / "Stage.json").string();
        std::string expected;
        for (const std::string& line : c.lines)
            expected += file + ": " + line + "\n";
        EXPECT_EQ(result.out, expected);
        // A lone summary line means a pass and exit code 0. A second line, or a single line that
        // is not the summary, means a problem was found and gives 1.
        EXPECT_EQ(result.code, c.lines.size() > 1 || c.lines[0] != kFair ? 1 : 0);
    }
}

TEST_F(ArtCheckCommand, ArtSourceThatIsMissingOrHasNoEvidenceIsAProblem) {
    const std::string file = writeCatalogue(goodCatalogue().serialize());
    const Run missing =
        run({"check", "--assets", assets_.string(), "--art", (root_ / "none").string(), file});
    EXPECT_EQ(missing.code, 1);
    // Only the start is compared, because the reader's own reason follows it.
    EXPECT_EQ(missing.out.rfind(file + ": stage 1: the art source cannot be read: ", 0), 0u)
        << missing.out;

    fs::create_directories(root_ / "art" / "stages");
    // A valid drawing without any child elements, so reading succeeds and the search for the
    // evidence is what fails, once for each question and with no summary line.
    std::ofstream(root_ / "art" / "stages" / "room.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="800"/>)";
    const Run bare =
        run({"check", "--assets", assets_.string(), "--art", (root_ / "art").string(), file});
    EXPECT_EQ(bare.out, file +
                            ": stage 1 question 1: stages/room.svg has no evidence <svg "
                            "id=\"q1\" x y width height>\n" +
                            file +
                            ": stage 1 question 2: stages/room.svg has no evidence <svg "
                            "id=\"q2\" x y width height>\n");
}

/// `depth` groups, one inside the other, around a small setting rectangle.
std::string nestedGroups(int depth) {
    std::string groups;
    for (int i = 0; i < depth; ++i)
        groups += "<g>";
    // Marked as setting and placed far from both answer rectangles, so the depth is the one thing
    // that can change the result.
    groups += R"(<rect class="setting" x="10" y="10" width="5" height="5"/>)";
    for (int i = 0; i < depth; ++i)
        groups += "</g>";
    return groups;
}

// The drawing library takes 256 levels of elements; the tool refuses more with one line, at
// any depth, where 20,000 levels once overflowed its stack.
TEST_F(ArtCheckCommand, NestingIsBoundedWithAProblemLine) {
    // Fetches the path for the expected lines; checkWithArt writes the same file again.
    const std::string file = writeCatalogue(goodCatalogue().serialize());
    // The root, 254 groups and the rectangle: 256 levels.
    EXPECT_EQ(checkWithArt({.scenery = nestedGroups(254)}).out, file + ": " + kFair + "\n");
    // 255 groups with the root and the rectangle make 257 levels, the first depth refused.
    for (int depth : {255, 5000, 20000}) {
        SCOPED_TRACE(depth);
        const Run deeper = checkWithArt({.scenery = nestedGroups(depth)});
        EXPECT_EQ(deeper.code, 1);
        EXPECT_EQ(deeper.out, file + ": stage 1: the art source cannot be read: " +
                                  (root_ / "art" / "stages" / "room.svg").string() +
                                  ": elements nest deeper than 256\n");
    }
}

} // namespace
} // namespace catalogue_test
