// Numbers as texts: the numeric test, the leading-number reader, the
// 15-digit writer, and the narrow/wide conversions.
#include "engine/number_text.h"
#include "engine/text_width.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>

using namespace orvel;

namespace {

// This turns a UTF-16 literal into a QString, so wide characters and kana reach the functions
// unchanged.
QString q(const char16_t *text) { return QString::fromUtf16(text); }

}  // namespace

// A whole text reads as a number with blanks around it (ASCII or wide) and with a blank after the
// sign. Commas between digits are dropped (1,2,3→123), and parentheses make it negative. Exponents
// may use E or D (1D2→100), and &H and &O mark hex and octal. A point may come first or last, and
// wide digits and signs are accepted.
TEST(NumberText, WholeTextsThatReadAsNumbers)
{
    const struct {
        const char16_t *text;
        double value;
    } cases[] = {
        {u"12", 12},       {u"007", 7},          {u" -3.5 ", -3.5},  {u"+ 4", 4},
        {u"1,000", 1000},  {u"1,2,3", 123},      {u"(5)", -5},       {u"( 2.5 )", -2.5},
        {u"1E+3", 1000},   {u"2.5e-1", 0.25},    {u"1D2", 100},      {u"&H10", 16},
        {u"&hff", 255},    {u"&O17", 15},        {u".5", 0.5},       {u"5.", 5},
        {u"１２", 12},     {u"－１．５", -1.5},  {u"（５）", -5},    {u"　7　", 7},
    };
    for (const auto &c : cases) {
        const auto value = parseNumericText(q(c.text));
        ASSERT_TRUE(value.has_value()) << q(c.text).toStdString();
        EXPECT_DOUBLE_EQ(*value, c.value) << q(c.text).toStdString();
    }
}

// These texts are refused: a leading comma, unbalanced parentheses, a sign inside parentheses, two
// signs, a blank between digits, an exponent that overflows a double (1E400), and a 0x prefix.
TEST(NumberText, TextsThatDoNotReadAsNumbers)
{
    const char16_t *cases[] = {u"",     u" ",   u"abc",  u"12abc", u".",    u"1e",  u"1e+",
                               u"&H",   u"&HG", u"--5",  u"1 2",   u",1",   u"(5",  u"5)",
                               u"1.2.3", u"-",  u"(-5)", u"1E400", u"&",    u"0x10"};
    for (const char16_t *text : cases)
        EXPECT_FALSE(isNumericText(q(text))) << q(text).toStdString();
}

// toNumber reads the longest leading number and stops at the first character that cannot continue
// it: 3.14.15 gives 3.14, 1e gives 1 and 1,5a gives 1. Blanks and a newline between digits are
// skipped, so " - 1 2x" gives -12 and "1\n2z" gives 12. With no leading number, as in e5, the
// result is 0.
TEST(NumberText, ToNumberReadsTheLeadingNumberOfOtherTexts)
{
    const struct {
        const char16_t *text;
        double value;
    } cases[] = {
        {u"12abc", 12},    {u"abc", 0},        {u"", 0},          {u"１２ab", 12},
        {u" - 1 2x", -12}, {u"&H1Fz", 31},     {u"1.5e2x", 150},  {u"1e", 1},
        {u"3.14.15", 3.14}, {u"-", 0},         {u"1,5a", 1},      {u"７円", 7},
        {u"(5)", -5},      {u"e5", 0},         {u"+.5kg", 0.5},   {u"1\n2z", 12},
        // full-width signs, blanks, exponents and prefixes read as ASCII
        {u"　－　１２ｘ", -12}, {u"１Ｅ　＋２ｚ", 100}, {u"＆Ｈ１Ｆｚ", 31},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(toNumber(q(c.text)), c.value) << q(c.text).toStdString();
}

TEST(NumberFormat, FifteenSignificantDigitsAndExponentForms)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {-1.25, "-1.25"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {2.5e100, "2.5E+100"},
        {0.00001, "0.00001"},
        {0.000001, "1E-06"},
        {-1.5e-7, "-1.5E-07"},
        {1234.5, "1234.5"},
        {100, "100"},
    };
    // numberToText writes fifteen significant digits, so the binary error in 0.1+0.2 disappears
    // and it prints 0.3. Exponent form starts at 1E+15 and below 1E-05. The exponent always has a
    // sign and at least two digits (1E-06), and -0 is written as 0.
    for (const auto &c : cases)
        EXPECT_EQ(numberToText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberFormat, WholeNumbersWrittenAsTheirDecimalDigits)
{
    std::vector<qint64> values;
    for (qint64 v = -1100; v <= 1100; ++v)
        values.push_back(v);
    // The values are each power of ten from 10 to 1e14, one on either side of it, and a mixed
    // value 7*power+42, each with both signs. 999999999999999 is added as the largest whole number
    // written without an exponent.
    for (qint64 power = 10; power <= 100000000000000; power *= 10) {
        for (const qint64 v : {power - 1, power, power + 1, 7 * power + 42})
            values.insert(values.end(), {v, -v});
    }
    values.insert(values.end(), {999999999999999, -999999999999999});
    for (const qint64 v : values) {
        char16_t digits[WholeNumberDigits];
        // wholeNumberText fills the caller's buffer of WholeNumberDigits characters and returns
        // how many it used. It must match QString::number, and so must numberToText for the same
        // value.
        const qsizetype length = wholeNumberText(v, digits);
        EXPECT_EQ(QString(reinterpret_cast<const QChar *>(digits), length), QString::number(v)) << v;
        EXPECT_EQ(numberToText(double(v)), QString::number(v)) << v;
    }
}

TEST(NumberFormat, NarrowAsciiLeavesOtherCharactersAlone)
{
    // Wide ASCII, the wide space and the wide yen become ASCII (￥→\). Hiragana and half-width
    // katakana are left alone.
    EXPECT_EQ(narrowAscii(q(u"ＡＢ１２　＋￥あｶ")), q(u"AB12 +\\あｶ"));
    const QString plain = QStringLiteral("plain");
    EXPECT_EQ(narrowAscii(plain), plain);
}

TEST(TextWidth, NarrowAndWideForms)
{
    const struct {
        const char16_t *wide;
        const char16_t *narrow;
    } pairs[] = {
        {u"ＡＢＣ１２３", u"ABC123"}, {u"　", u" "},          {u"￥", u"\\"},
        {u"ガギパ", u"ｶﾞｷﾞﾊﾟ"},       {u"ヴ", u"ｳﾞ"},          {u"「ア」。", u"｢ｱ｣｡"},
        {u"ッー", u"ｯｰ"},              {u"あ漢", u"あ漢"},
    };
    // Every pair is checked in both directions. A voiced wide kana splits into a narrow base plus
    // a separate mark (ガ→ｶﾞ), and toWide joins them back into one character.
    for (const auto &p : pairs) {
        EXPECT_EQ(toNarrow(q(p.wide)), q(p.narrow)) << q(p.wide).toStdString();
        EXPECT_EQ(toWide(q(p.narrow)), q(p.wide)) << q(p.narrow).toStdString();
    }
    // Marks combine only with kana that take them.
    EXPECT_EQ(toWide(q(u"ｯﾞｱﾟﾞ")), q(u"ッ゛ア゜゛"));
    // ヰ and ヶ have no narrow form and pass through unchanged.
    EXPECT_EQ(toNarrow(q(u"ヰヶ")), q(u"ヰヶ"));
}

TEST(TextWidth, KanaRanges)
{
    EXPECT_TRUE(isAllHiragana(q(u"ひらがなぁん")));
    // The long-vowel mark ー counts as neither hiragana nor katakana. An empty text counts as all
    // hiragana.
    EXPECT_FALSE(isAllHiragana(q(u"らーめん")));
    EXPECT_TRUE(isAllKatakana(q(u"カタカナァヶ")));
    EXPECT_FALSE(isAllKatakana(q(u"カタカナー")));
    EXPECT_TRUE(isAllHiragana(QString()));
}
