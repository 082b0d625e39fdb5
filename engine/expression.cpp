// EvaluateTerm: turns one argument or operand text into its value. The steps
// run in a fixed order and the first that applies gives the value: a number,
// a "＆" join, a 「」 literal (with ［］ interpolation), arithmetic, a call
// form name（arguments）, or a plain name; an unknown word stands for itself.
#include "expression.h"

#include "engine.h"
#include "interfaces.h"
#include "number_text.h"
#include "text_search.h"
#include "variables.h"
#include "library/function_table.h"

#include <optional>

namespace orvel {

namespace {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

bool enclosedBy(const QString &text, char16_t open, char16_t close)
{
    return text.size() >= 2 && text.front() == QChar(open) && text.back() == QChar(close);
}

// A number term is returned as written, without surrounding round brackets.
QString numberTerm(const QString &term)
{
    if (enclosedBy(term, u'(', u')') || enclosedBy(term, u'（', u'）'))
        return term.mid(1, term.size() - 2);
    return term;
}

// "left＆right" at the first "＆", when that one stands outside brackets.
std::optional<QString> joinValue(Engine &engine, const QString &term)
{
    const qsizetype at = term.indexOf(u'＆');
    if (at < 0 || isInside(term, at, brackets::Join))
        return std::nullopt;
    QString value = evaluateTerm(engine, term.left(at));
    value += evaluateTerm(engine, term.mid(at + 1));
    return value;
}

// A 「」 literal: every ［term］ is replaced by the term's value (by nothing
// when the term stands for itself), then the outer brackets are dropped.
QString literalValue(Engine &engine, QString text)
{
    qsizetype open = text.indexOf(u'［');
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'］', open + 1);
        if (close < 0)
            break;
        const QString inner = text.mid(open + 1, close - open - 1);
        QString value = evaluateTerm(engine, inner);
        if (value == inner)
            value.clear();
        text.replace(open, close - open + 1, value);
        open = text.indexOf(u'［', open + value.size());
    }
    return text.mid(1, text.size() - 2);
}

bool isOperatorChar(char16_t c)
{
    switch (c) {
    case u'＋': case u'－': case u'＊': case u'×': case u'／': case u'÷': case u'＾':
    case u'％': case u'￥': case u'+': case u'-': case u'*': case u'/': case u'^':
    case u'%': case u'\\':
        return true;
    default:
        return false;
    }
}

}  // namespace

// Each bracket kind counts only when balanced over the whole term. One pass
// to count, one to test: linear in the length of the term.
bool isArithmeticTerm(const QString &term)
{
    const qsizetype last = term.size() - 1;
    qsizetype first = 0;
    while (first < last && !isOperatorChar(term[first].unicode()))
        ++first;
    if (first >= last)
        return false;
    qsizetype quoteOpen = 0, quoteClose = 0, roundOpen = 0, roundClose = 0;
    for (QChar c : term) {
        quoteOpen += c == u'「', quoteClose += c == u'」';
        roundOpen += c == u'（', roundClose += c == u'）';
    }
    const bool quotes = quoteOpen > 0 && quoteOpen == quoteClose;
    const bool rounds = roundOpen > 0 && roundOpen == roundClose;
    qsizetype quoteDepth = 0, roundDepth = 0;
    for (qsizetype i = 0; i < last; ++i) {
        const char16_t c = term[i].unicode();
        quoteDepth += (c == u'「') - (c == u'」');
        roundDepth += (c == u'（') - (c == u'）');
        if (isOperatorChar(c) && !(quotes && quoteDepth != 0) && !(rounds && roundDepth != 0))
            return true;
    }
    return false;
}

namespace {

// The lookups of a call form name（arguments）: the first kind that knows
// the name gives the value.
std::optional<QString> lookupCall(Engine &engine, const QString &name, const QString &arguments,
                                  const QString &term)
{
    if (Lookup element = getVariable(engine, name, arguments); element.found)
        return element.value;
    if (CallResult call = callFunction(engine, name, arguments); call.found)
        return call.value;
    if (engine.objects) {
        if (auto value = engine.objects->readValue(term))
            return value;
    }
    return callProcedureFunction(engine, name, arguments);
}

// The lookups of a plain name, in the same manner.
std::optional<QString> lookupName(Engine &engine, const QString &name)
{
    if (Lookup variable = getVariable(engine, name); variable.found)
        return variable.value;
    if (engine.namedValues) {
        auto it = engine.namedValues->constFind(name);
        if (it != engine.namedValues->constEnd())
            return *it;
    }
    if (CallResult call = callFunction(engine, name, QString()); call.found)
        return call.value;
    if (engine.objects) {
        if (auto value = engine.objects->readValue(name))
            return value;
    }
    return callProcedureFunction(engine, name, QString());
}

// Nothing knows the term: it stands for itself.
QString unknownTerm(Engine &engine, const QString &term, bool withArguments)
{
    if (withArguments)
        engine.reportError(6, box::IconInformation, term);
    if (engine.error.mode == ErrorMode::Report)
        engine.reportError(QStringLiteral("%1は、変数ですが何も保存されていません"), 0,
                           box::IconQuestion, term);
    return term;
}

// name（arguments） or a term wrapped whole in round brackets.
QString callFormValue(Engine &engine, const QString &term, qsizetype open)
{
    const QString inner = term.mid(open + 1, term.size() - open - 2);
    if (open == 0)
        return evaluateTerm(engine, inner);
    if (auto value = lookupCall(engine, term.left(open), inner, term))
        return *value;
    return unknownTerm(engine, term, !inner.isEmpty());
}

qsizetype callOpening(const QString &term)
{
    const qsizetype wide = term.indexOf(u'（');
    return wide >= 0 ? wide : term.indexOf(u'(');
}

}  // namespace

QString evaluateTerm(Engine &engine, const QString &term)
{
    if (isNumericText(term))
        return numberTerm(term);
    QString t = trimSpaces(term);
    if (t.isEmpty())
        return t;
    if (auto joined = joinValue(engine, t))
        return *joined;
    if (enclosedBy(t, u'「', u'」'))
        return literalValue(engine, t);
    if (enclosedBy(t, u'［', u'］')) {
        t = t.mid(1, t.size() - 2);
        if (t.isEmpty())
            return t;
    }
    if (isArithmeticTerm(t))
        return numberToText(calculate(engine, t));
    const QChar last = t.at(t.size() - 1);
    if (last == u')' || last == u'）') {
        const qsizetype open = callOpening(t);
        if (open >= 0 && open < t.size() - 1)
            return callFormValue(engine, t, open);
    }
    if (auto value = lookupName(engine, t))
        return *value;
    return unknownTerm(engine, t, false);
}

}  // namespace orvel
