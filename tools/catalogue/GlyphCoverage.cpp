/*
 * Turns UTF-8 text into code points, checks each against the font's glyphs and words the resulting
 * list for a one-line report.
 */
#include "GlyphCoverage.h"

#include "engine/core/Utf8.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace catalogue {

std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const engine::utf8::Decoded d = engine::utf8::decodeAt(text, i);
        // One malformed sequence discards everything decoded so far, so a caller never gets a
        // partial text; an empty text gives an empty list instead.
        if (d.malformed) return std::nullopt;
        out.push_back(d.value);
        i += d.length;
    }
    return out;
}

std::optional<std::vector<char32_t>> missingGlyphs(TTF_Font* font, const std::string& text) {
    std::optional<std::vector<char32_t>> codePoints = decodeUtf8(text);
    if (!codePoints) return std::nullopt;
    std::vector<char32_t> missing;
    for (char32_t c : *codePoints) {
        // Line breaks, and the word joiner the label drops, are never drawn.
        if (c == U'\n' || c == U'\r' || c == U'\u2060') continue;
        // The 32-bit query is needed for characters above U+FFFF, such as emoji, which the 16-bit
        // one cannot take.
        if (TTF_GlyphIsProvided32(font, Uint32(c))) continue;
        // The linear search keeps order of first use, which sorting would lose.
        if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    }
    return missing;
}

std::string describeCodePoints(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        char code[16];
        // Pads to four digits but never cuts: 0x41 gives U+0041, 0x1F600 gives U+1F600.
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        if (!out.empty()) out += ", ";
        out += code;
        // Control characters would break the line they are reported on.
        if (c >= 0x20 && c != 0x7F) out += " (" + engine::utf8::encode(c) + ")";
    }
    return out;
}

} // namespace catalogue
