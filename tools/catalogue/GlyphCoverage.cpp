/*
 * Reads a text's code points and asks the font about them one by one. Text passes through
 * decodeUtf8 first, and a malformed byte sequence ends the work there with nullopt, which
 * missingGlyphs hands on, so an empty list still means that nothing is missing. describeCodePoints
 * turns such a list into printable text, encoding each code point back to UTF-8.
 */
#include "GlyphCoverage.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace catalogue {

namespace {

// Picks the length from the value alone and does not check for surrogates or values past U+10FFFF,
// which decodeUtf8 refuses.
std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = -1;
        if (lead < 0x80)
            extra = 0;
        else if ((lead >> 5) == 0x6)
            extra = 1;
        else if ((lead >> 4) == 0xE)
            extra = 2;
        else if ((lead >> 3) == 0x1E)
            extra = 3;
        // A sequence needs extra + 1 bytes: E2 99 at the end of the text leaves 2 with extra = 2,
        // so it is refused before the loop could read past the end.
        if (extra < 0 || text.size() - i <= std::size_t(extra)) return std::nullopt;
        // The mask keeps the lead byte's payload bits. For E2 99 A1 it leaves 2, and the loop then
        // makes 0x99 and 0x2661.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return std::nullopt;
        out.push_back(cp);
        i += std::size_t(extra) + 1;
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
        if (TTF_GlyphIsProvided32(font, Uint32(c))) continue;
        // The linear search drops repeats while keeping the order of first use.
        if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    }
    return missing;
}

std::string describeCodePoints(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        if (!out.empty()) out += ", ";
        out += code;
        // Control characters would break the line they are reported on.
        if (c >= 0x20 && c != 0x7F) out += " (" + encodeUtf8(c) + ")";
    }
    return out;
}

} // namespace catalogue
