// Utf8: the one decoder and encoder of UTF-8 for the whole program. A malformed sequence (a
// stray continuation byte, a bad lead byte, a sequence cut short, an overlong form, an encoded
// surrogate, a value past U+10FFFF) decodes as one U+FFFD per byte, so that no byte is lost and
// no bytes run together into a character the text does not hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

inline bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

/// One code point of a text: its value and how many bytes it takes.
struct Decoded {
    char32_t value = kReplacement;
    std::size_t length = 1;
    bool malformed = true; ///< one byte that begins no well-formed sequence
};

/// The code point that starts at byte `pos` (< s.size()).
inline Decoded decodeAt(std::string_view s, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) return {lead, 1, false};
    std::size_t length = 0;
    char32_t cp = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (length > s.size() - pos) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(s[pos + k]);
        if (!isContinuation(byte)) return {};
        cp = (cp << 6) | (byte & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length, false};
}

/// Appends the UTF-8 form of `cp`; a surrogate or a value past U+10FFFF appends U+FFFD.
inline void encode(char32_t cp, std::string& out) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

inline std::string encode(char32_t cp) {
    std::string out;
    encode(cp, out);
    return out;
}

/// The largest length of at most `maxBytes` at which `s` can be cut without splitting a
/// well-formed sequence (cutting between malformed bytes splits nothing).
inline std::size_t boundaryAtOrBefore(std::string_view s, std::size_t maxBytes) {
    if (maxBytes >= s.size()) return s.size();
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const std::size_t start = maxBytes - back;
        if (isContinuation(static_cast<unsigned char>(s[start]))) continue;
        const Decoded d = decodeAt(s, start);
        return d.malformed || d.length <= back ? maxBytes : start;
    }
    return maxBytes;
}

/// `s` without its word joiners (U+2060): the catalogue's marks that keep a word on one line
/// where the game lays the text out. A text that leaves the game (a post) carries none.
inline std::string withoutWordJoiners(std::string_view s) {
    constexpr std::string_view joiner = "\xE2\x81\xA0";
    std::string out;
    out.reserve(s.size());
    for (std::size_t at = 0;;) {
        const std::size_t found = s.find(joiner, at);
        out.append(s.substr(at, found - at));
        if (found == std::string_view::npos) return out;
        at = found + joiner.size();
    }
}

} // namespace engine::utf8
