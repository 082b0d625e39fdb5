// Functions on arrays, tables and dictionaries. Arrays are texts: the
// elements of a row are cut at ",", "、" and "，", rows at CR LF, and
// elements are stored escaped (escapeElement).
#include "array_functions.h"

#include "function_args.h"
#include "statistics_functions.h"
#include "engine/array_split.h"
#include "engine/conditions.h"
#include "engine/dictionary.h"
#include "engine/element_escape.h"
#include "engine/engine.h"
#include "engine/number_text.h"
#include "engine/text_search.h"

#include <cmath>

namespace orvel {

namespace {

// Rows of an array are separated by CR LF. Joined results use it, and a single trailing one is
// dropped before counting.
const QString LineBreak = QStringLiteral("\r\n");

// Rounds to the nearest whole number in the current rounding mode, which by default sends ties to
// even (2.5 gives 2). A NaN gives 0. The value is clamped to ±9e15 before the conversion, so even
// an infinity fits in qint64.
qint64 roundedNumber(const QString &text)
{
    const double v = std::nearbyint(toNumber(text));
    return std::isnan(v) ? 0 : qint64(std::clamp(v, -9.0e15, 9.0e15));
}

// Progress of a long operation, for the procedure named by 処理状況.
void reportProgress(Engine &engine, qsizetype done, qsizetype last)
{
    // Nothing is sent unless progressOn is set. Otherwise the setting receives "done,last", for
    // example "3,10". Callers make one more call after their loops, so an empty input still
    // reports "0,0".
    if (engine.progressOn)
        engine.getSetInfo(QStringLiteral("処理状況通知"),
                          QString::number(done) + u',' + QString::number(last));
}

// A position argument: 〈n行目〉, 〈n列目〉 or a plain number n.
struct Position {
    // Without a 行目 or 列目 suffix the number counts elements.
    enum class Kind { Element, Row, Column } kind = Kind::Element;
    bool valid = false;  // the number part reads as a number
    qint64 number = 0;
};

// The suffix is chopped before the rest is evaluated, so only the number part is an expression.
// The position is valid only when that value is numeric text. For example, "3行目" gives a row at 3,
// and "x列目" with x = 2.6 gives a column at 3.
Position readPosition(Engine &engine, const QString &written)
{
    Position position;
    QString text = trimBlanks(written);
    if (text.endsWith(u"行目")) {
        position.kind = Position::Kind::Row;
        text.chop(2);
    } else if (text.endsWith(u"列目")) {
        position.kind = Position::Kind::Column;
        text.chop(2);
    }
    const QString value = engine.evaluate(text);
    if (isNumericText(value)) {
        position.valid = true;
        position.number = roundedNumber(value);
    }
    return position;
}

// Error 41 naming 対象となる場所. It is used when a position is not a number, and by 配列処理 when some row
// lacks the column.
void reportPlace(Engine &engine)
{
    engine.reportError(41, box::IconInformation, QStringLiteral("対象となる場所"));
}

// The whole text cut into fields and joined again with ",".
QString normalised(const QString &text)
{
    // Values cut at any of the three separators come back joined by ",", so "a、b" becomes "a,b".
    return splitFields(text).join(u',');
}

// --- それ and dictionaries ---------------------------------------------------

void answer(QString &result, const QString &, Engine &engine)
{
    // Gives the text of それ. When that text is exactly the mark character, the word オブジェクト is given
    // instead.
    result = engine.lastResult.text();
    if (result == QString(MarkChar))
        result = QStringLiteral("オブジェクト");
}

// The arguments are taken raw so the first one can be tested as a variable name before anything is
// evaluated. A numeric name never counts as a variable. After the key is evaluated, the variable
// is looked up again rather than reused. If that second lookup fails, the result stays unchanged.
// A missing key gives an empty text.
void dictionaryEntry(QString &result, const QString &arguments, Engine &engine)
{
    // A dictionary named by a variable reads through the variable's index.
    const auto raw = fetchRawArguments(arguments, {Slot::text(), Slot::text()});
    const QString name = trimBlanks(raw.text(0));
    if (!name.isEmpty() && !isNumericText(name)) {
        if (findVariable(engine, name)) {
            const QString key = engine.evaluate(raw.text(1));
            if (const Variable *v = findVariable(engine, name))
                result = v->dictGet(key).value_or(QString());
            return;
        }
    }
    // This path is for a name that is not a variable: both arguments are evaluated and the first
    // is read as the dictionary text itself.
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    result = dictGet(args.text(0), args.text(1)).value_or(QString());
}

// Each row gives the text before its first "=". A row without "=" gives an empty key, so the keys
// stay aligned with the rows. For example, "a=1\r\nb=2" gives the elements a and b.
void dictionaryKeys(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text()});
    QStringList keys;
    for (const QString &line : splitRows(args.text(0))) {
        const qsizetype eq = line.indexOf(u'=');
        keys << (eq < 0 ? QString() : line.left(eq));
    }
    result = joinElements(keys);
}

// Only the first row that starts with "key=" is affected. It is emptied, not removed, so removing
// a from "a=1\r\nb=2" gives "\r\nb=2". Because "=" is appended to the key, the key a does not
// match a row "ab=1".
void dictionaryRemove(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    QStringList lines = splitRows(args.text(0));
    const QString prefix = args.text(1) + u'=';
    for (QString &line : lines) {
        if (line.startsWith(prefix)) {
            line.clear();
            break;
        }
    }
    result = lines.join(LineBreak);
}

// --- counting, cutting and joining --------------------------------------------

ResultValue elementCount(const QString &arguments, Engine &engine)
{
    // Only one trailing CR LF is dropped, so a final break does not count as an extra row. An
    // empty array gives 0.
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    QString array = args.text(0);
    if (array.endsWith(LineBreak))
        array.chop(LineBreak.size());
    if (array.isEmpty())
        return ResultValue::wholeNumber(0);
    auto separators = [](QStringView row) {
        qsizetype n = 0;
        for (const QChar c : row)
            n += c == u',' || c == u'、' || c == u'，';
        return n;
    };
    const QString direction = args.text(1);
    qsizetype count = 0;
    // With 行 the result is breaks + 1. With 列 it is the widest row's separators + 1. Otherwise it
    // counts every element: all separators plus all breaks plus one. For "a,b\r\nc" that gives 2,
    // 2 and 3.
    if (direction == u"行") {
        count = 1 + countOf(array, LineBreak);
    } else if (direction == u"列") {
        for (const QString &row : array.split(LineBreak))
            count = std::max(count, 1 + separators(row));
    } else {
        count = 1 + separators(array) + countOf(array, LineBreak);
    }
    return ResultValue::wholeNumber(double(count));
}

// An empty text leaves the result untouched. An empty separator yields the whole text as one
// element. Otherwise the split keeps empty parts, so "a--b" cut at "-" gives a, an empty element,
// and b.
void cutAt(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const QString text = args.text(0);
    const QString separator = args.text(1);
    if (text.isEmpty())
        return;
    result = joinElements(separator.isEmpty() ? QStringList{text} : text.split(separator));
}

void cutLines(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text()});
    result = joinElements(splitRows(args.text(0)));
}

void joinWith(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    result = splitElements(args.text(0)).join(args.text(1));
}

// --- picking and searching ------------------------------------------------------

void pickElements(QString &result, const QString &arguments, Engine &engine)
{
    // The arguments are the array, the search, the column, the match word and the case word. The
    // search is not escaped here. An empty search is contained in every element, so it picks all
    // of them, or none under 一致しない.
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::text(), Slot::text(), Slot::text(), Slot::text(),
                                      Slot::text()});
    const QString search = args.text(1);
    const bool unlike = args.text(3).startsWith(u"一致しない");
    const Qt::CaseSensitivity cs = args.text(4) == u"区別しない" ? Qt::CaseInsensitive
                                                                 : Qt::CaseSensitive;
    QStringList picked;
    for (const QString &element :
         columnElements(engine, args.text(0), columnArgument(args.text(2)))) {
        if (element.contains(search, cs) != unlike)
            picked << element;
    }
    result = joinElements(picked);
}

// The condition stays as raw text and is evaluated once per element, with それ set to that element.
// Afterwards それ holds the last element. The result lists 1-based positions, so elements 5, 12, 8
// tested with 10以上 give "2".
void pickByCondition(QString &result, const QString &arguments, Engine &engine)
{
    const auto raw = fetchRawArguments(arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString array = engine.evaluate(raw.text(0));
    const QString condition = raw.text(1);
    const qint64 column = columnArgument(engine.evaluate(raw.text(2)));
    const QStringList elements = columnElements(engine, array, column);
    QStringList numbers;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        engine.lastResult = elements[i];
        if (evaluateCondition(engine, condition))
            numbers << QString::number(i + 1);
        reportProgress(engine, i + 1, elements.size());
    }
    reportProgress(engine, elements.size(), elements.size());
    result = numbers.join(u',');
}

// Whether a stored element matches the escaped search text in `mode`.
bool matches(const QString &element, const QString &search, const QString &mode)
{
    // 完全一致 compares for equality. 区別しない looks for the text ignoring case. Any other mode looks for
    // it with case.
    if (mode == u"完全一致")
        return element == search;
    return element.contains(search,
                            mode == u"区別しない" ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The rows (numbered from 0) that match, by column: a number, or
// "すべて" for any element of the row.
QList<qsizetype> matchingRows(Engine &engine, const QStringList &rows, const QString &columnText,
                              const QString &search, const QString &mode)
{
    // A blank column, 0 or すべて searches every field of a row. A column beyond a row's fields, or
    // one below 1, never matches that row. The returned row numbers start at 0.
    const bool any = columnText == u"すべて" || columnArgument(columnText) == 0;
    const qint64 column = columnArgument(columnText);
    QList<qsizetype> found;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList fields = splitFields(rows[r]);
        bool hit = false;
        if (any) {
            for (const QString &field : fields)
                hit = hit || matches(field, search, mode);
        } else if (column >= 1 && column <= fields.size()) {
            hit = matches(fields[column - 1], search, mode);
        }
        if (hit)
            found << r;
        reportProgress(engine, r + 1, rows.size());
    }
    reportProgress(engine, rows.size(), rows.size());
    return found;
}

void searchArray(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::text(), Slot::text(), Slot::text(), Slot::text()});
    const QString array = args.text(0);
    // The search is escaped so it compares with elements in their stored form.
    const QString search = escapeElement(args.text(1));
    const QString columnText = trimBlanks(args.text(2));
    const QString mode = args.text(3);
    QStringList numbers;
    // A blank or 0 column gives element numbers counted across all rows: searching "a,b\r\nc,a"
    // for a gives "1,4". すべて and a column number give row numbers from 1 instead, even though
    // columnArgument returns 0 for すべて as well.
    if (columnText != u"すべて" && columnArgument(columnText) == 0) {
        // no column: every element of the array, numbered in order
        qsizetype number = 0;
        const QStringList rows = splitRows(array);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (const QString &field : splitFields(rows[r])) {
                ++number;
                if (matches(field, search, mode))
                    numbers << QString::number(number);
            }
            reportProgress(engine, r + 1, rows.size());
        }
        reportProgress(engine, rows.size(), rows.size());
    } else {
        for (const qsizetype r : matchingRows(engine, splitRows(array), columnText, search, mode))
            numbers << QString::number(r + 1);
    }
    result = numbers.join(u',');
}

void searchRows(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::text(), Slot::text(), Slot::text(), Slot::text()});
    // Whole matching rows are returned in their original order, rejoined with CR LF.
    const QStringList rows = splitRows(args.text(0));
    QStringList found;
    for (const qsizetype r : matchingRows(engine, rows, trimBlanks(args.text(2)),
                                          escapeElement(args.text(1)), args.text(3)))
        found << rows[r];
    result = found.join(LineBreak);
}

void pickColumn(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    result = joinElements(columnElements(engine, args.text(0), columnArgument(args.text(1))));
}

// --- removing, inserting and rewriting -------------------------------------------

void removeElement(QString &result, const QString &arguments, Engine &engine)
{
    // The arguments are raw so the position keeps its 行目 or 列目 suffix for readPosition. Every
    // error returns with the result still holding the unchanged array.
    const auto raw = fetchRawArguments(arguments, {Slot::text(), Slot::text()});
    const QString array = engine.evaluate(raw.text(0));
    result = array;  // left as it was when the position is wrong
    const Position at = readPosition(engine, raw.text(1));
    if (!at.valid) {
        reportPlace(engine);
        return;
    }
    const QString n = QString::number(at.number);
    switch (at.kind) {
    case Position::Kind::Row: {
        QStringList rows = splitRows(array);
        if (at.number < 1 || at.number > rows.size()) {
            engine.reportError(9, box::IconInformation, n);
            return;
        }
        rows.removeAt(at.number - 1);
        result = rows.join(LineBreak);
        return;
    }
    case Position::Kind::Column: {
        // Column removal only checks the lower bound. Rows narrower than the column are left as
        // they are, and each other row loses that field.
        if (at.number < 1) {
            engine.reportError(10, box::IconInformation, n);
            return;
        }
        QStringList rows = splitRows(array);
        for (QString &row : rows) {
            QStringList fields = splitFields(row);
            if (at.number <= fields.size()) {
                fields.removeAt(at.number - 1);
                row = fields.join(u',');
            }
        }
        result = rows.join(LineBreak);
        return;
    }
    case Position::Kind::Element: {
        QStringList fields = splitFields(array);
        if (at.number < 1 || at.number > fields.size()) {
            engine.reportError(10, box::IconInformation, n);
            return;
        }
        fields.removeAt(at.number - 1);
        result = fields.join(u',');
        return;
    }
    }
}

// The values are normalised before the position is checked. A position below 1 reports error 9 for
// rows and 10 otherwise. An empty array becomes just the values, whatever the position.
void insertElements(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString array = args.text(0);
    result = array;  // left as it was when the position is wrong
    const QString values = normalised(args.text(2));
    const Position at = readPosition(engine, args.text(1));
    if (!at.valid) {
        reportPlace(engine);
        return;
    }
    const QString n = QString::number(at.number);
    if (at.number < 1) {
        engine.reportError(at.kind == Position::Kind::Row ? 9 : 10, box::IconInformation, n);
        return;
    }
    if (array.isEmpty()) {
        result = values;
        return;
    }
    switch (at.kind) {
    case Position::Kind::Row: {
        QStringList rows = splitRows(array);
        // A row past the end is appended, so 10行目 in a three-row array becomes the fourth row.
        rows.insert(std::min<qsizetype>(at.number - 1, rows.size()), values);
        result = rows.join(LineBreak);
        return;
    }
    case Position::Kind::Element: {
        QStringList fields = splitFields(array);
        // The values go in, in order, before the position: inserting "x,y" at 2 into "a,b,c" gives
        // a,x,y,b,c. Empty values still add one empty element there.
        const qsizetype before = std::min<qsizetype>(at.number - 1, fields.size());
        const QStringList inserted = splitFields(values);
        for (qsizetype k = 0; k < inserted.size(); ++k)
            fields.insert(before + k, inserted[k]);
        if (inserted.isEmpty())
            fields.insert(before, QString());
        result = fields.join(u',');
        return;
    }
    // The k-th value goes into row k, and rows are appended when there are more values than rows.
    // Short rows are padded with empty fields, so inserting x at 3列目 into row "a" gives "a,,x".
    // Rows beyond the values are unchanged.
    case Position::Kind::Column: {
        QStringList rows = splitRows(array);
        const QStringList inserted = splitFields(values);
        for (qsizetype k = 0; k < inserted.size(); ++k) {
            if (k >= rows.size())
                rows.append(QString());
            QStringList fields = splitFields(rows[k]);
            while (fields.size() < at.number - 1)
                fields.append(QString());
            fields.insert(at.number - 1, inserted[k]);
            rows[k] = fields.join(u',');
        }
        result = rows.join(LineBreak);
        return;
    }
    }
}

// The expression stays as text and is evaluated once per element. A position is read only when it
// ends in 行目 or 列目, so a plain "3" processes the whole array.
void processElements(QString &result, const QString &arguments, Engine &engine)
{
    const auto raw = fetchRawArguments(arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString array = engine.evaluate(raw.text(0));
    result = array;
    QStringList rows = splitRows(array);
    QString expression = raw.text(2);
    const QString positionText = trimBlanks(raw.text(1));
    Position at;
    if (positionText.endsWith(u"行目") || positionText.endsWith(u"列目"))
        at = readPosition(engine, positionText);
    const QString n = QString::number(at.number);

    // Replaces one stored element by the value of the expression for it.
    auto process = [&](QString &field) {
        // それ gets the element as written, and the new value is escaped again for storage.
        engine.lastResult = unescapeElement(field);
        field = escapeElement(engine.evaluate(expression));
    };

    if (at.valid && at.kind == Position::Kind::Row) {
        if (at.number < 1 || at.number > rows.size()) {
            engine.reportError(9, box::IconInformation, n);
            return;
        }
        QStringList fields = splitFields(rows[at.number - 1]);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            process(fields[i]);
            reportProgress(engine, i + 1, fields.size());
        }
        reportProgress(engine, fields.size(), fields.size());
        rows[at.number - 1] = fields.join(u',');
    } else if (at.valid && at.kind == Position::Kind::Column) {
        if (at.number < 1) {
            engine.reportError(10, box::IconInformation, n);
            return;
        }
        bool lacking = false;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QStringList fields = splitFields(rows[r]);
            if (at.number <= fields.size()) {
                process(fields[at.number - 1]);
                rows[r] = fields.join(u',');
            } else {
                lacking = true;
            }
            reportProgress(engine, r + 1, rows.size());
        }
        reportProgress(engine, rows.size(), rows.size());
        result = rows.join(LineBreak);
        if (lacking)
            reportPlace(engine);
        return;
    } else {
        // Only when the whole array is processed is one pair of 「」 around the expression removed.
        // The total is counted first, so progress runs over all elements of all rows.
        if (expression.size() >= 2 && expression.startsWith(u'「') && expression.endsWith(u'」'))
            expression = expression.mid(1, expression.size() - 2);
        qsizetype total = 0;
        for (const QString &row : rows)
            total += splitFields(row).size();
        qsizetype done = 0;
        for (QString &row : rows) {
            QStringList fields = splitFields(row);
            for (QString &field : fields) {
                process(field);
                reportProgress(engine, ++done, total);
            }
            row = fields.join(u',');
        }
        reportProgress(engine, total, total);
    }
    result = rows.join(LineBreak);
}

// --- conditions -----------------------------------------------------------------

void choose(QString &result, const QString &arguments, Engine &engine)
{
    const auto raw = fetchRawArguments(arguments, {Slot::text(), Slot::text(), Slot::text()});
    // When both branches are blank, the result is "1" or "0". Otherwise only the chosen branch's
    // raw text is evaluated, so the other one never runs.
    const bool holds = evaluateCondition(engine, raw.text(0));
    if (trimBlanks(raw.text(1)).isEmpty() && trimBlanks(raw.text(2)).isEmpty()) {
        result = holds ? QStringLiteral("1") : QStringLiteral("0");
        return;
    }
    result = engine.evaluate(holds ? raw.text(1) : raw.text(2));
}

}  // namespace

// A negative number passes through as it is. Callers treat it as matching no column.
qint64 columnArgument(const QString &text)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty() || t == u"すべて")
        return 0;
    return roundedNumber(t);
}

void registerArrayFunctions(FunctionTable &table)
{
    // The statistics rows hand off to handlers from the statistics module; all other rows use the
    // functions above.
    static constexpr FunctionRow rows[] = {
        {answer, u"応答,それ", 0},
        {dictionaryEntry, u"辞書", 2},
        {dictionaryRemove, u"辞書削除", 2},
        {dictionaryKeys, u"辞書一覧", 1},
        {choose, u"判別", 3, u"について,と,で"},
        {cutAt, u"区切れ", 2, u"を,で"},
        {cutLines, u"行区切り", 1},
        {joinWith, u"繋げろ", 2, u"を,で"},
        {elementCount, u"配列数", 1, u"から,方向"},
        {searchArray, u"配列検索", 2, u"から,を,列目"},
        {pickElements, u"配列取り出し", 2, u"から,を,列目,もの"},
        {removeElement, u"配列削除", 2, u"から,を"},
        {pickByCondition, u"配列判別", 2, u"を,で,列目"},
        {insertElements, u"配列挿入", 3},
        {processElements, u"配列処理", 3},
        {pickColumn, u"列取り出し", 2, u"から,列目"},
        {searchRows, u"列検索", 0},
        {statistics::standardScores, u"偏差値", 1, u"から,列目"},
        {statistics::mean, u"平均", 1, u"から,列目"},
        {statistics::sum, u"合計", 1, u"から,列目"},
        {statistics::maximum, u"最大値", 1, u"列目"},
        {statistics::minimum, u"最小値", 1, u"列目"},
    };
    registerRows(table, rows);
}

}  // namespace orvel
