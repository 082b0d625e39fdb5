// 書式 patterns: each row is a value, a pattern and the text it gives.
#include "test_support.h"

#include "library/format_function.h"

#include <gtest/gtest.h>
#include <limits>

using namespace orvel;

namespace {

struct FormatCase {
    const char16_t *value;
    const char16_t *pattern;
    const char16_t *result;
};

using orvel::testing::q;

// Runs formatValue on every row; EXPECT_EQ does not stop at a failure, so every failing row is
// reported, tagged with its value and pattern.
void expectFormats(std::initializer_list<FormatCase> cases)
{
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatValue(q(c.value), q(c.pattern)), q(c.result))
            << q(c.value).toStdString() << " / " << q(c.pattern).toStdString();
}

}  // namespace

// Worked examples: "#,##0," divides 1234567 by a thousand to 1234.567, rounds to 1235 and groups
// it as 1,235. "0.0%" multiplies 0.256 by a hundred to give 25.6. In "000-0000" the '-' is a
// literal between digit places, so 1234567 gives 123-4567. With "#.##", a zero integer part drops
// its digit (".5") and a whole number keeps the point ("1.").
TEST(FormatPatterns, Numbers)
{
    // In "0;(0)" the second section is for negatives, and the sign is not added there. A third
    // section is for zero. An empty negative section, as in "0;;ゼロ", falls back to the first
    // section with a minus sign. Text that is not a number, like "abc", comes back unchanged. An
    // empty pattern returns the value exactly as given, trailing zero included.
    expectFormats({
        {u"1234567.891", u"#,##0.00", u"1,234,567.89"},
        {u"0.5", u"0.00", u"0.50"},
        {u"0.5", u"#.##", u".5"},
        {u"1", u"#.##", u"1."},
        {u"12.5", u".00", u"12.50"},
        {u"2.5", u"0", u"3"},     // halves round away from zero
        {u"-2.5", u"0", u"-3"},
        {u"1.005", u"0.00", u"1.01"},  // rounded from the 15-digit decimal form
        {u"0", u"#", u""},
        {u"0", u"0", u"0"},
        {u"5", u"000", u"005"},
        {u"5", u"0,000", u"0,005"},
        {u"1234567", u"000-0000", u"123-4567"},
        {u"1234", u"#,##0円", u"1,234円"},
        {u"1234", u"￥#,##0", u"￥1,234"},  // the full-width yen sign is no escape
        {u"1234567", u"#,##0,", u"1,235"},  // a comma at the end scales by a thousand
        {u"0.256", u"0.0%", u"25.6%"},
        {u"12345", u"0.00E+00", u"1.23E+04"},
        {u"0.00012345", u"0.00E+00", u"1.23E-04"},
        {u"12345", u"0.00E-00", u"1.23E04"},
        {u"99999", u"0.00E+00", u"1.00E+05"},
        {u"0", u"0.0E+0", u"0.0E+0"},
        {u"-5", u"0;(0)", u"(5)"},
        {u"0", u"0;(0);ゼロ", u"ゼロ"},
        {u"-5", u"0;;ゼロ", u"-5"},
        {u"5", u"\\#0", u"#5"},
        {u"5", u"\"No.\"0", u"No.5"},
        {u"1,234", u"0", u"1234"},
        {u"2024/1/5", u"0", u"45296"},  // a date reads as its day number
        {u"abc", u"0.00", u"abc"},
        {u"", u"0.00", u""},
        {u"1234.50", u"", u"1234.50"},
    });
}

// Named formats match whatever the letter case ("currency"). Currency rounds to whole yen and puts
// the minus before the ¥. Yes/No, True/False and On/Off treat 0 as the false word and any other
// number, such as 2, as the true word.
TEST(FormatPatterns, NamedFormats)
{
    expectFormats({
        {u"1234.5", u"Currency", u"¥1,235"},
        {u"-1234.5", u"currency", u"-¥1,235"},
        {u"1234.5", u"Fixed", u"1234.50"},
        {u"1234.5", u"Standard", u"1,234.50"},
        {u"0.125", u"Percent", u"12.50%"},
        {u"1234.5", u"Scientific", u"1.23E+03"},
        {u"1234.50", u"General Number", u"1234.5"},
        {u"0", u"Yes/No", u"No"},
        {u"2", u"True/False", u"True"},
        {u"1", u"On/Off", u"On"},
        {u"abc", u"Fixed", u"abc"},
        {u"2024/1/5 13:04:05", u"General Date", u"2024/01/05 13:04:05"},
        {u"2024/1/5", u"General Date", u"2024/01/05"},
        {u"13:04:05", u"General Date", u"13:04:05"},
        {u"2024/1/5", u"Long Date", u"2024年1月5日"},
        {u"2024/1/5", u"Medium Date", u"24/01/05"},
        {u"2024/1/5", u"Short Date", u"2024/01/05"},
        {u"13:04:05", u"Long Time", u"13:04:05"},
        {u"13:04:05", u"Medium Time", u"01:04 午後"},
        {u"13:04:05", u"Short Time", u"13:04"},
    });
}

TEST(FormatPatterns, Dates)
{
    expectFormats({
        {u"2024/1/5 13:04:05", u"yyyy/mm/dd hh:nn:ss", u"2024/01/05 13:04:05"},
        {u"2024/1/5", u"yy/m/d", u"24/1/5"},
        {u"2024/1/5 13:04:05", u"h:m:s", u"13:4:5"},  // m after h is the minute
        {u"2024/1/5 13:04:05", u"m:ss", u"4:05"},     // and so is m before s
        {u"2024/1/5 13:04:05", u"hh:mm AM/PM", u"01:04 PM"},
        {u"2024/1/5 0:04:05", u"h:mm am/pm", u"12:04 am"},
        {u"2024/1/5 13:04:05", u"h A/P", u"1 P"},
        {u"2024/1/5 9:04:05", u"AMPM h時", u"午前 9時"},
        {u"2024/1/5", u"ddd dddd aaa aaaa", u"Fri Friday 金 金曜日"},
        {u"2024/1/5", u"mmm mmmm oooo", u"Jan January 1月"},
        {u"2024/1/5", u"w ww q y", u"6 1 1 5"},
        {u"2024/12/31", u"ww", u"53"},  // weeks begin on Sunday; week 1 holds 1 January
        {u"2024/1/5", u"ggge年m月d日", u"令和6年1月5日"},
        {u"1989/1/7", u"gge", u"昭64"},
        {u"2019/4/30", u"gee", u"H31"},
        {u"45296", u"yyyy/mm/dd", u"2024/01/05"},
        {u"45296.5", u"c", u"2024/01/05 12:00:00"},
        {u"2024/1/5", u"dddddd", u"2024年1月5日"},
        {u"2024/1/5", u"ddddd", u"2024/01/05"},
        {u"13:04:05", u"ttttt", u"13:04:05"},
        {u"2024/1/5", u"yyyy\\y", u"2024y"},
        {u"2024/1/5", u"\"d=\"d", u"d=5"},
        {u"abc", u"yyyy", u"abc"},
    });
}

// '@' fills from the right, so "abc" under five '@' gets two leading spaces. A leading '!' fills
// from the left instead, and '&' adds no padding. Characters beyond the placeholders are kept
// rather than cut off. '>' and '<' change the letter case of the whole text.
TEST(FormatPatterns, Texts)
{
    expectFormats({
        {u"abc", u"@@@@@", u"  abc"},
        {u"abc", u"!@@@@@", u"abc  "},
        {u"abc", u"&&&&&", u"abc"},
        {u"abcdef", u"@@@", u"abcdef"},
        {u"abcd", u"@@-@@", u"ab-cd"},
        {u"abc", u"(@@@)", u"(abc)"},
        {u"abc", u">", u"ABC"},
        {u"ABC", u"<@@@@", u" abc"},
    });
}

TEST(FormatPatterns, PercentAndCurrency)
{
    EXPECT_EQ(formatPercent(0.5), QStringLiteral("50.00%"));
    // The value is multiplied by a hundred and shown with two decimals and grouping: -12.3456
    // becomes -1234.56, so the result is "-1,234.56%".
    EXPECT_EQ(formatPercent(-12.3456), QStringLiteral("-1,234.56%"));
    EXPECT_EQ(formatCurrency(-1234.5), q(u"-¥1,235"));
    EXPECT_EQ(formatCurrency(0), q(u"¥0"));
}

// Values too large for digits once scaled, and values that are no number
// at all, come out as "inf" and "nan" instead of overrunning the digits.
TEST(FormatPatterns, ValuesBeyondDigits)
{
    // Scaling is what overflows: 1e307 times 100 is beyond the range of a double, and so is 1e300
    // under eight '%' signs, which multiply it by 1e16.
    expectFormats({
        {u"1e307", u"0.00%", u"inf"},
        {u"-1e307", u"#,##0%", u"-inf"},
        {u"1e300", u"0%%%%%%%%", u"inf"},
    });
    // Without scaling even 1e308 is written out in full, as a 1 followed by 308 zeros, so the
    // number of plain digits is not capped.
    EXPECT_EQ(formatValue(QStringLiteral("1e308"), QStringLiteral("0")),
              QLatin1Char('1') + QString(308, QLatin1Char('0')));
    EXPECT_EQ(formatPercent(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("nan"));
    EXPECT_EQ(formatPercent(1e307), QStringLiteral("inf"));
    // An infinite currency value still gets its ¥ prefix.
    EXPECT_EQ(formatCurrency(std::numeric_limits<double>::infinity()), q(u"¥inf"));
}
