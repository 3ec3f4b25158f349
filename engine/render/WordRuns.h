// WordRuns: the runs of characters that make one word in Japanese text written without spaces,
// which a line never breaks inside: katakana (with the long vowel mark, small and half-width
// forms), and Latin letters and digits (half- or full-width). The labels' line breaking keeps
// them whole; the catalogue tool reports a run cut in two because it is wider than its label.
#pragma once

namespace engine {

enum class WordRun { None, Katakana, LatinOrDigit };

/// The kind of word run `c` belongs to; None for every other character (kanji, hiragana,
/// punctuation, spaces, the middle dot that separates katakana words).
constexpr WordRun wordRunOf(char32_t c) {
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
        (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
        (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
        return WordRun::LatinOrDigit;
    if ((c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FE) ||
        (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return WordRun::Katakana;
    return WordRun::None;
}

/// True when `a` followed by `b` lies inside one word run.
constexpr bool inOneWord(char32_t a, char32_t b) {
    const WordRun kind = wordRunOf(a);
    return kind != WordRun::None && kind == wordRunOf(b);
}

} // namespace engine
