// Conditions: compare (two values under a comparison code), the one-
// comparison form 〈Aは 5より上〉 / 〈A＞＝5〉, and the suffix form of 分岐.
#include "expression.h"

#include "engine.h"
#include "form_cache.h"
#include "interfaces.h"
#include "number_text.h"
#include "pattern.h"
#include "text_search.h"
#include "text_width.h"
#include "variables.h"

#include <QFileInfo>
#include <cmath>
#include <memory>

namespace orvel {

namespace {

struct Word {
    const char16_t *text;
    int code;
};

// Type words written in double quotes on the right side.
constexpr Word TypeWords[] = {
    {u"存在する", cmp::Exists}, {u"ファイル", cmp::IsFile},   {u"フォルダ", cmp::IsFolder},
    {u"大文字", cmp::Upper},    {u"小文字", cmp::Lower},     {u"ひらがな", cmp::Hiragana},
    {u"カタカナ", cmp::Katakana}, {u"半角", cmp::Narrow},     {u"全角", cmp::Wide},
    {u"数字", cmp::Number},     {u"文字", cmp::NotNumber},   {u"オブジェクト", cmp::Object},
    {u"空", cmp::Empty},
};

// Suffixes that choose the comparison.
constexpr Word Suffixes[] = {
    {u"より上", cmp::Greater}, {u"より下", cmp::Less},        {u"以上", cmp::GreaterEqual},
    {u"以下", cmp::LessEqual}, {u"でない", cmp::NotEqual},
};

// Markers between the two sides, tried in this order.
constexpr const char16_t *Markers[] = {u"は、", u"は ", u"が ", u"が、"};

// Operators between the two sides, tried in this order.
constexpr Word Operators[] = {
    {u"＞＝", cmp::GreaterEqual}, {u"＜＝", cmp::LessEqual}, {u"＜＞", cmp::NotEqual},
    {u"！＝", cmp::NotEqual},     {u"＞", cmp::Greater},     {u"＜", cmp::Less},
    {u"＝", cmp::Equal},          {u">=", cmp::GreaterEqual}, {u"<=", cmp::LessEqual},
    {u"<>", cmp::NotEqual},       {u"!=", cmp::NotEqual},    {u">", cmp::Greater},
    {u"<", cmp::Less},            {u"=", cmp::Equal},
};

QString rightTrimmed(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QString spacesTrimmed(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Removes a comparison suffix from the end of `text`; its code, or -1.
int takeSuffix(QString &text)
{
    for (const Word &suffix : Suffixes) {
        const QString word = QString::fromUtf16(suffix.text);
        if (text.endsWith(word)) {
            text = rightTrimmed(text.left(text.size() - word.size()));
            return suffix.code;
        }
    }
    return -1;
}

int typeWordCode(const QString &word)
{
    for (const Word &type : TypeWords)
        if (word == QString::fromUtf16(type.text))
            return type.code;
    return cmp::Pattern;
}

bool isNumberOrEmpty(const QString &text) { return text.isEmpty() || isNumericText(text); }
QString aligned(const QString &text) { return numberToText(toNumber(text)); }

// Codes 2 to 5; a side that does not read as a number makes it true.
bool compareNumbers(const QString &left, const QString &right, int code)
{
    const auto l = parseNumericText(left), r = parseNumericText(right);
    if (!l || !r)
        return true;
    switch (code) {
    case cmp::Greater: return *l > *r;
    case cmp::Less: return *l < *r;
    case cmp::GreaterEqual: return *l >= *r;
    default: return *l <= *r;
    }
}

// Code 6: a bound that does not read as a number is not tested.
bool between(const QString &value, const QString &low, const QString &high)
{
    const double v = parseNumericText(value).value_or(0);
    const auto l = parseNumericText(low), h = parseNumericText(high);
    return (!l || v >= *l) && (!h || v <= *h);
}

// Code 7.
bool eitherOf(QString value, QString first, QString second)
{
    if (isNumberOrEmpty(first) && isNumberOrEmpty(second)) {
        value = aligned(value);
        first = aligned(first);
        second = aligned(second);
    }
    return value == first || value == second;
}

// Codes 10, 101 and 102 on the file system ("\" read as "/").
bool pathTest(QString path, int code)
{
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return false;
    if (code == cmp::IsFolder) {
        if (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        return QFileInfo(path).isDir();
    }
    const QFileInfo info(path);
    return code == cmp::Exists ? info.exists() : (info.exists() && !info.isDir());
}

// Codes 11 and 12.
bool caseTest(const QString &value, int code)
{
    if (value.isEmpty() || value == toWide(value) || isNumericText(value))
        return false;
    return value == (code == cmp::Upper ? value.toUpper() : value.toLower());
}

// Compiled patterns, kept by text: conditions inside loops use the same few.
const Pattern &cachedPattern(const QString &text)
{
    static QHash<QString, std::shared_ptr<Pattern>> cache;
    if (auto it = cache.constFind(text); it != cache.constEnd())
        return **it;
    if (cache.size() >= 256)
        cache.clear();
    auto pattern = std::make_shared<Pattern>(text, true);
    cache.insert(text, pattern);
    return *pattern;
}

// Code 19: the pattern text, or the value of the variable it names, found
// anywhere in the value (letter case ignored). A pattern the matcher
// rejects counts as a match.
bool patternTest(Engine &engine, const QString &value, const QString &patternText)
{
    const Lookup variable = getVariable(engine, patternText);
    const Pattern &pattern = cachedPattern(variable.found ? variable.value : patternText);
    if (!pattern.isValid())
        return true;
    return pattern.match(value).has_value();
}

bool byCode(Engine &engine, const QString &left, const QString &right, int code,
            const QString &low, const QString &high)
{
    switch (code) {
    case cmp::Equal: return left == right;
    case cmp::NotEqual: return left != right;
    case cmp::Greater: case cmp::Less: case cmp::GreaterEqual: case cmp::LessEqual:
        return compareNumbers(left, right, code);
    case cmp::Between: return between(left, low, high);
    case cmp::EitherOf: return eitherOf(left, low, high);
    case cmp::Exists: case cmp::IsFile: case cmp::IsFolder: return pathTest(left, code);
    case cmp::Upper: case cmp::Lower: return caseTest(left, code);
    case cmp::Hiragana: return isAllHiragana(left);
    case cmp::Katakana: return isAllKatakana(left);
    case cmp::Narrow: return !left.isEmpty() && left == toNarrow(left);
    case cmp::Wide: return !left.isEmpty() && left == toWide(left);
    case cmp::Number: return !left.isEmpty() && isNumericText(left);
    case cmp::NotNumber: return !isNumericText(left);
    case cmp::Pattern: return patternTest(engine, left, right);
    case cmp::Object: return engine.objects && engine.objects->resolvesObject(left, true);
    case cmp::Empty: return left.isEmpty();
    default: return false;
    }
}

// Where the two sides of a condition meet: a particle marker, else an
// operator (only when no suffix other than でない was given).
struct Split {
    qsizetype at = -1;
    qsizetype length = 0;
    int code = -1;
};

Split findMarker(const QString &condition)
{
    for (const char16_t *marker : Markers) {
        const qsizetype at = findOutside(condition, QString::fromUtf16(marker), 1);
        if (at >= 0)
            return {at, 2, -1};
    }
    return {};
}

Split findOperator(const QString &condition)
{
    for (const Word &op : Operators) {
        const QString text = QString::fromUtf16(op.text);
        const qsizetype at = findOutside(condition, text, 1);
        if (at >= 0)
            return {at, text.size(), op.code};
    }
    return {};
}

}  // namespace

namespace {

// What the right side of a comparison says besides its term: a type word
// in double quotes, or a range 〈1 から 9〉 / a choice 〈1 または 2〉.
struct RightForm {
    bool typeWord = false;
    int typeCode = 0;
    QString typeText;   // the word without its quotes
    int rangeCode = -1;  // cmp::Between or cmp::EitherOf, -1 for neither
    QString low, high;  // the two terms of a range or choice
    std::optional<qint64> whole;  // the side is this whole number, written as a constant
    bool join = false;            // the side joins two texts (X＆Y)
};

RightForm makeRightForm(const QString &right)
{
    RightForm form;
    const QString trimmed = spacesTrimmed(right);
    form.typeWord = trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"';
    if (form.typeWord) {
        form.typeText = trimmed.mid(1, trimmed.size() - 2);
        form.typeCode = typeWordCode(form.typeText);
    }
    const qsizetype from = findOutside(right, QStringLiteral(" から "));
    const qsizetype either = from < 0 ? findOutside(right, QStringLiteral(" または ")) : -1;
    if (from >= 0 || either >= 0) {
        const qsizetype at = from >= 0 ? from : either;
        form.low = right.left(at);
        form.high = right.mid(at + (from >= 0 ? 4 : 5));
        form.rangeCode = from >= 0 ? cmp::Between : cmp::EitherOf;
    }
    if (!form.typeWord && form.rangeCode < 0) {
        form.whole = wholeConstant(right);
        form.join = isJoin(right);
    }
    return form;
}

FormCache<RightForm> rightForms;

// The six relations between numbers; nullopt for any other code.
std::optional<bool> relation(int code, double l, double r)
{
    switch (code) {
    case cmp::Equal: return l == r;
    case cmp::NotEqual: return l != r;
    case cmp::Greater: return l > r;
    case cmp::Less: return l < r;
    case cmp::GreaterEqual: return l >= r;
    case cmp::LessEqual: return l <= r;
    default: return std::nullopt;
    }
}

// The number a side stands for when numbers are compared: "" counts as 0.
std::optional<double> numberOrEmpty(const QString &text)
{
    if (text.isEmpty())
        return 0.0;
    return parseNumericText(text);
}

}  // namespace

namespace {

// Two evaluated sides compared by `code` (`low` and `high` for ranges).
bool compareSides(Engine &engine, QString l, QString r, int code, const QString &low,
                  const QString &high)
{
    if (l != r) {
        const auto ln = numberOrEmpty(l);
        const auto rn = ln ? numberOrEmpty(r) : std::nullopt;
        if (ln && rn) {
            // Both sides are written again as numbers before they are
            // compared; whole numbers come back unchanged.
            if (isPlainWhole(*ln) && isPlainWhole(*rn)) {
                if (const auto result = relation(code, *ln, *rn))
                    return *result;
            }
            l = numberToText(*ln);
            r = numberToText(*rn);
        }
    }
    return byCode(engine, l, r, code, low, high);
}

// The left side evaluated, against the term `right`, whose form is `form`.
bool compareWithForm(Engine &engine, const TermValue &left, const QString &right, const RightForm &form,
                     int code)
{
    if (form.rangeCode >= 0) {
        const QString low = evaluateTerm(engine, form.low);
        const QString high = evaluateTerm(engine, form.high);
        return compareSides(engine, left.text(), right, form.rangeCode, low, high);
    }
    if (form.typeWord)
        return compareSides(engine, left.text(), form.typeText, form.typeCode, {}, {});
    // Whole numbers on both sides: their texts need not be compared. A value
    // that is a number only is known to be a plain whole one.
    auto plainWhole = [](const TermValue &value) {
        return value.number && (value.numberOnly || isPlainWhole(*value.number));
    };
    const bool leftWhole = plainWhole(left);
    if (form.whole && leftWhole) {
        if (const auto result = relation(code, *left.number, double(*form.whole)))
            return *result;
    }
    // A text that is no number (nor empty, which counts as 0) is equal to
    // another only when both hold the same characters: against a join, the
    // joined parts are compared where they are.
    if (form.join && (code == cmp::Equal || code == cmp::NotEqual) && !left.number && !left.written.isEmpty()) {
        if (const std::optional<bool> same = joinEquals(engine, right, left.written))
            return *same == (code == cmp::Equal);
    }
    const TermValue r = evaluateWithNumber(engine, right);
    if (leftWhole && plainWhole(r)) {
        if (const auto result = relation(code, *left.number, *r.number))
            return *result;
    }
    return compareSides(engine, left.text(), r.text(), code, {}, {});
}

// The same with the right side's form looked up by its text.
bool compareValue(Engine &engine, const TermValue &left, const QString &right, int code)
{
    FormSpare<RightForm> spare;
    return compareWithForm(engine, left, right, rightForms.get(right, spare, makeRightForm), code);
}

}  // namespace

bool compare(Engine &engine, const QString &left, const QString &right, int code)
{
    return compareValue(engine, {left, std::nullopt}, right, code);
}

// Where a condition is cut into its two sides, and the comparison chosen
// by its suffix.
struct ComparisonForm {
    int suffix = -1;
    Split split;
    QString left, right;
    // The kept forms of the two sides, linked the first time they are used.
    mutable const TermForm *leftLink = nullptr;
    mutable const RightForm *rightLink = nullptr;
};

namespace {

const RightForm &linkedRightForm(const ComparisonForm &form, FormSpare<RightForm> &spare)
{
    if (form.rightLink)
        return *form.rightLink;
    const RightForm &right = rightForms.get(form.right, spare, makeRightForm);
    if (!spare)
        form.rightLink = &right;
    return right;
}

ComparisonForm makeComparisonForm(const QString &condition)
{
    ComparisonForm form;
    QString text = condition;
    form.suffix = takeSuffix(text);
    form.split = findMarker(text);
    const bool operatorAllowed = form.suffix < 0 || form.suffix == cmp::NotEqual;
    if (form.split.at < 0 && operatorAllowed)
        form.split = findOperator(text);
    if (form.split.at >= 0) {
        form.left = text.left(form.split.at);
        form.right = text.mid(form.split.at + form.split.length);
    }
    return form;
}

FormCache<ComparisonForm> comparisonForms;

}  // namespace

bool evaluateComparison(Engine &engine, const QString &condition, int defaultCode)
{
    const ComparisonForm *unlinked = nullptr;
    return evaluateLinkedComparison(engine, condition, defaultCode, unlinked);
}

bool evaluateLinkedComparison(Engine &engine, const QString &condition, int defaultCode,
                              const ComparisonForm *&link)
{
    FormSpare<ComparisonForm> spare;
    const ComparisonForm &form =
        link ? *link : comparisonForms.get(condition, spare, makeComparisonForm);
    if (!spare)
        link = &form;
    const int code = form.suffix >= 0 ? form.suffix : defaultCode;
    if (form.split.at < 0) {
        engine.reportError(3, box::IconWarning);
        return false;
    }
    const int relationCode = form.split.code >= 0 ? form.split.code : code;
    FormSpare<RightForm> rightSpare;
    const RightForm &right = linkedRightForm(form, rightSpare);
    // 〈A＞5〉 with A holding a whole number, the commonest condition of all:
    // the two numbers are compared at once.
    if (right.whole) {
        if (const double left = linkedPlainWhole(engine, form.left, form.leftLink); !std::isnan(left)) {
            if (const std::optional<bool> result = relation(relationCode, left, double(*right.whole)))
                return *result;
        }
    }
    const TermValue left = evaluateLinkedWithNumber(engine, form.left, form.leftLink);
    try {
        return compareWithForm(engine, left, form.right, right, relationCode);
    } catch (const std::exception &) {
        engine.reportError(3, box::IconWarning);
        return false;
    }
}

bool compareBySuffix(Engine &engine, const QString &left, const QString &right)
{
    QString text = right;
    const int suffix = takeSuffix(text);
    return compare(engine, left, text, suffix >= 0 ? suffix : cmp::Equal);
}

}  // namespace orvel
