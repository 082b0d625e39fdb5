// Hiragana and katakana forms of texts, and the reading of Japanese text
// (ふりがな) through the MeCab morphological analyser, which lives in a
// module of its own: MeCab is loaded only by runs that ask for a reading.
#pragma once

#include <QString>
#include <optional>

namespace orvel {

// Characters from `low` to `high`, and the two iteration marks that follow
// their block, moved by `offset` code points; other characters kept.
inline QString shiftKana(const QString &text, char16_t low, char16_t high, int offset)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t c = ch.unicode();
        // The iteration marks ゝゞ and ヽヾ pair up with the same offset.
        if ((c >= low && c <= high) || c == low + 0x5C || c == low + 0x5D)
            ch = QChar(char16_t(c + offset));
    }
    return out;
}

inline constexpr char16_t KanaOffset = 0x60;  // ア (U+30A2) - あ (U+3042)

// Katakana (ァ..ヶ, ヽ ヾ) as hiragana; other characters kept.
inline QString katakanaToHiragana(const QString &text)
{
    return shiftKana(text, 0x30A1, 0x30F6, -KanaOffset);
}
// Hiragana (ぁ..ゖ, ゝ ゞ) as katakana; other characters kept.
inline QString hiraganaToKatakana(const QString &text)
{
    return shiftKana(text, 0x3041, 0x3096, KanaOffset);
}

// The reading of the text in hiragana: words with a known reading are
// replaced by it, everything else (Latin letters, digits, blanks, unknown
// words) is kept as written. nullopt when the analyser is not available.
std::optional<QString> readingOf(const QString &text);

}  // namespace orvel

// The MeCab module's entry, looked up by this name: sets `reading` to the
// reading of `text` (as readingOf gives it); false when the analyser is
// not available.
extern "C" bool orvelReadingOf(const QString &text, QString *reading);
