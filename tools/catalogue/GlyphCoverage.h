// GlyphCoverage: which characters of a text the game's font cannot draw. A character without
// a glyph shows as an empty box on the player's screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace catalogue {

/// Code points of a UTF-8 text; nullopt when it is not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& text);

/// The distinct code points of `text` that `font` has no glyph for, in order of first use
/// (line breaks and the word joiner U+2060, which labels drop, need none). Nullopt when the text is
/// not valid UTF-8.
std::optional<std::vector<char32_t>> missingGlyphs(TTF_Font* font, const std::string& text);

/// "U+2661 (♡), U+1F600 (😀)": code points and the characters themselves.
std::string describeCodePoints(const std::vector<char32_t>& codePoints);

} // namespace catalogue
