// Label::breakLines: greedy line breaking for Latin and Japanese text.
//
// A break may fall after a run of spaces (Latin words stay whole), or next to a character of a
// break-anywhere script (kana, kanji, full-width forms), except before closing punctuation and
// small kana, after opening brackets, and inside a word: a run of katakana (with its long vowel
// mark) or of Latin letters and digits, half- or full-width. The author's word joiner (U+2060)
// forbids a break on either side of it and is dropped from the lines, so it is neither measured nor
// drawn (unless dropping it would splice malformed bytes into a character; see dropJoiners). Spaces
// at the end of a line are dropped. A piece that is wider than the line on its own is cut
// between characters. Each line measures pieces about its own length, so breaking costs time
// linear in the text (times the logarithm of a line's length), however long a run without a
// break opportunity is.
#include "engine/render/Label.h"

#include "engine/core/Utf8.h"
#include "engine/render/WordRuns.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

struct CodePoint {
    char32_t value;
    std::size_t offset;  ///< First byte in the paragraph.
    bool joined = false; ///< A word joiner stood right before it: no break here.
};

/// U+2060 WORD JOINER: the author's mark for "never break here"; it has no width of its own.
constexpr char32_t kWordJoiner = 0x2060;

/// Decodes the paragraph; a malformed byte becomes U+FFFD on its own, so every byte is kept and
/// an overlong space cannot count as a space and be dropped at the end of a line.
std::vector<CodePoint> decode(const std::string& text) {
    std::vector<CodePoint> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::decodeAt(text, i);
        out.push_back({d.value, i});
        i += d.length;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

/// Characters that must not begin a line.
bool noBreakBefore(char32_t c) {
    static constexpr char32_t closing[] = {
        U')',  U']',  U'}',  U',',  U'.',  U':',  U';',  U'!',  U'?',  U'%',  U'、', U'。', U'，',
        U'．', U'・', U'：', U'；', U'？', U'！', U'」', U'』', U'）', U'】', U'〕', U'〉', U'》',
        U'〙', U'〗', U'］', U'｝', U'＞', U'〟', U'’',  U'”',  U'ー', U'〜', U'～', U'…',  U'‥',
        U'々', U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'゛', U'゜', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ',
        U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ',
        U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'％', U'｡',  U'｣',  U'､',  U'ｰ'};
    if (c >= 0x31F0 && c <= 0x31FF) return true; // small katakana extension
    if (c >= 0xFF67 && c <= 0xFF6F) return true; // half-width small katakana
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}

/// Characters that must not end a line.
bool noBreakAfter(char32_t c) {
    static constexpr char32_t opening[] = {U'(',  U'[',  U'{',  U'「', U'『', U'（', U'【',
                                           U'〔', U'〈', U'《', U'〘', U'〖', U'［', U'｛',
                                           U'＜', U'〝', U'‘',  U'“',  U'｢'};
    return std::find(std::begin(opening), std::end(opening), c) != std::end(opening);
}

/// Scripts written without spaces: a line may break next to any of their characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

/// True when a line may break between code points `a` and `b`.
bool mayBreakBetween(char32_t a, char32_t b) {
    if (isSpace(b)) return false; // spaces stay at the end of the line they follow
    if (isSpace(a)) return true;
    if (noBreakBefore(b) || noBreakAfter(a) || inOneWord(a, b)) return false;
    return breaksAnywhere(a) || breaksAnywhere(b);
}

/// True when `cp`, which ends at byte `end`, is a malformed byte (decoded as U+FFFD on its own).
bool isMalformed(const CodePoint& cp, std::size_t end) {
    return cp.value == utf8::kReplacement && end - cp.offset == 1;
}

/// The paragraph without its word joiners, and its code points with offsets into that text;
/// a code point that followed a joiner is marked joined to the one before it. A joiner
/// between a malformed byte and a continuation byte stays: dropping it would let the bytes
/// on its two sides run together into a character the text does not hold (even into a new
/// joiner); it still forbids a break on either side.
void dropJoiners(const std::string& paragraph, std::string& text, std::vector<CodePoint>& cps) {
    std::vector<CodePoint> all = decode(paragraph);
    text.reserve(paragraph.size());
    cps.reserve(all.size());
    const auto endOf = [&](std::size_t i) {
        return i + 1 < all.size() ? all[i + 1].offset : paragraph.size();
    };
    bool joined = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t end = endOf(i);
        if (all[i].value == kWordJoiner) {
            const bool splices = i > 0 && isMalformed(all[i - 1], all[i].offset) &&
                                 end < paragraph.size() &&
                                 utf8::isContinuation(static_cast<unsigned char>(paragraph[end]));
            joined = true;
            if (!splices) continue;
        }
        cps.push_back({all[i].value, text.size(), joined});
        text.append(paragraph, all[i].offset, end - all[i].offset);
        joined = all[i].value == kWordJoiner;
    }
}

class ParagraphBreaker {
public:
    ParagraphBreaker(const std::string& paragraph, float width,
                     const std::function<float(const std::string&)>& measure,
                     std::vector<std::string>& out)
        : width_(width), measure_(measure), out_(out) {
        dropJoiners(paragraph, text_, cps_);
    }

    void run() {
        const std::size_t n = cps_.size();
        if (n == 0 || width_ <= 0) {
            out_.push_back(text_);
            return;
        }
        std::size_t start = 0;
        while (start < n) {
            const std::size_t reach = reachFrom(start);
            std::size_t end = lastOpportunity(start, reach);
            if (end == start) end = forcedBreak(start, reach);
            out_.push_back(slice(start, end));
            start = end;
        }
    }

private:
    bool fits(std::size_t from, std::size_t to) const {
        return measure_(slice(from, to)) <= width_;
    }

    /// The furthest end in [start, n] whose piece from `start` fits the line (`start` when not
    /// even one code point does). A prefix is never narrower than a shorter one, so the end is
    /// found by doubling the piece until it does not fit and halving back: each line measures
    /// pieces about as long as itself a logarithmic number of times, never the rest of the
    /// paragraph.
    std::size_t reachFrom(std::size_t start) const {
        const std::size_t n = cps_.size();
        // Most texts are one line: the whole paragraph is tried once, first, which costs one
        // measure for them and a single extra one for a paragraph of many lines.
        if (start == 0 && fits(0, n)) return n;
        std::size_t fit = start; // fits
        std::size_t tooFar = n;  // does not fit
        for (std::size_t step = 1;; step *= 2) {
            const std::size_t end = std::min(n, fit + step);
            if (!fits(start, end)) {
                tooFar = end;
                break;
            }
            fit = end;
            if (fit == n) return n;
        }
        while (tooFar - fit > 1) {
            const std::size_t mid = fit + (tooFar - fit) / 2;
            (fits(start, mid) ? fit : tooFar) = mid;
        }
        return fit;
    }

    /// True when a line may break before code point `k` (0 < k < n).
    bool mayBreakAt(std::size_t k) const {
        return !cps_[k].joined && mayBreakBetween(cps_[k - 1].value, cps_[k].value);
    }

    /// The furthest break opportunity in (start, reach], the paragraph's end counting as one;
    /// `start` when there is none.
    std::size_t lastOpportunity(std::size_t start, std::size_t reach) const {
        if (reach == cps_.size()) return reach;
        for (std::size_t k = reach; k > start; --k)
            if (mayBreakAt(k)) return k;
        return start;
    }

    /// Where to cut a piece that does not fit as a whole: as many characters as fit (up to
    /// `reach`), at least one, and not right before a character that must not begin a line
    /// when avoidable.
    std::size_t forcedBreak(std::size_t start, std::size_t reach) const {
        std::size_t end = std::max(start + 1, reach);
        if (end < cps_.size() && end > start + 1 && noBreakBefore(cps_[end].value)) --end;
        return end;
    }

    /// Code points [from, to) as text, without the spaces at its end.
    std::string slice(std::size_t from, std::size_t to) const {
        while (to > from && isSpace(cps_[to - 1].value))
            --to;
        const std::size_t begin = cps_[from].offset;
        const std::size_t end = to < cps_.size() ? cps_[to].offset : text_.size();
        return to > from ? text_.substr(begin, end - begin) : std::string();
    }

    std::string text_; ///< The paragraph without its word joiners.
    float width_;
    const std::function<float(const std::string&)>& measure_;
    std::vector<std::string>& out_;
    std::vector<CodePoint> cps_;
};

} // namespace

std::vector<std::string>
Label::breakLines(const std::string& text, float width,
                  const std::function<float(const std::string&)>& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t newline = text.find('\n', begin);
        std::string paragraph =
            text.substr(begin, newline == std::string::npos ? std::string::npos : newline - begin);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        ParagraphBreaker(paragraph, width, measure, lines).run();
        if (newline == std::string::npos) break;
        begin = newline + 1;
    }
    return lines;
}

} // namespace engine
