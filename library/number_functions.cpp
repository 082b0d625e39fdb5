// Numeric functions: rounding, trigonometry with degrees, logarithms,
// random numbers, bit logic and number bases; and the registration of the
// whole family (dates, colours and system information included).
#include "number_functions.h"

#include "function_args.h"

#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/number_values.h"
#include "engine/text_width.h"

#include <cmath>
#include <limits>

namespace orvel {

namespace {

// Degrees to radians: 3.14159 / 180, the value scripts have always used.
constexpr double DegreeFactor = 0.017453277777777776;
// The value 円周率 returns; DegreeFactor is this divided by 180, so ラジアン of 180 gives it back.
constexpr double Pi = 3.14159;

// A double argument slot: the number the text reads as, else 0.
double doubleArgument(const FunctionArguments &args, qsizetype i)
{
    // A text that does not read as a number counts as 0, so an absent places argument means 0.
    return parseNumericText(args.text(i)).value_or(0.0);
}

// k may be negative: 10 to the -1 is 0.1, which makes the rounding functions work on tens.
double powerOfTen(double k)
{
    return std::pow(10.0, k);
}

}  // namespace

// Handlers call this last, so a throw leaves `result` as it was; a finite value goes through
// numberToText.
QString checkedNumberText(double value)
{
    if (std::isinf(value))
        throw FunctionFailure::overflow();
    if (std::isnan(value))
        throw FunctionFailure::invalid();
    return numberToText(value);
}

namespace builtin {
namespace {

// --- number bases ------------------------------------------------------------

// １０進数: the value of a hexadecimal text, with or without "&h".
void decimalOfHex(QString &result, const QString &arguments, Engine &engine)
{
    // A leading "&h" is dropped whatever its case, so "&hFF", "&HFF" and "FF" all read as 255.
    QString text = toNarrow(evaluateTerm(engine, arguments));
    if (text.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive))
        text.remove(0, 2);
    // A sign is reported as error 8 rather than read, and the result stays unset.
    if (text.startsWith(u'-')) {
        engine.reportError(8, box::IconInformation, text);
        return;
    }
    double total = 0;
    // Any character outside 0-9, a-f and A-F ends the handler with no result and no error.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return;
        // Each digit shifts the total one place: "1F" gives 1 × 16 + 15 = 31. A double carries
        // texts too long for 64 bits, and an infinite total becomes an overflow.
        total = total * 16 + digit;
    }
    result = checkedNumberText(total);
}

// １６進数: upper-case hexadecimal digits; a negative number is written as
// the two's complement of its 32-bit value, so -16 gives FFFFFFF0.
void hexOfNumber(QString &result, const QString &arguments, Engine &engine)
{
    const qint32 n = requireInt32(numericValue(engine, arguments));
    // The unsigned cast keeps the 32 bits, so number() prints no minus sign.
    result = QString::number(quint32(n), 16).toUpper();
}

// --- rounding ----------------------------------------------------------------

// 切り捨て: toward zero, keeping `places` decimals.
void truncateTo(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const double v = doubleArgument(args, 0), k = doubleArgument(args, 1);
    const double scale = powerOfTen(k);
    // k of 2 keeps hundredths: 3.14159 × 100 = 314.159, cut to 314, gives 3.14; k of -1 takes 123
    // to 12.3, then 12, then 120.
    result = checkedNumberText(k == 0 ? std::trunc(v) : std::trunc(v * scale) / scale);
}

// 四捨五入: half away from zero at the decimal place `place` (1 and 0 both
// round to an integer, -1 to tens).
void roundAt(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const double v = doubleArgument(args, 0);
    double k = doubleArgument(args, 1);
    // The half takes the sign of v, so trunc moves both signs away from zero: -2.5 gives -3.
    const double half = v >= 0 ? 0.5 : -0.5;
    // Place k rounds at the k-th decimal and so keeps k - 1 decimals: 1.25 at place 2 scales by 10
    // to 12.5, plus 0.5 is 13, cut to 1.3.
    if (k > 0)
        k -= 1;
    const double scale = powerOfTen(k);
    result = checkedNumberText(k == 0 ? std::trunc(v + half) : std::trunc(v * scale + half) / scale);
}

// 切り上げ: raised by 0.9 at `places` decimals, then floored.
void raiseTo(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const double v = doubleArgument(args, 0), k = doubleArgument(args, 1);
    const double scale = powerOfTen(k);
    // Adding 0.9 before the floor raises only fractions of at least 0.1 of the last kept place:
    // 1.05 at one decimal is 10.5 + 0.9 = 11.4, giving 1.1, while 1.001 gives 10.91 and so 1.0.
    result = checkedNumberText(k == 0 ? std::floor(v + 0.9) : std::floor(v * scale + 0.9) / scale);
}

// 小数切り捨て: toward minus infinity.
void floorOf(QString &result, const QString &arguments, Engine &engine)
{
    // floor, not trunc, so -1.5 gives -2.
    result = checkedNumberText(std::floor(numericValue(engine, arguments)));
}

// --- arithmetic -----------------------------------------------------------------

void sine(QString &result, const QString &arguments, Engine &engine)
{
    // The sine family takes degrees: 30 becomes 0.5235983 radians through DegreeFactor.
    result = checkedNumberText(std::sin(numericValue(engine, arguments) * DegreeFactor));
}

void cosine(QString &result, const QString &arguments, Engine &engine)
{
    result = checkedNumberText(std::cos(numericValue(engine, arguments) * DegreeFactor));
}

void tangent(QString &result, const QString &arguments, Engine &engine)
{
    result = checkedNumberText(std::tan(numericValue(engine, arguments) * DegreeFactor));
}

void absolute(QString &result, const QString &arguments, Engine &engine)
{
    result = checkedNumberText(std::fabs(numericValue(engine, arguments)));
}

void squareRoot(QString &result, const QString &arguments, Engine &engine)
{
    const double v = numericValue(engine, arguments);
    // A negative number gives no result and no error.
    if (v < 0)
        return;
    result = checkedNumberText(std::sqrt(v));
}

void exponential(QString &result, const QString &arguments, Engine &engine)
{
    result = checkedNumberText(std::exp(numericValue(engine, arguments)));
}

// ログ: natural logarithm, or to the base of a second argument.
void logarithm(QString &result, const QString &arguments, Engine &engine)
{
    // The arguments are split unevaluated, so the base is evaluated only when one is written.
    const auto args = fetchRawArguments(arguments, {Slot::text(), Slot::text()});
    const double v = numericValue(engine, args.text(0));
    if (v <= 0)
        return;
    if (args.text(1).isEmpty()) {
        result = checkedNumberText(std::log(v));
        return;
    }
    const double base = numericValue(engine, args.text(1));
    // A base of 1 has a zero logarithm and so cannot divide; it gives no result, as does any base
    // at or below 0. ログ of 8 to base 2 is log 8 / log 2 = 3.
    if (base <= 0 || std::log(base) == 0)
        return;
    result = checkedNumberText(std::log(v) / std::log(base));
}

void arcTangent(QString &result, const QString &arguments, Engine &engine)
{
    // The arc functions answer in radians, unlike the sine family, which takes degrees.
    result = checkedNumberText(std::atan(numericValue(engine, arguments)));
}

void radians(QString &result, const QString &arguments, Engine &engine)
{
    result = checkedNumberText(numericValue(engine, arguments) * DegreeFactor);
}

void pi(QString &result, const QString &, Engine &)
{
    // No argument is read, and the constant skips the overflow check.
    result = numberToText(Pi);
}

// アークサイン and アークコサイン go through the arc tangent, so ±1 and
// beyond have no result.
void arcSine(QString &result, const QString &arguments, Engine &engine)
{
    const double x = numericValue(engine, arguments);
    const double root = 1 - x * x;
    if (root <= 0)
        return;
    // asin(x) is taken as atan(x / √(1 − x²)): 0.5 gives atan(0.57735) = 0.5236 radians.
    result = checkedNumberText(std::atan(x / std::sqrt(root)));
}

void arcCosine(QString &result, const QString &arguments, Engine &engine)
{
    const double x = numericValue(engine, arguments);
    const double root = 1 - x * x;
    if (root <= 0)
        return;
    // 2 × atan(1) is π/2 at full precision, not the Pi constant, so this is π/2 − asin(x); 0.5
    // gives 1.0472.
    result = checkedNumberText(std::atan(-x / std::sqrt(root)) + 2 * std::atan(1.0));
}

// 乱数: 0 to a, or a to b; both ends can occur.
void randomNumber(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::int32(), Slot::int32()});
    const qint64 a = args.number(0), b = args.number(1);
    qint64 lower = 0, upper = a;
    // A b of 0 leaves the range 0 to a; a b below a is reported as error 8.
    if (b != 0) {
        if (b < a) {
            engine.reportError(8, box::IconInformation);
            return;
        }
        lower = a, upper = b;
    }
    // Both ends count: 1 to 6 gives a span of 6, and the result is 1 plus the floor of 6 times
    // nextRandom. A span beyond the qint32 range, such as -2147483648 to 2147483647, is reported
    // as error 11.
    const qint64 span = upper - lower + 1;
    if (span > std::numeric_limits<qint32>::max() || span < std::numeric_limits<qint32>::min()) {
        engine.reportError(11, box::IconError);
        return;
    }
    result = QString::number(lower + qint64(std::floor(double(span) * nextRandom())));
}

// --- bit logic -------------------------------------------------------------------

template <qint32 (*Operation)(qint32, qint32)>
void bitwise(QString &result, const QString &arguments, Engine &engine)
{
    // Each instantiation is a separate handler with the operation fixed at compile time, so the
    // rows can name bitwise<bitOr> and the others directly.
    const auto args = fetchArguments(engine, arguments, {Slot::int32(), Slot::int32()});
    result = QString::number(Operation(args.number(0), args.number(1)));
}

qint32 bitOr(qint32 a, qint32 b) { return a | b; }
// Implication is ~a | b: a = 1, b = 0 gives ~1 = -2, since every other bit of ~a is set.
qint32 bitImplication(qint32 a, qint32 b) { return ~a | b; }
qint32 bitXor(qint32 a, qint32 b) { return a ^ b; }
// Equivalence sets each bit where a and b agree: 5 and 3 give ~6 = -7.
qint32 bitEquivalence(qint32 a, qint32 b) { return ~(a ^ b); }
qint32 bitAnd(qint32 a, qint32 b) { return a & b; }

}  // namespace
}  // namespace builtin

void registerNumberFunctions(FunctionTable &table)
{
    using namespace builtin;
    // Each row gives a handler and its comma-separated names; static constexpr keeps the table in
    // static storage for registerRows.
    static constexpr FunctionRow rows[] = {
        // Dates and times.
        {now, u"今", 0},
        {today, u"日付", 0},
        {timeNow, u"時間", 0},
        {timer, u"タイマー", 0},
        {yearOf, u"年", 0},
        {monthOf, u"月", 0},
        {dayOf, u"日", 0},
        {hourOf, u"時", 0},
        {minuteOf, u"分", 0},
        {secondOf, u"秒", 0},
        {builtin::weekdayOf, u"曜日", 0},
        {weekdayNameOf, u"曜日名", 0},
        {dateAdd, u"日付計算", 3},
        {dateDifference, u"日付差", 3},
        {dateForm, u"日付形式", 1},
        {timeForm, u"時間形式", 1},
        {secondsSinceBoot, u"起動時間", 0},
        {rgb, u"ＲＧＢ", 3},
        // System information.
        {systemVersion, u"ウィンドウズのバージョン", 0},
        {systemBuild, u"ウィンドウズのビルド番号", 0},
        {systemEdition, u"ウィンドウズの種類", 0},
        {environmentVariable, u"環境変数", 1},
        {alreadyRunning, u"起動中", 0},
        {hls, u"ＨＬＳ", 3},
        {visibleWindowTitles, u"起動中プログラム一覧", 0},
        {drawingPlace, u"場所", 0},
        // Numbers.
        {decimalOfHex, u"１０進数,１０進", 1},
        {hexOfNumber, u"１６進数,１６進", 1},
        {truncateTo, u"切り捨て", 1, u"から,位"},
        {floorOf, u"小数切り捨て", 1},
        {sine, u"サイン,ＳＩＮ", 1, u"度"},
        {cosine, u"コサイン,ＣＯＳ", 1, u"度"},
        {tangent, u"タンジェント,ＴＡＮ", 1, u"度"},
        {roundAt, u"四捨五入", 1, u"から,位"},
        {absolute, u"絶対値", 1},
        {squareRoot, u"平方根,平方", 1},
        {exponential, u"べき乗,ＥＸＰ", 1},
        {randomNumber, u"乱数", 1, u"まで"},
        {logarithm, u"ログ,ＬＯＧ", 1},
        {bitwise<bitOr>, u"論理和,ＯＲ", 2},
        {bitwise<bitImplication>, u"論理包含", 2},
        {bitwise<bitXor>, u"排他的論理和,ＸＯＲ", 2},
        {bitwise<bitEquivalence>, u"論理等価", 2},
        {bitwise<bitAnd>, u"論理積", 2},
        {arcTangent, u"アークタンジェント", 1},
        {radians, u"ラジアン", 1, u"度"},
        {pi, u"円周率", 0},
        {arcSine, u"アークサイン", 1},
        {arcCosine, u"アークコサイン", 1},
        {raiseTo, u"切り上げ", 1},
    };
    registerRows(table, rows);
}

}  // namespace orvel
