// The string functions: cutting, searching, counting, converting and
// formatting texts. Positions count UTF-16 code units from 1; byte counts
// and character codes are those of CP932.
#include "string_functions.h"

#include "format_function.h"
#include "function_args.h"

#include "engine/encodings.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/kana_text.h"
#include "engine/number_text.h"
#include "engine/text_search.h"
#include "engine/text_width.h"
#include "engine/variables.h"


namespace orvel {

namespace {

// ---------------------------------------------------------------------
// Shared helpers

QString whole(Engine &engine, const QString &arguments) { return evaluateTerm(engine, arguments); }

Qt::CaseSensitivity comparison(const QString &option)
{
    // Only the exact text 区別しない turns case sensitivity off; any other text, empty included,
    // compares exactly.
    return option == u"区別しない" ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// The position (from 1) of `what` in `text` at or after `start`, 0 when
// there is none. An empty `what` is found at `start` itself.
qsizetype findFrom(qsizetype start, const QString &text, const QString &what, Qt::CaseSensitivity cs)
{
    // A start below 1 fails as invalid, while a start past the end or an empty text gives 0.
    if (start < 1)
        throw FunctionFailure::invalid();
    if (text.isEmpty() || start > text.size())
        return 0;
    if (what.isEmpty())
        return start;
    // The 0-based index becomes a 1-based position, so indexOf's -1 on a miss becomes 0. Searching
    // "abcabc" for "c" from 2 finds index 2 and returns 3.
    return (cs == Qt::CaseSensitive ? findExactly(text, what, start - 1) : text.indexOf(what, start - 1, cs)) + 1;
}

// The position of the last `what` that ends within the first `end`
// characters (-1: the whole text), 0 when there is none.
qsizetype findBackFrom(qsizetype end, const QString &text, const QString &what, Qt::CaseSensitivity cs)
{
    if (end < -1)
        throw FunctionFailure::invalid();
    if (text.isEmpty())
        return 0;
    if (end == -1)
        end = text.size();
    if (end > text.size())
        return 0;
    if (what.isEmpty())
        return end;
    // A match must begin at or before `from` to end within the first `end` characters. In "abcabc"
    // with "bc" and end 4, from is 2, lastIndexOf finds index 1, and the result is 2.
    const qsizetype from = end - what.size();
    if (from < 0)
        return 0;
    return text.lastIndexOf(what, from, cs) + 1;
}

// Results longer than this fail instead of exhausting memory.
constexpr qint64 LongestResult = qint64(1) << 27;

// Letters in upper or lower case, one character for one.
template <typename Map>
QString mapCase(const QString &text, Map map)
{
    // Mapping whole code points lets characters outside the BMP change case as one unit instead of
    // as two surrogate halves.
    QList<uint> units = text.toUcs4();
    for (uint &c : units)
        c = map(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(units.constData()), units.size());
}
QString upperCase(const QString &text) { return mapCase(text, [](uint c) { return QChar::toUpper(c); }); }
QString lowerCase(const QString &text) { return mapCase(text, [](uint c) { return QChar::toLower(c); }); }

QString trimSpaces(const QString &text, bool leading, bool trailing)
{
    // Only U+0020 is trimmed; tabs and full-width spaces stay.
    qsizetype begin = 0, end = text.size();
    while (leading && begin < end && text[begin] == u' ')
        ++begin;
    while (trailing && end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// ---------------------------------------------------------------------
// Handlers

void newLine(QString &result, const QString &, Engine &) { result = QStringLiteral("\r\n"); }
void tab(QString &result, const QString &, Engine &) { result = QStringLiteral("\t"); }

// 左 and 右: a negative count is a usage error.
void leftOrRight(QString &result, const QString &arguments, Engine &engine, bool left)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::int32()});
    // A negative count reports error 5 with the count. A count beyond the text's length gives the
    // whole text, by QString::left and right.
    const qint32 count = args.number(1);
    if (count < 0) {
        engine.reportError(5, box::IconWarning, QString::number(count));
        return;
    }
    result = left ? args.text(0).left(count) : args.text(0).right(count);
}
void left(QString &r, const QString &a, Engine &e) { leftOrRight(r, a, e, true); }
void right(QString &r, const QString &a, Engine &e) { leftOrRight(r, a, e, false); }

void middle(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::int32(), Slot::int32()});
    // With fewer than two arguments the result stays empty.
    if (args.given() < 2)
        return;
    // A count left out (or left empty by a particle the call does not
    // name) takes everything to the end.
    const bool counted = args.given() >= 3 && !trimBlanks(args.piece(2)).isEmpty();
    const qint32 start = args.number(1);
    const qint32 count = args.number(2);
    // A start below 1, or a negative count that was given, reports error 31. 真ん中("abcdef",2,3)
    // gives "bcd", and without the count it gives "bcdef".
    if (start < 1 || (counted && count < 0)) {
        engine.reportError(31, box::IconWarning);
        return;
    }
    const QString text = args.text(0);
    result = counted ? text.mid(start - 1, count) : text.mid(start - 1);
}

void leftOfEnd(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::int32()});
    const QString text = args.text(0);
    const qint32 count = args.number(1);
    // The count is the number of characters dropped from the end: ("abcdef",2) gives "abcd". A
    // count longer than the text fails, and a negative count keeps the whole text.
    if (count > text.size())
        throw FunctionFailure::invalid();
    result = count < 0 ? text : text.left(text.size() - count);
}

void replace(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text(), Slot::text()});
    // An empty search text returns the text unchanged instead of calling replacedAll.
    result = args.text(1).isEmpty() ? args.text(0) : replacedAll(args.text(0), args.text(1), args.text(2));
}

void extract(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(
        engine, arguments, {Slot::int32(), Slot::text(), Slot::text(), Slot::text(), Slot::text()});
    const qint32 n = args.number(0);
    const QString text = args.text(1);
    const QString opening = args.text(2);
    const QString closing = args.text(3);
    const Qt::CaseSensitivity cs = comparison(args.text(4));
    // A count below 1 gives an empty result, as does finding fewer than n openings or no closing.
    if (n < 1)
        return;
    qsizetype at = 0;
    // Each opening is searched from one past the previous one. For 取り出せ(2,"[a][b]","[","]") the
    // openings are at 1 and 4, inner is 5, the closing is found at 6, and the result is "b".
    for (qint32 k = 0; k < n; ++k) {
        at = findFrom(at + 1, text, opening, cs);
        if (at == 0)
            return;
    }
    const qsizetype inner = at + opening.size();
    const qsizetype end = findFrom(inner + 1, text, closing, cs);
    if (end == 0)
        return;
    result = text.mid(inner - 1, end - inner);
}

// 切り取り（X,左,3）: characters taken out of the variable X.
void cutOut(QString &result, const QString &arguments, Engine &engine)
{
    // Arguments are raw because the first is a variable's name, not its value, and the mode is
    // compared with 左 and 右 before it is evaluated as a number.
    const auto args = fetchRawArguments(arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString name = trimBlanks(args.text(0));
    const QString mode = trimBlanks(args.text(1));
    const qint32 count = requireInt32(toNumber(evaluateTerm(engine, args.text(2))));

    QString base = name, index;
    // A name such as X(2) or X（2） is split into the base X and the index 2. The full-width "（" is
    // searched for first, and a bracket at position 0 leaves the name whole.
    if (name.endsWith(u')') || name.endsWith(u'）')) {
        qsizetype open = name.indexOf(u'（');
        if (open < 0)
            open = name.indexOf(u'(');
        if (open > 0) {
            base = name.left(open);
            index = name.mid(open + 1, name.size() - open - 2);
        }
    }
    const Lookup variable = getVariable(engine, base, index);
    if (!variable.found) {
        engine.reportError(QStringLiteral("内容には変数を指定する必要があります。"), 999,
                           box::IconInformation, name);
        return;
    }
    if (count < 0) {
        engine.reportError(5, box::IconWarning, QString::number(count));
        return;
    }
    const QString value = variable.value;
    QString rest;
    // 左 with X="abcdef" and count 2 gives "ab" and leaves "cdef" in X.
    if (mode == u"左") {
        result = value.left(count);
        rest = value.mid(count);
    } else if (mode == u"右") {
        // When the count exceeds the value's length, the whole value is returned and the function
        // returns before setVariable, so the variable keeps its value.
        if (count > value.size()) {
            result = value;
            return;
        }
        result = value.right(count);
        rest = value.left(value.size() - count);
    } else {
        // Any other mode is a start position: X="abcdef", 3, count 2 gives "cd" and leaves "abef".
        // A start of 0 fails as invalid, and a negative start reports error 5 with the mode text.
        const qint32 start = requireInt32(toNumber(evaluateTerm(engine, mode)));
        if (start < 0) {
            engine.reportError(5, box::IconWarning, mode);
            return;
        }
        if (start == 0)
            throw FunctionFailure::invalid();
        result = value.mid(start - 1, count);
        rest = value.left(start - 1) + value.mid(qint64(start) - 1 + count);
    }
    // The value is written back under the name as given, with its index, so an array element is
    // updated in place.
    setVariable(engine, name, rest);
}

void oneLine(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::int16()});
    // Lines are split only at "\r\n". A line number outside 1..count gives an empty result.
    const QStringList lines = args.text(0).split(QStringLiteral("\r\n"));
    const qint32 n = args.number(1);
    if (n >= 1 && n <= lines.size())
        result = lines[n - 1];
}

void trimBoth(QString &r, const QString &a, Engine &e) { r = trimSpaces(whole(e, a), true, true); }
void trimLeft(QString &r, const QString &a, Engine &e) { r = trimSpaces(whole(e, a), true, false); }
void trimRight(QString &r, const QString &a, Engine &e) { r = trimSpaces(whole(e, a), false, true); }

// アスキー: the CP932 code of the first character, double-byte codes
// read as signed 16-bit numbers.
void characterCode(QString &result, const QString &arguments, Engine &engine)
{
    const QString text = whole(engine, arguments);
    if (text.isEmpty())
        return;
    const quint16 code = codePageCode(text[0]);
    // Codes above 0xFF are shown as signed 16-bit numbers, so 0x82A0 becomes -32096.
    result = QString::number(code > 0xFF ? int(qint16(code)) : int(code));
}

// キャラクタ: the character of a CP932 code (negative: double-byte).
void characterOfCode(QString &result, const QString &arguments, Engine &engine)
{
    const qint32 n = requireInt32(whole(engine, arguments));
    // The range -32768..65535 lets a negative code from アスキー wrap through quint16 back to its
    // double-byte code: -32096 gives 0x82A0. A code with no character fails as invalid.
    if (n < -32768 || n > 65535)
        throw FunctionFailure::invalid();
    const std::optional<QChar> c = codePageChar(quint16(n));
    if (!c)
        throw FunctionFailure::invalid();
    result = *c;
}

void upper(QString &r, const QString &a, Engine &e) { r = upperCase(whole(e, a)); }
void lower(QString &r, const QString &a, Engine &e) { r = lowerCase(whole(e, a)); }
// After toWide, "\" becomes U+FFE5, the full-width yen sign, and 半角 turns U+FFE5 back into "\".
void wide(QString &r, const QString &a, Engine &e) { r = toWide(whole(e, a)).replace(u'\\', QChar(0xFFE5)); }
void narrow(QString &r, const QString &a, Engine &e) { r = toNarrow(whole(e, a)).replace(QChar(0xFFE5), u'\\'); }
void hiragana(QString &r, const QString &a, Engine &e) { r = katakanaToHiragana(whole(e, a)); }
void katakana(QString &r, const QString &a, Engine &e) { r = hiraganaToKatakana(whole(e, a)); }

void reading(QString &result, const QString &arguments, Engine &engine)
{
    const std::optional<QString> text = readingOf(whole(engine, arguments));
    // When no reading is found, error 27 is reported and the result stays empty.
    if (!text) {
        engine.reportError(27, box::IconError, QString());
        return;
    }
    result = *text;
}

void repeat(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::int32(), Slot::text()});
    const qint32 count = args.number(0);
    const QString text = args.text(1);
    // The product is taken in 64 bits, so a large count times the length cannot wrap before it is
    // compared with LongestResult.
    if (count < 0 || qint64(count) * text.size() > LongestResult)
        throw FunctionFailure::invalid();
    result = text.repeated(count);
}

void spaces(QString &result, const QString &arguments, Engine &engine)
{
    const qint32 count = requireInt32(whole(engine, arguments));
    if (count < 0 || count > LongestResult)
        throw FunctionFailure::invalid();
    result = QString(count, u' ');
}

void howMany(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    const QString text = args.text(0);
    const QString what = args.text(1);
    // An empty text or an empty search text counts as 0 without calling countOf.
    result = numberToText(double(text.isEmpty() || what.isEmpty() ? 0 : countOf(text, what)));
}

ResultValue lineCount(const QString &a, Engine &e)
{
    // The count is the number of "\r\n" plus one, so an empty text has 1 line.
    return ResultValue::wholeNumber(double(whole(e, a).count(QStringLiteral("\r\n")) + 1));
}

ResultValue length(const QString &a, Engine &e) { return ResultValue::wholeNumber(double(whole(e, a).size())); }

ResultValue find(const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::int32(), Slot::text(), Slot::text(), Slot::text()});
    const qint32 start = args.number(0);
    const QString &text = args.text(1);
    // An empty text gives 0 before the start is checked. A start out of range reports error 5 with
    // the text, then gives 0 past the end and an empty value below 1.
    if (text.isEmpty())
        return ResultValue::wholeNumber(0);
    if (start < 1 || start > text.size()) {
        engine.reportError(5, box::IconWarning, text);
        return start > text.size() ? ResultValue::wholeNumber(0) : ResultValue();
    }
    return ResultValue::wholeNumber(double(findFrom(start, text, args.text(2), comparison(args.text(3)))));
}

ResultValue findBackwards(const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::text(), Slot::text(), Slot::int32(), Slot::text()});
    const qint32 start = args.number(2);
    // A start of 0 is passed as -1, the whole text; other starts below -1 fail in findBackFrom.
    return ResultValue::wholeNumber(double(findBackFrom(start == 0 ? -1 : start, args.text(0), args.text(1),
                                                        comparison(args.text(3)))));
}

void findAll(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::text(), Slot::text(), Slot::int32(1), Slot::text()});
    const QString text = args.text(0);
    const QString what = args.text(1);
    const Qt::CaseSensitivity cs = comparison(args.text(3));
    if (text.isEmpty())
        return;
    QStringList positions;
    // Each search begins one past the previous hit, so overlapping matches are listed: "aaa" with
    // "aa" gives 1,2. An empty search text is found at every start, so "abc" with "" gives 1,2,3.
    for (qsizetype at = findFrom(args.number(2), text, what, cs); at > 0;
         at = findFrom(at + 1, text, what, cs))
        positions << QString::number(at);
    result = positions.join(u',');
}

void format(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    result = formatValue(args.text(0), args.text(1));
}

void byteLength(QString &r, const QString &a, Engine &e)
{
    // The byte count is the length of the CP932 encoding, so "aあ" gives 3.
    r = numberToText(double(toCodePage(whole(e, a)).size()));
}

double requireNumber(const QString &text)
{
    // Text that parseNumericText does not accept as a number fails as invalid.
    const std::optional<double> value = parseNumericText(text);
    if (!value)
        throw FunctionFailure::invalid();
    return *value;
}

void percent(QString &r, const QString &a, Engine &e) { r = formatPercent(requireNumber(whole(e, a))); }
void currency(QString &r, const QString &a, Engine &e) { r = formatCurrency(requireNumber(whole(e, a))); }

void paste(QString &result, const QString &, Engine &engine)
{
    // Without a clipboard object the result stays empty.
    if (engine.clipboard)
        result = engine.clipboard->text();
}

}  // namespace

void registerStringFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {newLine, u"改行,エンター", 0},
        {tab, u"タブ", 0},
        {left, u"左", 2, u"を,文字だけ"},
        {right, u"右", 2, u"を,文字だけ"},
        {middle, u"真ん中", 2, u"を,から,文字だけ"},
        {leftOfEnd, u"後ろから左", 2, u"から,文字だけ"},
        {replace, u"置き換え,置換", 3, u"を,から,へ"},
        {extract, u"取り出せ", 4, u"番目,を,から,まで"},
        {cutOut, u"切り取り", 3},
        {oneLine, u"一行だけ", 2, u"から,行目"},
        {trimBoth, u"スペース削除", 1},
        {trimLeft, u"左のスペース削除", 1},
        {trimRight, u"右のスペース削除", 1},
        {characterCode, u"アスキー", 1},
        {characterOfCode, u"キャラクタ", 1},
        {upper, u"大文字", 1},
        {lower, u"小文字", 1},
        {wide, u"全角", 1},
        {narrow, u"半角", 1},
        {hiragana, u"ひらがな", 1},
        {katakana, u"カタカナ", 1},
        {reading, u"ふりがな", 1},
        {repeat, u"繰り返せ", 2, u"回,を"},
        {spaces, u"スペース", 1, u"回"},
        {howMany, u"いくつ", 1},
        {lineCount, u"行数,何行", 1},
        {length, u"文字数", 1},
        {find, u"探せ", 2, u"から,を,で"},
        {findBackwards, u"後ろから探せ", 2},
        {findAll, u"一括検索", 2},
        {format, u"書式", 2},
        {byteLength, u"バイト文字数", 1},
        {percent, u"パーセント", 1},
        {currency, u"通貨形式", 1},
        {paste, u"貼り付け", 0},
    };
    registerRows(table, rows);
}

// ---------------------------------------------------------------------
// The clipboard commands

namespace commands {

namespace {
using TextEdit = ObjectRuntime::TextEdit;
using Outcome = ObjectRuntime::TextEditOutcome;

void editControl(LineRecord &line, Engine &engine, TextEdit edit)
{
    // The object text is preferred over the target text. With no object runtime or no name,
    // nothing happens; only NotTextControl is reported, as error 106.
    const QString word = line.objectText.isEmpty() ? line.targetText : line.objectText;
    if (!engine.objects || word.isEmpty())
        return;
    if (engine.objects->editTextControl(word, edit, {}, {}) == Outcome::NotTextControl)
        engine.reportError(106, box::IconInformation, word);
}
}  // namespace

void cutText(LineRecord &line, Engine &engine) { editControl(line, engine, TextEdit::Cut); }
void pasteText(LineRecord &line, Engine &engine) { editControl(line, engine, TextEdit::Paste); }

void replaceInText(LineRecord &line, Engine &engine)
{
    QString control = QStringLiteral("から");
    QString find = QStringLiteral("を");
    QString replacement = QStringLiteral("へ");
    // The three variables start as the particles から, を and へ before bindArguments. The control
    // name is used as bound, while the search and replacement texts are evaluated.
    bindArguments(line, {&control, &find, &replacement});
    const Outcome outcome =
        engine.objects ? engine.objects->editTextControl(control, TextEdit::Replace,
                                                         evaluateTerm(engine, find),
                                                         evaluateTerm(engine, replacement))
                       : Outcome::NoObject;
    // Any outcome other than Done reports error 105 with the control name, including NoObject when
    // there is no object runtime.
    if (outcome != Outcome::Done)
        engine.reportError(105, box::IconError, control);
}

}  // namespace commands

void registerStringCommands(CommandRows &rows)
{
    // These command rows reuse the names 置き換え and 切り取り that the function table also registers.
    static constexpr CommandRow clipboardRows[] = {
        {commands::replaceInText, u"置き換え,置換", u"", 1},
        {commands::pasteText, u"貼り付け", u"", 1},
        {commands::cutText, u"切り取り", u"", 1},
    };
    rows.add(clipboardRows);
}

}  // namespace orvel
