/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, joining or splitting surrogate
 * pairs for those from 0x10000 up.
 */
#include "host/phone/Utf16.h"

#include "engine/core/Utf8.h"

namespace engine::jni {

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const utf8::Decoded d = utf8::decodeAt(utf8, pos);
        pos += d.length;
        const char32_t cp = d.value;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // The 20 bits left are split in two halves of ten: U+1F600 gives v = 0xF600, so the
            // units are 0xD83D and 0xDE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 | (v >> 10));
            out += static_cast<char16_t>(0xDC00 | (v & 0x3FF));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Room for the largest case: a single unit needs at most three bytes, and a pair needs four
    // for its two units.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            utf8::encode(0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                             (char32_t(utf16[i + 1]) - 0xDC00),
                         out);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // Half a pair has no valid UTF-8 form, so the replacement character stands in and the
            // next unit is read on its own.
            utf8::encode(utf8::kReplacement, out);
        } else {
            utf8::encode(unit, out);
        }
    }
    return out;
}

} // namespace engine::jni
