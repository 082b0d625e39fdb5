// Hiragana and katakana forms of texts, and the reading of Japanese text
// (ふりがな) through the MeCab morphological analyser.
#pragma once

#include <QString>
#include <optional>

namespace orvel {

// Katakana (ァ..ヶ, ヽ ヾ) as hiragana; other characters kept.
QString katakanaToHiragana(const QString &text);
// Hiragana (ぁ..ゖ, ゝ ゞ) as katakana; other characters kept.
QString hiraganaToKatakana(const QString &text);

// The reading of the text in hiragana: words with a known reading are
// replaced by it, everything else (Latin letters, digits, blanks, unknown
// words) is kept as written. nullopt when the analyser is not available.
std::optional<QString> readingOf(const QString &text);

}  // namespace orvel
