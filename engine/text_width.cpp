// Narrow/wide conversion by our own one-to-one tables: ASCII against the
// full-width forms block, the space against the ideographic space, the
// backslash against the full-width yen sign, and the half-width katakana
// block against the full-width katakana and punctuation.
#include "text_width.h"

#include <array>

namespace orvel {

namespace {

constexpr char16_t HalfVoiced = 0xFF9E;      // ﾞ
constexpr char16_t HalfSemiVoiced = 0xFF9F;  // ﾟ

// Full-width counterparts of U+FF61..U+FF9F, in order.
constexpr std::array<char16_t, 63> KanaWide = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2,                  // ｡｢｣､･ｦ
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7,  // ｧｨｩｪｫｬｭｮ
    0x30C3, 0x30FC,                                                  // ｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,                          // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,                          // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,                          // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8,                          // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,                          // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB,                          // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,                          // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8,                                          // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED,                          // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3, 0x309B, 0x309C,                                  // ﾜﾝﾞﾟ
};

char16_t kanaWide(char16_t half) { return KanaWide[half - 0xFF61]; }
bool isHalfKana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

// The half-width form of a full-width character of the table, or 0.
char16_t kanaNarrow(char16_t wide)
{
    for (size_t i = 0; i < KanaWide.size(); ++i)
        if (KanaWide[i] == wide)
            return char16_t(0xFF61 + i);
    return 0;
}

// Kana that take the voiced mark (ウ, カ..ト, ハ..ホ) or the semi-voiced one
// (ハ..ホ): the plain kana of those rows, which the table holds (ッ aside).
bool isPlainKana(char16_t c) { return c != 0x30C3 && kanaNarrow(c) != 0; }
bool takesVoiced(char16_t base)
{
    const bool row = (base >= 0x30AB && base <= 0x30C8) || (base >= 0x30CF && base <= 0x30DB);
    return (row && isPlainKana(base)) || base == 0x30A6;
}
bool takesSemiVoiced(char16_t base)
{
    return base >= 0x30CF && base <= 0x30DB && isPlainKana(base);
}

// The voiced or semi-voiced full-width kana made of `base` and `mark`, or 0.
char16_t combine(char16_t base, char16_t mark)
{
    if (mark == HalfVoiced && takesVoiced(base))
        return base == 0x30A6 ? char16_t(0x30F4) : char16_t(base + 1);
    if (mark == HalfSemiVoiced && takesSemiVoiced(base))
        return char16_t(base + 2);
    return 0;
}

// Appends the narrow form of a full-width kana, splitting voiced ones.
bool appendNarrowKana(QString &out, char16_t c)
{
    if (const char16_t half = kanaNarrow(c)) {
        out += QChar(half);
        return true;
    }
    if (c == 0x30F4) {  // ヴ
        out += QChar(kanaNarrow(0x30A6));
        out += QChar(HalfVoiced);
        return true;
    }
    for (char16_t mark : {HalfVoiced, HalfSemiVoiced}) {
        const char16_t base = char16_t(c - (mark == HalfVoiced ? 1 : 2));
        if (combine(base, mark) == c) {
            out += QChar(kanaNarrow(base));
            out += QChar(mark);
            return true;
        }
    }
    return false;
}

char16_t narrowAsciiChar(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (c == 0x3000)
        return u' ';
    if (c == 0xFFE5)
        return u'\\';
    return 0;
}

char16_t wideAsciiChar(char16_t c)
{
    if (c == u' ')
        return 0x3000;
    if (c == u'\\')
        return 0xFFE5;
    if (c >= 0x21 && c <= 0x7E)
        return char16_t(c + 0xFEE0);
    return 0;
}

}  // namespace

QString toNarrow(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (const char16_t n = narrowAsciiChar(c))
            out += QChar(n);
        else if (c < 0x3000 || !appendNarrowKana(out, c))
            out += ch;
    }
    return out;
}

QString toWide(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (const char16_t w = wideAsciiChar(c)) {
            out += QChar(w);
        } else if (isHalfKana(c)) {
            const char16_t base = kanaWide(c);
            const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
            if (const char16_t joined = combine(base, next)) {
                out += QChar(joined);
                ++i;
            } else {
                out += QChar(base);
            }
        } else {
            out += QChar(c);
        }
    }
    return out;
}

static bool allInRange(const QString &text, char16_t low, char16_t high)
{
    for (QChar ch : text)
        if (ch.unicode() < low || ch.unicode() > high)
            return false;
    return true;
}

bool isAllHiragana(const QString &text) { return allInRange(text, 0x3041, 0x3093); }
bool isAllKatakana(const QString &text) { return allInRange(text, 0x30A1, 0x30F6); }

}  // namespace orvel
