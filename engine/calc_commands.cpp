// 計算, 足せ and 引け. A value or amount that does not read as a number is
// left out of the sum: the amount then counts as 1, the old value as absent.
#include "calc_commands.h"

#include "command_table.h"
#include "engine.h"
#include "expression.h"
#include "interfaces.h"
#include "number_text.h"
#include "variables.h"

#include <cmath>

namespace orvel::commands {

namespace {

// The amount of 足せ and 引け: the を-argument's value, 1 when it is absent
// or does not read as a number.
double amountOf(Engine &engine, const QString &text)
{
    if (text.isEmpty())
        return 1;
    const double amount = evaluateNumeric(engine, text);
    return std::isnan(amount) ? 1 : amount;
}

// The current value of a variable, an element 〈X（2）〉 or a dictionary entry.
QString currentValue(Engine &engine, const QString &name)
{
    if (name.endsWith(u')') || name.endsWith(u'）')) {
        qsizetype open = name.indexOf(u'（');
        if (open < 0)
            open = name.indexOf(u'(');
        if (open > 0)
            return getVariable(engine, name.left(open), name.mid(open + 1, name.size() - open - 2))
                .value;
    }
    return getVariable(engine, name).value;
}

// Stores old value + delta, or `alone` when the old value is empty or not a number.
void addTo(Engine &engine, const QString &name, double delta)
{
    if (name.isEmpty()) {
        engine.reportError(35, box::IconWarning);
        return;
    }
    Variable *held = findPlainTarget(engine, name);
    const auto old = held ? held->numericValue() : parseNumericText(currentValue(engine, name));
    const double sum = old ? *old + delta : delta;
    if (held)
        held->setNumber(sum);
    else
        setVariableNumber(engine, name, sum);
}

}  // namespace

void calculateCommand(LineRecord &line, Engine &engine)
{
    const Lookup held = getVariable(engine, line.objectText);
    const QString expression = held.found ? held.value : line.objectText;
    engine.lastResult = numberToText(calculate(engine, expression));
}

void addCommand(LineRecord &line, Engine &engine)
{
    addTo(engine, line.targetText, amountOf(engine, line.objectText));
}

void subtractCommand(LineRecord &line, Engine &engine)
{
    QString from = QStringLiteral("から");
    bindArguments(line, {&from});
    addTo(engine, from, -amountOf(engine, line.objectText));
}

}  // namespace orvel::commands
