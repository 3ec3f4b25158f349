// Fuzzes the label's line breaking with arbitrary bytes (invalid UTF-8 included). The first
// byte picks the wrap width, the rest is the text. The breaker runs twice: with a measure of
// 8 units a byte, where its promises can be checked exactly, and inside a real label with the
// game's font, which then draws (the way catalogue text reaches the screen).
#include "FuzzSupport.h"
#include "HeadlessStage.h"
#include "engine/core/Ref.h"
#include "engine/render/Label.h"
#include "engine/render/TextTextureCache.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

/// Length of the UTF-8 sequence at `i` when it is well formed (no overlong form, surrogate or
/// value past U+10FFFF), else 1: a malformed byte stands alone.
std::size_t sequenceLength(const std::string& s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(i);
    std::size_t len = 1;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF)
        len = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        len = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
        len = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    if (len == 1 || i + len > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 1;
    for (std::size_t k = 2; k < len; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 1;
    return len;
}

/// Appends the characters of `text` (each well-formed sequence or malformed byte on its own)
/// except those a break may drop: spaces and tabs (at line ends) and well-formed word joiners
/// (U+2060, never drawn). Comparing characters, not bytes, catches bytes that run together
/// into a character the text did not hold.
void appendPrinted(const std::string& text, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = sequenceLength(text, i);
        std::string c = text.substr(i, len);
        if (c != " " && c != "\t" && c != "\u2060") out.push_back(std::move(c));
        i += len;
    }
}

/// The characters of `text` the lines must hold in order: its paragraphs (split at newlines,
/// a carriage return before a newline or at the end dropped), printed.
std::vector<std::string> printed(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t newline = text.find('\n', begin);
        if (newline == std::string::npos) newline = text.size();
        std::string paragraph = text.substr(begin, newline - begin);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        appendPrinted(paragraph, out);
        begin = newline + 1;
    }
    return out;
}

void checkBreaking(const std::string& text, float width) {
    const auto measure = [](const std::string& s) { return 8.0f * float(s.size()); };
    const std::vector<std::string> lines = engine::Label::breakLines(text, width, measure);
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        fuzz::check(line.find('\n') == std::string::npos, "a line holds a newline");
        // Only a single character that is wider than the line on its own may stick out; the
        // longest UTF-8 sequence is 4 bytes, a malformed byte stands alone.
        if (width > 0) fuzz::check(measure(line) <= width || line.size() <= 4, "a line too wide");
        appendPrinted(line, kept);
    }
    fuzz::check(kept == printed(text), "breaking lost, added or moved characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeadlessStage& stage = fuzz::HeadlessStage::get();
    if (size == 0) return 0;
    // Widths 0 (no wrapping) to 510 units in steps of 2: from less than a character to a page.
    const float width = 2.0f * float(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    checkBreaking(text, width);

    static const std::string font =
        std::string(VELVANE_SOURCE_DIR) + "/assets/fonts/logotypejp_mp_b_1.1.ttf";
    engine::RefPtr<engine::Label> label = engine::Label::create(text, font, 24, width);
    fuzz::check(label.get() != nullptr, "the game's font did not open");
    label->getLines();
    label->setPosition(32, 32);
    stage.scene().addChild(label.get());
    stage.run(0);
    label->removeFromParent(true);
    // Every input draws a new text; the cache would hold hundreds of them for nothing.
    engine::TextTextureCache::getInstance().clear();
    return 0;
}
