// EvaluateTerm: turns one argument or operand text into its value. The steps
// run in a fixed order and the first that applies gives the value: a number,
// a "＆" join, a 「」 literal (with ［］ interpolation), arithmetic, a call
// form name（arguments）, or a plain name; an unknown word stands for itself.
#include "expression.h"

#include "engine.h"
#include "function_table.h"
#include "interfaces.h"
#include "number_text.h"
#include "text_join.h"
#include "text_search.h"
#include "variables.h"
#include "calc_cache.h"
#include "form_cache.h"
#include "keyed_table.h"

#include <QVarLengthArray>

#include <limits>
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
// Made in place in each caller, like callValue: a procedure called in a
// term then runs one frame nearer to the term.
[[gnu::always_inline]] inline std::optional<ResultValue>
lookupCall(Engine &engine, const QString &name, const NameKey &key, const QString &arguments,
           const QString &term, CallSite &site)
{
    if (std::optional<ResultValue> element = getVariableValue(engine, key, name, arguments))
        return std::move(*element);
    if (CallResult call = callFunction(engine, key, name, arguments); call.found)
        return std::move(call.value);
    if (engine.objects) {
        if (auto value = engine.objects->readValue(term))
            return std::move(*value);
    }
    return callProcedureFunction(engine, name, arguments, &key, &site);
}

// The lookups of a plain name, in the same manner.
std::optional<QString> lookupName(Engine &engine, const QString &name, const NameKey &key)
{
    if (Lookup variable = getVariableByKey(engine, key, name); variable.found)
        return std::move(variable.value);
    if (engine.namedValues) {
        auto it = engine.namedValues->constFind(name);
        if (it != engine.namedValues->constEnd())
            return *it;
    }
    if (CallResult call = callFunction(engine, key, name, QString()); call.found)
        return std::move(call.value).text();
    if (engine.objects) {
        if (auto value = engine.objects->readValue(name))
            return value;
    }
    if (auto value = callProcedureFunction(engine, name, QString(), &key))
        return std::move(*value).text();
    return std::nullopt;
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

qsizetype callOpening(const QString &term)
{
    const qsizetype wide = term.indexOf(u'（');
    return wide >= 0 ? wide : term.indexOf(u'(');
}

}  // namespace

// The parsed form of a term: which step gives its value, and the parts of
// the text that step works on.
enum class TermKind {
    Constant,    // a number (as written, without round brackets), "" or a plain literal
    Join,        // left＆right
    Literal,     // a 「」 literal with ［］ terms inside
    Arithmetic,  // handed to calculate
    Wrapped,     // （term）: the inner term
    Call,        // name（arguments）
    Name,        // a plain name
};

// One of the terms a join is made of.
struct JoinedTerm {
    QString text;
    // The kept form of `text`, linked the first time it is used.
    mutable const TermForm *link = nullptr;
};

struct LiteralPiece {
    QString text;   // written text before the term
    QString inner;  // the term inside ［］
    // The kept form of `inner`, linked the first time it is used.
    mutable const TermForm *innerLink = nullptr;
};

struct TermForm {
    TermKind kind = TermKind::Constant;
    QString text;   // Constant: the value; Arithmetic, Call, Name: the (trimmed) term
    QString left;   // Call: name
    NameKey key;    // Name: lookup key; Call: the name's
    QString right;  // Wrapped, Call: the text inside the brackets
    QVector<JoinedTerm> joined;    // Join: the terms joined, in order
    QVector<LiteralPiece> pieces;  // Literal: text and term pairs
    QString tail;   // Literal: written text after the last term
    std::optional<double> number;  // Constant: the value read as a number
    // Constant: the whole number whose text (numberToText) the value is.
    std::optional<qint64> whole;
    ArithmeticForm arithmetic;     // Arithmetic: the postfix form
    // The kept form of `right`, linked the first time it is used (partForm).
    mutable const TermForm *rightForm = nullptr;
    // Call: the arguments as a procedure call cuts them, kept on the first call.
    mutable CallSite callArguments;
};

namespace {

// The pieces of a 「」 literal: each ［term］ (up to the first ］ after its
// ［) and the written text around it, without the outer brackets.
void readLiteral(const QString &t, TermForm &form)
{
    qsizetype done = 0;  // text before `done` is taken
    qsizetype open = t.indexOf(u'［');
    while (open >= 0) {
        const qsizetype close = t.indexOf(u'］', open + 1);
        if (close < 0)
            break;
        form.pieces.append({t.mid(done, open - done), t.mid(open + 1, close - open - 1)});
        done = close + 1;
        open = t.indexOf(u'［', done);
    }
    form.tail = t.mid(done);
    // the outer 「 and 」 are the first and last characters of the text
    if (form.pieces.isEmpty())
        form.tail = form.tail.mid(1, form.tail.size() - 2);
    else {
        form.pieces.front().text.remove(0, 1);
        form.tail.chop(1);
    }
    form.kind = form.pieces.isEmpty() ? TermKind::Constant : TermKind::Literal;
    if (form.kind == TermKind::Constant)
        form.text = form.tail;
}

// A constant's value read as a number, once: every reader of a number
// (amounts, element numbers, arguments, counts, comparisons) takes it from
// here, whether the number was written bare or as a 「」 literal.
void readConstantNumber(TermForm &form)
{
    form.number = parseNumericText(form.text);
    if (form.number && isWholeNumberText(form.text, *form.number))
        form.whole = qint64(*form.number);
}

// The terms of a join 〈A＆B＆…〉: the term is cut at its first "＆" when
// that lies outside brackets, and the text after it in the same way, as
// that text is a term of its own: leading blanks set aside, its brackets
// counted over itself alone. The counts of the text left are kept as it
// shrinks, so the whole term is read once. One term: no join.
QVector<JoinedTerm> joinedTerms(const QString &t)
{
    constexpr char16_t openers[] = u"（(「";
    constexpr char16_t closers[] = u"）)」";
    constexpr int kinds = 3;
    qsizetype opens[kinds] = {}, closes[kinds] = {};  // in the text left
    auto count = [&](qsizetype from, qsizetype to, qsizetype (&o)[kinds], qsizetype (&c)[kinds]) {
        for (qsizetype i = from; i < to; ++i) {
            for (int k = 0; k < kinds; ++k) {
                o[k] += t[i] == QChar(openers[k]);
                c[k] += t[i] == QChar(closers[k]);
            }
        }
    };
    count(0, t.size(), opens, closes);
    QVector<JoinedTerm> terms;
    qsizetype start = 0;
    while (true) {
        qsizetype from = start;
        while (from < t.size() && t[from] == u' ')
            ++from;
        const qsizetype join = t.indexOf(u'＆', from);
        if (join < 0)
            break;
        qsizetype before[kinds] = {}, beforeClosed[kinds] = {};
        count(from, join, before, beforeClosed);
        bool inside = false;
        for (int k = 0; k < kinds; ++k)
            inside = inside || (opens[k] > 0 && opens[k] == closes[k] && before[k] != beforeClosed[k]);
        if (inside)
            break;
        terms.append({t.mid(from, join - from)});
        for (int k = 0; k < kinds; ++k) {
            opens[k] -= before[k];
            closes[k] -= beforeClosed[k];
        }
        start = join + 1;
    }
    if (!terms.isEmpty())
        terms.append({t.mid(start)});
    return terms;
}

TermForm makeTermForm(const QString &term)
{
    TermForm form;
    if (isNumericText(term)) {
        form.text = numberTerm(term);
        readConstantNumber(form);
        return form;
    }
    QString t = trimSpaces(term);
    if (t.isEmpty())
        return form;
    form.joined = joinedTerms(t);
    if (!form.joined.isEmpty()) {
        form.kind = TermKind::Join;
        return form;
    }
    if (enclosedBy(t, u'「', u'」')) {
        readLiteral(t, form);
        if (form.kind == TermKind::Constant)
            readConstantNumber(form);
        return form;
    }
    if (enclosedBy(t, u'［', u'］')) {
        t = t.mid(1, t.size() - 2);
        if (t.isEmpty())
            return form;
    }
    form.text = t;
    if (isArithmeticTerm(t)) {
        form.kind = TermKind::Arithmetic;
        form.arithmetic = compileArithmetic(t);
        return form;
    }
    const QChar last = t.at(t.size() - 1);
    if (last == u')' || last == u'）') {
        const qsizetype open = callOpening(t);
        if (open >= 0 && open < t.size() - 1) {
            form.right = t.mid(open + 1, t.size() - open - 2);
            form.kind = open == 0 ? TermKind::Wrapped : TermKind::Call;
            if (open > 0) {
                form.left = t.left(open);
                form.key = keptKey(form.left);
            }
            return form;
        }
    }
    form.kind = TermKind::Name;
    form.key = keptKey(t);
    return form;
}

FormCache<TermForm> termForms;

const TermForm &termForm(const QString &term, FormSpare<TermForm> &spare)
{
    return termForms.get(term, spare, makeTermForm);
}

// The form of `part`, the left or right text of a form whose `link` to it
// is set the first time it is found kept, so that a term taken apart once
// is not looked up again for each of its parts.
const TermForm &partForm(const QString &part, const TermForm *&link, FormSpare<TermForm> &spare)
{
    if (link)
        return *link;
    const TermForm &form = termForm(part, spare);
    if (!spare)
        link = &form;
    return form;
}

QString evaluateForm(Engine &engine, const TermForm &form);

// The value of one ［term］ of a literal. A variable that holds a whole
// number gives its digits, written here from the number: its own text is
// neither written nor shared for them.
struct LiteralTermValue {
    QString text;
    char16_t digits[WholeNumberDigits];
    qsizetype digitCount = -1;

    QStringView view() const { return digitCount >= 0 ? QStringView(digits, digitCount) : QStringView(text); }
};

void evaluateLiteralTerm(Engine &engine, const LiteralPiece &piece, LiteralTermValue &value)
{
    FormSpare<TermForm> spare;
    const TermForm &form = partForm(piece.inner, piece.innerLink, spare);
    if (form.kind == TermKind::Name) {
        if (const Variable *v = findVariableByKey(engine, form.key)) {
            if (const std::optional<qint64> whole = v->wholeNumber()) {
                value.digitCount = wholeNumberText(*whole, value.digits);
                return;
            }
        }
    }
    value.text = evaluateForm(engine, form);
}

// The terms are evaluated in order, then the text is made in one piece. A
// term whose value is its own text stands for nothing.
QString literalValue(Engine &engine, const TermForm &form)
{
    QVarLengthArray<LiteralTermValue, 4> values(form.pieces.size());
    for (qsizetype i = 0; i < form.pieces.size(); ++i)
        evaluateLiteralTerm(engine, form.pieces[i], values[i]);
    QVarLengthArray<QStringView, 9> parts;
    for (qsizetype i = 0; i < form.pieces.size(); ++i) {
        const LiteralPiece &piece = form.pieces[i];
        const QStringView value = values[i].view();
        parts.append(piece.text);
        parts.append(value != piece.inner ? value : QStringView());
    }
    parts.append(form.tail);
    return joinedTexts(parts);
}

}  // namespace

const NameKey *plainNameKey(const QString &term)
{
    FormSpare<TermForm> spare;
    const TermForm &form = termForm(term, spare);
    return form.kind == TermKind::Name && !spare ? &form.key : nullptr;
}

std::optional<qint64> wholeConstant(const QString &term)
{
    FormSpare<TermForm> spare;
    const TermForm &form = termForm(term, spare);
    return form.kind == TermKind::Constant ? form.whole : std::nullopt;
}

bool isJoin(const QString &term)
{
    FormSpare<TermForm> spare;
    return termForm(term, spare).kind == TermKind::Join;
}

namespace {

// The value of a plain name that no scope holds.
QString unheldName(Engine &engine, const TermForm &form)
{
    if (auto value = lookupName(engine, form.text, form.key))
        return std::move(*value);
    return unknownTerm(engine, form.text, false);
}

// One level more of brackets or calls inside the statement being
// evaluated, for as long as it lives.
class TermLevel {
public:
    explicit TermLevel(Engine &engine) : engine_(engine), level_(engine.termDepth, MaxTermDepth) {}
    ~TermLevel()
    {
        if (engine_.termDepth == 1)
            engine_.unwindingTerms = false;
    }
    TermLevel(const TermLevel &) = delete;
    TermLevel &operator=(const TermLevel &) = delete;
    // True, after reporting once, when this level is one too many.
    bool refused() const
    {
        if (level_.allowed() && !engine_.unwindingTerms) [[likely]]
            return false;
        refuseTerm(engine_);
        return true;
    }

private:
    Engine &engine_;
    NestingLevel level_;
};

// The value of a call form name（arguments）. Made in place in each caller:
// on the way down into a procedure that calls itself, every frame between
// the term and the call is one more return that the processor may fail to
// foresee on the way back.
[[gnu::always_inline]] inline ResultValue callValue(Engine &engine, const TermForm &form)
{
    const TermLevel level(engine);
    if (level.refused())
        return QString();
    if (auto value = lookupCall(engine, form.left, form.key, form.right, form.text, form.callArguments))
        return std::move(*value);
    return unknownTerm(engine, form.text, !form.right.isEmpty());
}

QString joinedTermValue(Engine &engine, const JoinedTerm &term)
{
    FormSpare<TermForm> spare;
    return evaluateForm(engine, partForm(term.text, term.link, spare));
}

// The joined terms of a join from the `first` on, evaluated in order.
QString joinedValue(Engine &engine, const TermForm &form, qsizetype first)
{
    QString value;
    for (qsizetype i = first; i < form.joined.size(); ++i)
        value += joinedTermValue(engine, form.joined[i]);
    return value;
}

QString evaluateForm(Engine &engine, const TermForm &form)
{
    switch (form.kind) {
    case TermKind::Constant:
        return form.text;
    case TermKind::Join:
        return joinedValue(engine, form, 0);
    case TermKind::Literal:
        return literalValue(engine, form);
    case TermKind::Arithmetic:
        return numberToText(evaluateArithmetic(engine, form.arithmetic));
    case TermKind::Wrapped: {
        const TermLevel level(engine);
        if (level.refused())
            return QString();
        FormSpare<TermForm> spare;
        return evaluateForm(engine, partForm(form.right, form.rightForm, spare));
    }
    case TermKind::Call:
        return callValue(engine, form).text();
    case TermKind::Name:
        if (const Variable *v = findVariableByKey(engine, form.key))
            return v->value();
        return unheldName(engine, form);
    }
    return form.text;
}

}  // namespace

QString evaluateTerm(Engine &engine, const QString &term)
{
    FormSpare<TermForm> spare;
    return evaluateForm(engine, termForm(term, spare));
}

std::optional<bool> joinEquals(Engine &engine, const QString &term, QStringView text)
{
    FormSpare<TermForm> spare;
    const TermForm &form = termForm(term, spare);
    if (form.kind != TermKind::Join)
        return std::nullopt;
    const QString head = joinedTermValue(engine, form.joined.front());
    const QString tail = joinedValue(engine, form, 1);
    return text.size() == head.size() + tail.size() && text.startsWith(head) && text.sliced(head.size()) == tail;
}

const QString &evaluateTermHeld(Engine &engine, const QString &term, QString &spare)
{
    FormSpare<TermForm> formSpare;
    const TermForm &form = termForm(term, formSpare);
    if (form.kind == TermKind::Constant && !formSpare)
        return form.text;
    spare = evaluateForm(engine, form);
    return spare;
}

namespace {

// 〈XはY〉 and 〈Xは5〉: a whole number is handed on as a number, to any
// target, so that its text is not written for it; the text of another
// variable is taken over by a plain X that exists. False when the general
// assignment is needed.
bool assignHeldValue(Engine &engine, const QString &target, const TermForm &form)
{
    const Variable *from = nullptr;
    std::optional<qint64> whole;
    if (form.kind == TermKind::Constant) {
        whole = form.whole;
    } else if (form.kind == TermKind::Name) {
        from = findVariableByKey(engine, form.key);
        whole = from ? from->wholeNumber() : std::nullopt;
    }
    if (whole) {
        setVariableNumber(engine, target, double(*whole));
        return true;
    }
    Variable *to = from ? findPlainTarget(engine, target) : nullptr;
    if (!to)
        return false;
    if (to != from) {
        const QString value = from->value();
        to->setValue(value);
    }
    return true;
}

// A value with its number, read from its text.
TermValue withNumber(QString value)
{
    const std::optional<double> number = parseNumericText(value);
    return {std::move(value), number};
}

TermValue withNumber(ResultValue value)
{
    if (const std::optional<double> &whole = value.wholeNumber())
        return {QString(), *whole, true};
    return withNumber(std::move(value).text());
}

}  // namespace

void assignTerm(Engine &engine, const QString &target, const QString &term)
{
    FormSpare<TermForm> spare, leftSpare;
    const TermForm &form = termForm(term, spare);
    if (form.kind == TermKind::Arithmetic) {
        setVariableNumber(engine, target, evaluateArithmetic(engine, form.arithmetic));
        return;
    }
    if (form.kind == TermKind::Call) {
        // A whole number a call gives back is handed on as a number.
        ResultValue value = callValue(engine, form);
        if (const std::optional<double> &whole = value.wholeNumber())
            setVariableNumber(engine, target, *whole);
        else
            setVariable(engine, target, std::move(value).text());
        return;
    }
    if (assignHeldValue(engine, target, form))
        return;
    // The left half of a join names the very variable the line assigns
    // (found once when both are looked up by the same key).
    const NameKey *targetKey = form.kind == TermKind::Join ? plainTargetKey(target) : nullptr;
    Variable *held = targetKey ? findVariableByKey(engine, *targetKey) : nullptr;
    const TermForm *left =
        held ? &partForm(form.joined.front().text, form.joined.front().link, leftSpare) : nullptr;
    if (!left || left->kind != TermKind::Name
        || (!TextEqual()(left->key.text, targetKey->text) && findVariableByKey(engine, left->key) != held)) {
        setVariable(engine, target, evaluateForm(engine, form));
        return;
    }
    // 〈XはX＆…〉: the joined text is added to X's own text, which is then
    // not copied. A written text is added at once: nothing is evaluated.
    if (form.joined.size() == 2) {
        FormSpare<TermForm> rightSpare;
        const TermForm &right = partForm(form.joined[1].text, form.joined[1].link, rightSpare);
        if (right.kind == TermKind::Constant) {
            appendText(*held->valueSlot(), {right.text});
            return;
        }
    }
    // Otherwise X is looked at again, in case evaluating the rest changed it.
    QString before = held->value();
    const QString tail = joinedValue(engine, form, 1);
    held = findPlainTarget(engine, target);
    if (held && held->value().constData() == before.constData()
        && held->value().size() == before.size()) {
        before = QString();
        appendText(*held->valueSlot(), {tail});
    } else {
        setVariable(engine, target, before + tail);
    }
}

namespace {

TermValue wrappedWithNumber(Engine &engine, const TermForm &form);

[[gnu::always_inline]] inline TermValue arithmeticWithNumber(Engine &engine, const TermForm &form)
{
    const double value = evaluateArithmetic(engine, form.arithmetic);
    if (isPlainWhole(value))
        return {QString(), value, true};
    QString text = numberToText(value);
    return {text, parseNumericText(text)};
}

// Made in place in each caller: a term's value is asked for on every run of
// most lines.
[[gnu::always_inline]] inline TermValue formWithNumber(Engine &engine, const TermForm &form)
{
    switch (form.kind) {
    case TermKind::Constant:
        if (form.whole)  // the number stands for the text: nothing to copy
            return {QString(), double(*form.whole), true};
        return {form.text, form.number};
    case TermKind::Name:
        if (const Variable *v = findVariableByKey(engine, form.key)) {
            if (const double whole = v->wholeNumberOrNaN(); !std::isnan(whole))
                return {QString(), whole, true};
            return {v->value(), v->numericValue()};
        }
        return withNumber(unheldName(engine, form));
    case TermKind::Arithmetic:
        return arithmeticWithNumber(engine, form);
    case TermKind::Wrapped:
        // Most often a sum in brackets, whose form is linked once it is
        // known: worked out here, without a frame of its own.
        if (const TermForm *inner = form.rightForm; inner && inner->kind == TermKind::Arithmetic)
            return arithmeticWithNumber(engine, *inner);
        return wrappedWithNumber(engine, form);
    case TermKind::Call:
        return withNumber(callValue(engine, form));
    default:
        break;
    }
    return withNumber(evaluateForm(engine, form));
}

// （term）: the inner term's value.
[[gnu::noinline]] TermValue wrappedWithNumber(Engine &engine, const TermForm &form)
{
    const TermLevel level(engine);
    if (level.refused())
        return {};
    FormSpare<TermForm> spare;
    return formWithNumber(engine, partForm(form.right, form.rightForm, spare));
}

}  // namespace

TermValue evaluateWithNumber(Engine &engine, const QString &term)
{
    FormSpare<TermForm> spare;
    return formWithNumber(engine, termForm(term, spare));
}

double evaluateNumeric(Engine &engine, const QString &term)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    FormSpare<TermForm> spare;
    const TermForm &form = termForm(term, spare);
    if (form.kind == TermKind::Name) {
        if (const Variable *v = findVariableByKey(engine, form.key))
            return v->numberOrNaN();
    }
    const std::optional<double> number =
        form.kind == TermKind::Constant ? form.number : formWithNumber(engine, form).number;
    return number ? *number : notANumber;
}

TermValue evaluateLinkedWithNumber(Engine &engine, const QString &term, const TermForm *&link)
{
    FormSpare<TermForm> spare;
    return formWithNumber(engine, partForm(term, link, spare));
}

double linkedPlainWhole(Engine &engine, const QString &term, const TermForm *&link)
{
    FormSpare<TermForm> spare;
    const TermForm &form = partForm(term, link, spare);
    if (form.kind == TermKind::Name) {
        if (const Variable *v = findVariableByKey(engine, form.key))
            return v->wholeNumberOrNaN();
    } else if (form.kind == TermKind::Constant && form.whole) {
        return double(*form.whole);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

QString TermValue::text() const
{
    return numberOnly ? numberToText(*number) : written;
}

double evaluateNumber(Engine &engine, const QString &term)
{
    FormSpare<TermForm> spare;
    const TermForm &form = termForm(term, spare);
    if (form.kind == TermKind::Name) {
        if (const Variable *v = findVariableByKey(engine, form.key))
            return v->number();
    } else if (form.number) {
        return *form.number;
    } else if (form.kind == TermKind::Call) {
        const ResultValue value = callValue(engine, form);
        return value.wholeNumber() ? *value.wholeNumber() : toNumber(value.text());
    }
    return toNumber(evaluateForm(engine, form));
}

ResultValue evaluateResult(Engine &engine, const QString &term)
{
    // Made here, not by a call of evaluateWithNumber: a procedure's value is
    // often itself a call, and each frame less on the way down is a return
    // less that the processor may fail to foresee on the way back.
    FormSpare<TermForm> spare;
    TermValue value = formWithNumber(engine, termForm(term, spare));
    if (value.numberOnly)
        return ResultValue::wholeNumber(*value.number);
    return std::move(value.written);
}

}  // namespace orvel
