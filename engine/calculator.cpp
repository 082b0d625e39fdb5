// The arithmetic calculator. An expression is tokenised once, turned into
// postfix order with its literal numbers read and its plain names keyed,
// and kept with the term that holds it (or, for a text handed to
// calculate, in the run's CalcCache); evaluating it again only evaluates
// its named operands. Operators: + - * / ^ % \ (and their full-width forms).
#include "calc_cache.h"
#include "engine.h"
#include "expression.h"
#include "number_text.h"
#include "variables.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>

namespace orvel {

namespace {

// The half-width form of an operator or bracket written full-width.
char16_t normalised(char16_t c)
{
    switch (c) {
    case u'＋': return u'+';
    case u'－': return u'-';
    case u'＊': case u'×': return u'*';
    case u'／': case u'÷': return u'/';
    case u'＾': return u'^';
    case u'（': return u'(';
    case u'）': return u')';
    case u'￥': return u'\\';
    case u'％': return u'%';
    default: return c;
    }
}

// Operator code of a one-character token, 0 for anything else.
int operatorCode(const QString &token)
{
    if (token.size() != 1)
        return 0;
    switch (token[0].unicode()) {
    case u'+': return 1;
    case u'-': return 2;
    case u'*': return 3;
    case u'/': return 4;
    case u'^': return 5;
    case u'%': return 6;
    case u'\\': return 7;
    default: return 0;
    }
}

// Binding strength: + - below * / \ % below ^ below operands and brackets.
int level(const QString &token)
{
    switch (operatorCode(token)) {
    case 1: case 2: return 1;
    case 3: case 4: case 6: case 7: return 2;
    case 5: return 3;
    default: return 4;
    }
}

// Splits an expression into operands, operators and grouping brackets.
// A bracket right after an operand belongs to that operand (a call such as
// 文字数(abc)), and so does everything inside it; 「」 literals stay whole.
class Tokeniser {
public:
    QVector<QString> run(const QString &expression)
    {
        for (QChar ch : expression)
            take(ch.unicode());
        flush();
        return tokens_;
    }

private:
    void take(char16_t raw)
    {
        if (quotes_ > 0 || raw == u'「') {
            quotes_ += (raw == u'「') - (raw == u'」');
            current_ += QChar(raw);
            return;
        }
        const char16_t c = normalised(raw);
        if (depth_ > 0)
            return inCall(c);
        if (c == u' ') {
            if (current_ != u"-")
                flush();
            return;
        }
        if (c == u'(' && !current_.isEmpty()) {
            current_ += u'（';
            ++depth_;
        } else if (c == u'-' && startsGroup()) {
            tokens_ << QStringLiteral("-1") << QStringLiteral("*");
        } else if (c == u'-' && followsOperator()) {
            current_ += u'-';  // the sign of the operand that follows
        } else if (c == u'(' || c == u')' || operatorCode(QString(QChar(c))) != 0) {
            flush();
            tokens_ << QString(QChar(c));
        } else {
            current_ += QChar(c);
        }
    }
    void inCall(char16_t c)
    {
        if (c == u'(') {
            current_ += u'（';
            ++depth_;
        } else if (c == u')') {
            current_ += u'）';
            --depth_;
        } else {
            current_ += QChar(c);
        }
    }
    // A minus at the start or after an opening bracket negates what follows
    // (as "-1 *", so that -2^2 is -4); after another operator it is the sign
    // of the next operand (2*-3, 2^-1).
    bool startsGroup() const
    {
        return current_.isEmpty() && (tokens_.isEmpty() || tokens_.back() == u"(");
    }
    bool followsOperator() const
    {
        return current_.isEmpty() && !tokens_.isEmpty() && operatorCode(tokens_.back()) != 0;
    }
    void flush()
    {
        if (!current_.isEmpty())
            tokens_ << current_;
        current_.clear();
    }

    QVector<QString> tokens_;
    QString current_;
    int depth_ = 0;
    int quotes_ = 0;
};

// Postfix order: operators of equal strength group from the left, "^"
// binds tighter than * / \ %, which bind tighter than + -. A bracket
// without its partner is dropped.
QVector<QString> toPostfix(const QVector<QString> &tokens)
{
    QVector<QString> out, stack;
    for (const QString &t : tokens) {
        if (t == u")") {
            while (!stack.isEmpty() && stack.back() != u"(")
                out << stack.takeLast();
            if (!stack.isEmpty())
                stack.removeLast();
            continue;
        }
        const int strength = level(t);
        while (!stack.isEmpty() && stack.back() != u"(" && level(stack.back()) >= strength)
            out << stack.takeLast();
        stack << t;
    }
    while (!stack.isEmpty()) {
        QString t = stack.takeLast();
        if (t != u"(")
            out << std::move(t);
    }
    return out;
}

}  // namespace

ArithmeticForm compileArithmetic(const QString &expression)
{
    QVector<PostfixToken> form;
    for (const QString &token : toPostfix(Tokeniser().run(expression))) {
        PostfixToken p;
        p.op = operatorCode(token);
        if (p.op == 0) {
            if (const auto value = parseNumericText(token)) {
                p.literal = true;
                p.number = *value;
            } else {
                p.text = token;
            }
        }
        form << std::move(p);
    }
    // A lone operand that is itself arithmetic (an unclosed bracket or
    // literal protects nothing) would come straight back here: read it.
    if (form.size() == 1 && form[0].op == 0 && !form[0].literal &&
        isArithmeticTerm(form[0].text)) {
        form[0].literal = true;
        form[0].number = toNumber(form[0].text);
    }
    for (PostfixToken &token : form) {
        if (token.op == 0 && !token.literal) {
            if (const NameKey *key = plainNameKey(token.text)) {
                token.named = true;
                token.key = *key;
            }
        }
    }
    // An operator right after an operand takes that operand as its right
    // side: the two become one step, which needs no stack. The steps are
    // moved up in one pass over the form.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < form.size(); ++i, ++kept) {
        const bool taken = form[i].op == 0 && i + 1 < form.size() && form[i + 1].op != 0;
        if (taken)
            form[i].takenBy = form[i + 1].op;
        if (kept != i)
            form[kept] = std::move(form[i]);
        if (taken)
            ++i;  // the operator is part of the step now
    }
    form.resize(kept);
    return form;
}

namespace {

// Integer operands for "%" and "\": rounded to the nearest whole number,
// halves to even; nullopt when out of range.
std::optional<qint64> wholeNumber(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(std::fabs(rounded) < 9.2e18))
        return std::nullopt;
    return qint64(rounded);
}

// One operation; when it fails (division by zero, overflow, no real
// result) the left operand is the result.
double apply(int op, double left, double right)
{
    double result = left;
    switch (op) {
    case 1: result = left + right; break;
    case 2: result = left - right; break;
    case 3: result = left * right; break;
    case 4: result = right == 0 ? left : left / right; break;
    case 5: result = std::pow(left, right); break;
    case 6:
    case 7: {
        const auto a = wholeNumber(left), b = wholeNumber(right);
        if (a && b && *b != 0)
            result = double(op == 6 ? *a % *b : *a / *b);
        break;
    }
    }
    return std::isfinite(result) ? result : left;
}

// Rounds to 15 decimal places, so that 0.1+0.2 gives 0.3.
double roundTo15Places(double value)
{
    // a whole number (the cast truncates) or one too large for 15 places
    if (!(std::fabs(value) < 1e15) || value == double(qint64(value)))
        return value;
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 15);
    double rounded = value;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}

double operandValue(Engine &engine, const PostfixToken &token)
{
    if (token.literal)
        return token.number;
    if (token.named) {
        if (const Variable *v = findVariableByKey(engine, token.key))
            return v->number();
    }
    return evaluateNumber(engine, token.text);
}

}  // namespace

double evaluateArithmetic(Engine &engine, const ArithmeticForm &form)
{
    // The top of the stack is held apart from the values below it, so that
    // a step that takes it and gives it back leaves it where it is. Below
    // it, at most one value a token; room for a few is kept in the frame
    // (a procedure that calls itself has one such frame for each level).
    QVarLengthArray<double, 8> below(form.size());
    qsizetype depth = 0;  // values on the stack, the top included
    double top = 0;
    for (const PostfixToken &token : form) {
        double left;
        if (token.op != 0) {
            // An operator without two operands is passed over.
            if (depth < 2)
                continue;
            --depth;
            left = below[depth - 1];
        } else {
            const double value = operandValue(engine, token);
            if (token.takenBy == 0 || depth == 0) {
                if (depth > 0)
                    below[depth - 1] = top;
                top = value;
                ++depth;
                continue;
            }
            left = top;
            top = value;
        }
        top = apply(token.op != 0 ? token.op : token.takenBy, left, top);
    }
    if (depth == 0)
        return 0;
    return roundTo15Places(depth == 1 ? top : below[0]);
}

double calculate(Engine &engine, const QString &expression)
{
    if (!engine.calcCache)
        engine.calcCache = std::make_unique<CalcCache>();
    QVector<PostfixToken> form;  // a shared copy: evaluation may add entries
    if (const QVector<PostfixToken> *cached = engine.calcCache->find(expression)) {
        form = *cached;
    } else {
        form = compileArithmetic(expression);
        if (form.size() > 1)
            engine.calcCache->store(expression, form);
    }
    return evaluateArithmetic(engine, form);
}

}  // namespace orvel
