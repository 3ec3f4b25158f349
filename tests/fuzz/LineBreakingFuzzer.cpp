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

/// `text` without the characters a break may drop: spaces, tabs, carriage returns, newlines,
/// and word joiners (U+2060, which are never drawn).
std::string printed(const std::string& text) {
    static const std::string joiner = "\u2060";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.compare(i, joiner.size(), joiner) == 0)
            i += joiner.size() - 1;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

void checkBreaking(const std::string& text, float width) {
    const auto measure = [](const std::string& s) { return 8.0f * float(s.size()); };
    const std::vector<std::string> lines = engine::Label::breakLines(text, width, measure);
    std::string joined;
    for (const std::string& line : lines) {
        fuzz::check(line.find('\n') == std::string::npos, "a line holds a newline");
        // Only a single character that is wider than the line on its own may stick out; the
        // longest UTF-8 sequence is 4 bytes, a malformed byte stands alone.
        if (width > 0) fuzz::check(measure(line) <= width || line.size() <= 4, "a line too wide");
        joined += line;
    }
    fuzz::check(printed(joined) == printed(text), "breaking lost, added or moved characters");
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
