// Date and time functions: the current date and time, the parts of a
// date, interval arithmetic and differences, and the written forms.
#include "function_args.h"
#include "number_functions.h"

#include "engine/date_serial.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/text_width.h"

#include <cmath>

namespace orvel::builtin {

namespace {

double nowSerial()
{
    return dates::fromDateTime(wallClock().now());
}

int currentYear()
{
    return wallClock().now().date().year();
}

std::optional<double> readDate(const QString &text)
{
    return dates::parseDate(text, currentYear());
}

// The date of a one-argument function: the current date-time when the
// argument text is empty, else its value read as a date.
std::optional<double> dateArgument(Engine &engine, const QString &arguments)
{
    if (arguments.trimmed().isEmpty())
        return nowSerial();
    return readDate(evaluateTerm(engine, arguments));
}

QString pad2(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// A unit name of 日付計算 and 日付差 as an interval code; other texts are
// codes already.
QString intervalCode(const QString &unit, bool withWeeks)
{
    if (unit == u"年")
        return QStringLiteral("yyyy");
    if (unit == u"月")
        return QStringLiteral("m");
    if (unit == u"日")
        return QStringLiteral("d");
    if (unit == u"時")
        return QStringLiteral("h");
    if (unit == u"分")
        return QStringLiteral("n");
    if (unit == u"秒")
        return QStringLiteral("s");
    if (withWeeks && unit == u"週")
        return QStringLiteral("ww");
    return unit;
}

template <int dates::Parts::*Field>
void partOf(QString &result, const QString &arguments, Engine &engine)
{
    if (const auto serial = dateArgument(engine, arguments))
        result = QString::number(dates::partsOf(*serial).*Field);
}

}  // namespace

// 今: now, or the date-time made of up to six parts that roll over.
void now(QString &result, const QString &arguments, Engine &engine)
{
    if (arguments.trimmed().isEmpty()) {
        result = dates::dateTimeText(nowSerial());
        return;
    }
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::int16(), Slot::int16(), Slot::int16(),
                                      Slot::int16(), Slot::int16(), Slot::int16()});
    const auto date = dates::fromDate(args.number(0), args.number(1), args.number(2));
    if (!date)
        return;
    const auto value =
        dates::combine(*date, dates::fromTime(args.number(3), args.number(4), args.number(5)));
    if (!value)
        return;
    result = dates::dateText(*value) + u' ' + dates::timeText(*value);
}

// 日付: mm-dd-yyyy whatever the locale.
void today(QString &result, const QString &, Engine &)
{
    const QDate d = wallClock().now().date();
    result = pad2(d.month()) + u'-' + pad2(d.day()) + u'-'
             + QString::number(d.year()).rightJustified(4, u'0');
}

// 時間: hh:mm:ss.
void timeNow(QString &result, const QString &, Engine &)
{
    const QTime t = wallClock().now().time();
    result = pad2(t.hour()) + u':' + pad2(t.minute()) + u':' + pad2(t.second());
}

// タイマー: seconds since midnight in single precision.
void timer(QString &result, const QString &, Engine &)
{
    const float seconds = float(wallClock().now().time().msecsSinceStartOfDay()) / 1000.0f;
    result = numberToText(QString::number(double(seconds), 'g', 7).toDouble());
}

void yearOf(QString &result, const QString &arguments, Engine &engine)
{
    partOf<&dates::Parts::year>(result, arguments, engine);
}
void monthOf(QString &result, const QString &arguments, Engine &engine)
{
    partOf<&dates::Parts::month>(result, arguments, engine);
}
void dayOf(QString &result, const QString &arguments, Engine &engine)
{
    partOf<&dates::Parts::day>(result, arguments, engine);
}
void hourOf(QString &result, const QString &arguments, Engine &engine)
{
    partOf<&dates::Parts::hour>(result, arguments, engine);
}
void minuteOf(QString &result, const QString &arguments, Engine &engine)
{
    partOf<&dates::Parts::minute>(result, arguments, engine);
}
void secondOf(QString &result, const QString &arguments, Engine &engine)
{
    partOf<&dates::Parts::second>(result, arguments, engine);
}

// 曜日: 1 for Sunday to 7 for Saturday.
void weekdayOf(QString &result, const QString &arguments, Engine &engine)
{
    if (const auto serial = dateArgument(engine, arguments))
        result = QString::number(dates::weekdayOf(*serial));
}

void weekdayNameOf(QString &result, const QString &arguments, Engine &engine)
{
    if (const auto serial = dateArgument(engine, arguments))
        result = dates::weekdayName(dates::weekdayOf(*serial));
}

// 日付計算: unit; amount; date.
void dateAdd(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString code = intervalCode(args.text(0), false).toLower();
    const double amount = parseNumericText(args.text(1)).value_or(0.0);
    const auto date = readDate(args.text(2));
    if (!date)
        return;
    if (const auto value = dates::addInterval(code, amount, *date))
        result = dates::dateTimeText(*value);
}

// 日付差: unit; first date; second date.
void dateDifference(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text(), Slot::text()});
    const auto first = readDate(args.text(1));
    const auto second = readDate(args.text(2));
    if (!first || !second)
        return;
    if (const auto count = dates::intervalDifference(intervalCode(args.text(0), true), *first, *second))
        result = QString::number(*count);
}

// 日付形式: the date part in the short date form.
void dateForm(QString &result, const QString &arguments, Engine &engine)
{
    if (const auto serial = readDate(toNarrow(evaluateTerm(engine, arguments))))
        result = dates::dateText(*serial);
}

// 時間形式: the time part in the long time form.
void timeForm(QString &result, const QString &arguments, Engine &engine)
{
    if (const auto serial = readDate(evaluateTerm(engine, arguments)))
        result = dates::timeText(*serial);
}

// 起動時間: seconds since the system started, to the millisecond.
void secondsSinceBoot(QString &result, const QString &, Engine &)
{
    result = numberToText(double(wallClock().millisecondsSinceBoot()) / 1000.0);
}

}  // namespace orvel::builtin
