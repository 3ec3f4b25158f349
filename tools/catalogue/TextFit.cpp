#include "TextFit.h"

#include "GlyphCoverage.h"
#include "TextMeasure.h"
#include "engine/core/Utf8.h"
#include "engine/render/WordRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace catalogue {

namespace {

/// Rounding of the font's metrics never amounts to half a unit.
constexpr float kTolerance = 0.5f;

std::string units(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(value * 10) / 10);
    return text;
}

/// The first word run (katakana, or Latin letters and digits) that the line breaking cut
/// between two lines because it is wider than the label (nothing separates the lines in the
/// text and both sides belong to the run); empty when none.
std::string cutWord(const std::string& text, const std::vector<std::string>& lines) {
    const std::optional<std::vector<char32_t>> cps = decodeUtf8(text);
    if (!cps) return {};              // reported as not UTF-8
    std::vector<std::size_t> offsets; // the first byte of every code point
    for (std::size_t i = 0; i < text.size(); i += engine::utf8::decodeAt(text, i).length)
        offsets.push_back(i);
    offsets.push_back(text.size());
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = text.find(lines[i], cursor);
        if (at == std::string::npos) return {};
        const bool joined = i > 0 && at == cursor && !lines[i - 1].empty() && !lines[i].empty();
        const std::size_t k =
            std::size_t(std::lower_bound(offsets.begin(), offsets.end(), at) - offsets.begin());
        if (joined && k > 0 && k < cps->size() && engine::inOneWord((*cps)[k - 1], (*cps)[k])) {
            const engine::WordRun kind = engine::wordRunOf((*cps)[k]);
            std::size_t begin = k - 1, end = k + 1;
            while (begin > 0 && engine::wordRunOf((*cps)[begin - 1]) == kind)
                --begin;
            while (end < cps->size() && engine::wordRunOf((*cps)[end]) == kind)
                ++end;
            return text.substr(offsets[begin], offsets[end] - offsets[begin]);
        }
        cursor = at + lines[i].size();
    }
    return {};
}

/// U+2060 WORD JOINER in UTF-8: the author's "never break here", which the labels honour.
constexpr const char* kWordJoiner = "\xE2\x81\xA0";

/// The text as the lines hold it, without word joiners, and the byte offsets in it of every
/// character that a joiner tied to the one before.
std::string withoutJoiners(const std::string& text, std::set<std::size_t>& joined) {
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 3, kWordJoiner) == 0) {
            joined.insert(plain.size());
            i += 3;
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

std::size_t countCharacters(const std::string& line) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < line.size();) {
        const engine::utf8::Decoded d = engine::utf8::decodeAt(line, i);
        n += d.value != U' ';
        i += d.length;
    }
    return n;
}

/// What reads badly in how the lines fall: a paragraph whose last line holds only one or two
/// characters, or a break between two characters the author joined; empty when nothing does.
/// `plain` is the text without its joiners, `joined` where they stood (see withoutJoiners).
std::string breakProblem(const std::string& plain, const std::set<std::size_t>& joined,
                         const std::vector<std::string>& lines) {
    std::size_t cursor = 0;
    bool paragraphStart = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = plain.find(lines[i], cursor);
        if (at == std::string::npos) return {};
        if (i > 0 && at == cursor && joined.count(at)) {
            return "breaks \"" + lines[i - 1] + "|" + lines[i] +
                   "\" between two characters joined by a word joiner (U+2060)";
        }
        const std::size_t end = at + lines[i].size();
        const std::size_t next =
            i + 1 < lines.size() ? plain.find(lines[i + 1], end) : plain.size();
        const bool paragraphEnd =
            i + 1 == lines.size() || plain.find('\n', end) < std::min(next, plain.size());
        const std::size_t count = countCharacters(lines[i]);
        if (paragraphEnd && !paragraphStart && count > 0 && count <= 2) {
            return "ends a paragraph with a line of only " + std::to_string(count) + " character" +
                   (count == 1 ? "" : "s") + " (\"" + lines[i] +
                   "\"): reword it, or tie the last word together with word joiners (U+2060)";
        }
        paragraphStart = paragraphEnd;
        cursor = end;
    }
    return {};
}

/// How far the drawn glyphs of a label turned about its centre reach past the slot's area;
/// zero or less when they stay inside.
float overhang(const MeasuredText& measured, const TextSlot& slot) {
    const float radians = -slot.rotation * float(M_PI) / 180; // positive turns clockwise
    const float c = std::cos(radians), s = std::sin(radians);
    float worst = -INFINITY;
    for (const engine::Rect& box : measured.inkBoxes) {
        for (float x : {box.getMinX(), box.getMaxX()}) {
            for (float y : {box.getMinY(), box.getMaxY()}) {
                worst = std::max(worst, std::abs(x * c - y * s) - slot.areaWidth / 2);
                worst = std::max(worst, std::abs(x * s + y * c) - slot.areaHeight / 2);
            }
        }
    }
    return worst;
}

} // namespace

std::optional<std::string> fitProblem(const std::string& field, const std::string& text,
                                      const TextSlot& slot) {
    const std::optional<MeasuredText> measured = measureText(text, slot);
    const std::string name = "\"" + field + "\"";
    if (!measured) return name + " cannot be measured: the game's font cannot be opened";
    // The lines hold the text without the author's word joiners.
    std::set<std::size_t> joined;
    const std::string plain = withoutJoiners(text, joined);
    if (const std::string word = cutWord(plain, measured->lines); !word.empty()) {
        return name + ": \"" + word + "\" is wider than the " + units(slot.width) + " units of " +
               slot.place + " and is cut in two";
    }
    if (slot.rotation != 0) {
        if (const float past = overhang(*measured, slot); past > kTolerance)
            return name + " reaches " + units(past) + " units past the edges of " + slot.place +
                   ", where it is turned " + units(std::abs(slot.rotation)) + " degrees";
    } else if (measured->widest > slot.inkWidth + kTolerance) {
        return name + " has a line " + units(measured->widest) + " units wide on " + slot.place +
               ", where " + units(slot.inkWidth) + " fit";
    } else if (!measured->lines.empty() && measured->height > slot.room + kTolerance) {
        const float lineHeight = measured->height / float(measured->lines.size());
        const int fitting = int(std::floor((slot.room + kTolerance) / lineHeight));
        return name + " takes " + std::to_string(measured->lines.size()) + " lines (" +
               units(measured->height) + " units) on " + slot.place + ", where " +
               std::to_string(fitting) + " (" + units(slot.room) + " units) fit";
    }
    if (const std::string problem = breakProblem(plain, joined, measured->lines); !problem.empty())
        return name + " on " + slot.place + " " + problem;
    return std::nullopt;
}

} // namespace catalogue
