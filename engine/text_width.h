// Narrow (half-width) and wide (full-width) forms of texts, and the
// character-class tests that conditions and string functions share.
#pragma once

#include <QString>

namespace orvel {

// The narrow form: full-width Latin letters, digits, symbols and the
// ideographic space become ASCII; full-width katakana (with the Japanese
// punctuation that has a half-width form) becomes half-width katakana,
// voiced kana as two characters (ガ → ｶﾞ). Other characters are kept.
QString toNarrow(const QString &text);

// The wide form: the reverse of toNarrow; a half-width kana followed by a
// voiced or semi-voiced mark that can combine becomes one character
// (ｶﾞ → ガ, ﾊﾟ → パ, ｳﾞ → ヴ).
QString toWide(const QString &text);

// Every character lies in the hiragana range ぁ..ん (U+3041..U+3093);
// true for the empty text.
bool isAllHiragana(const QString &text);
// Every character lies in the katakana range ァ..ヶ (U+30A1..U+30F6);
// true for the empty text.
bool isAllKatakana(const QString &text);

}  // namespace orvel
