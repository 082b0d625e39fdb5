// Numbers as texts: the numeric-text test, reading a text as a number, and
// writing a number as text (at most 15 significant digits).
#pragma once

#include <QString>
#include <cmath>
#include <optional>

namespace orvel {

// The whole text reads as a number: optional blanks and sign, digits with
// optional "," grouping, a decimal point, an exponent, or the prefixes
// "&H" and "&O"; a number in round brackets counts (as a negative one).
std::optional<double> parseNumericText(QStringView text);
inline bool isNumericText(const QString &text) { return parseNumericText(text).has_value(); }

// The value of a text for calculation: the whole text when it reads as a
// number, else the leading number of its narrow form, else 0.
double toNumber(const QString &text);

// Whole numbers below this in size are written as their plain digits.
inline constexpr qint64 WholeNumberLimit = 1'000'000'000'000'000;

// A whole number below 1e15 in size: numberToText writes its digits
// exactly, and they read back as the same number.
inline bool isPlainWhole(double value)
{
    // the cast truncates: cheaper than a call to trunc
    return std::fabs(value) < double(WholeNumberLimit) && value == double(qint64(value));
}

// A double as text: at most 15 significant digits, no trailing zeros,
// exponent form ("1E+15", "1E-05") outside 1e-5 .. 1e15.
QString numberToText(double value);

// The characters of a whole number (as numberToText writes it) put in
// `buffer`, which has room for WholeNumberDigits; returns their count.
inline constexpr int WholeNumberDigits = 24;
qsizetype wholeNumberText(qint64 value, char16_t *buffer);

// True when `text` is what numberToText writes for `value`, a whole number
// below 1e15 in size: the number then stands for the text.
bool isWholeNumberText(const QString &text, double value);

// The whole number `text` is when it is written as numberToText writes a
// whole number below 1e15 in size ("0", "-12"; not "012", "-0" or "+1").
std::optional<qint64> wholeNumberOfText(QStringView text);

// Full-width ASCII forms (and the ideographic space) as their narrow forms.
QString narrowAscii(const QString &text);

}  // namespace orvel
