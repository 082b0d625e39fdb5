// 合計, 平均, 最大値, 最小値 and 偏差値 over one column of a table.
#include "statistics_functions.h"

#include "array_functions.h"
#include "function_args.h"
#include "engine/array_split.h"
#include "engine/engine.h"
#include "engine/number_text.h"

#include <cmath>

namespace orvel::statistics {

namespace {

// Both arguments are text: the array and the column. columnArgument turns the column text into the
// column that columnElements takes out of the array.
QStringList columnOf(const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    return columnElements(engine, args.text(0), columnArgument(args.text(1)));
}

// The largest (or, with `least`, the smallest) non-empty element.
void extreme(QString &result, const QString &arguments, Engine &engine, bool least)
{
    // Empty elements are skipped and the rest compared as numbers: "3,,7" gives 7 as the maximum
    // and 3 as the minimum. With no non-empty element, best stays unset and the result stays
    // empty.
    std::optional<double> best;
    for (const QString &element : columnOf(arguments, engine)) {
        if (element.isEmpty())
            continue;
        const double v = toNumber(element);
        if (!best || (least ? v < *best : v > *best))
            best = v;
    }
    if (best)
        result = numberToText(*best);
}

}  // namespace

void sum(QString &result, const QString &arguments, Engine &engine)
{
    // Every element, empty ones included, goes through toNumber and is added.
    double total = 0;
    for (const QString &element : columnOf(arguments, engine))
        total += toNumber(element);
    result = numberToText(total);
}

void mean(QString &result, const QString &arguments, Engine &engine)
{
    double total = 0;
    qsizetype count = 0;
    // Empty elements are neither added nor counted, so "4,,6" averages to 5. A column with no
    // non-empty element gives 0, not a division by zero.
    for (const QString &element : columnOf(arguments, engine)) {
        if (element.isEmpty())
            continue;
        total += toNumber(element);
        ++count;
    }
    result = numberToText(count > 0 ? total / double(count) : 0);
}

void maximum(QString &result, const QString &arguments, Engine &engine)
{
    extreme(result, arguments, engine, false);
}

void minimum(QString &result, const QString &arguments, Engine &engine)
{
    extreme(result, arguments, engine, true);
}

void standardScores(QString &result, const QString &arguments, Engine &engine)
{
    const QStringList elements = columnOf(arguments, engine);
    // An empty column gives an empty result.
    if (elements.isEmpty())
        return;
    std::vector<double> values;
    values.reserve(size_t(elements.size()));
    double total = 0;
    // Unlike 平均, empty elements are not skipped here: each one takes its toNumber value and counts
    // towards the mean and the deviation.
    for (const QString &element : elements) {
        values.push_back(toNumber(element));
        total += values.back();
    }
    const double average = total / double(values.size());
    double squares = 0;
    for (const double v : values)
        squares += (v - average) * (v - average);
    // The standard score scaled by ten, to two places (halves to even);
    // when every element is equal each one stands at the middle, 50.
    const double deviation = std::sqrt(squares / double(values.size()));
    QStringList scores;
    scores.reserve(elements.size());
    for (const double v : values) {
        // The deviation > 0 guard avoids a division by zero when all values are equal.
        const double scaled = deviation > 0 ? 10 * (v - average) / deviation : 0;
        scores << numberToText(50 + std::nearbyint(100 * scaled) / 100);
    }
    result = scores.join(u',');
}

}  // namespace orvel::statistics
