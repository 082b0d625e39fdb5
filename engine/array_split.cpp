// Splitting and joining arrays, tables and comma lists.
#include "array_split.h"

#include "element_escape.h"
#include "engine.h"
#include "text_search.h"

namespace orvel {

namespace {

// The only row break; a lone CR or LF does not cut rows.
const QString LineBreak = QStringLiteral("\r\n");

}  // namespace

// Every separator cuts, so n separators give n+1 fields with empty ones kept. For example, "a,,b"
// gives "a", "", "b", and "," gives two empty fields.
QStringList splitFields(const QString &text)
{
    QStringList fields;
    if (text.isEmpty())
        return fields;
    qsizetype start = 0;
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (isFieldSeparator(data[i])) {
            fields.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    fields.append(text.mid(start));
    return fields;
}

// A trailing break yields a final empty row: "a\r\n" gives "a" and "".
QStringList splitRows(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.split(LineBreak);
}

// Fields are cut first; each is then unescaped on its own.
QStringList splitElements(const QString &array)
{
    QStringList elements = splitFields(array);
    for (QString &element : elements)
        element = unescapeElement(element);
    return elements;
}

QString joinElements(const QStringList &elements, const QString &separator)
{
    QString out;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += separator;
        out += escapeElement(elements[i]);
    }
    return out;
}

QStringList allElements(const QString &table)
{
    QStringList elements;
    for (const QString &row : splitRows(table))
        elements += splitElements(row);
    return elements;
}

// Columns count from 1, and the result has one entry per row. For example, n = 2 on the row
// "a,b,c" gives "b".
QStringList columnElements(Engine &engine, const QString &table, qint64 n)
{
    if (n == 0)
        return allElements(table);
    if (n < 0) {
        engine.reportError(QStringLiteral("列番号が正しくありません。"), 99, box::IconInformation);
        return {};
    }
    QStringList column;
    for (const QString &row : splitRows(table)) {
        const QStringList fields = splitFields(row);
        column.append(n <= fields.size() ? unescapeElement(fields[n - 1]) : QString());
    }
    return column;
}

QList<qsizetype> positionsOutside(const QString &text, QStringView wanted)
{
    // The three bracket kinds are paired by index: openers[k] closes with closers[k].
    static constexpr char16_t openers[] = u"（「［";
    static constexpr char16_t closers[] = u"）」］";
    constexpr int kinds = 3;
    int opens[kinds] = {}, closes[kinds] = {};
    for (const QChar c : text) {
        for (int k = 0; k < kinds; ++k) {
            opens[k] += c.unicode() == openers[k];
            closes[k] += c.unicode() == closers[k];
        }
    }
    bool counted[kinds];
    // A kind counts only when it appears and is balanced over the whole text. In "（a,b" the lone
    // opener is ignored, so the comma is outside.
    for (int k = 0; k < kinds; ++k)
        counted[k] = opens[k] > 0 && opens[k] == closes[k];
    int depth[kinds] = {};
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        for (int k = 0; k < kinds; ++k) {
            if (!counted[k])
                continue;
            if (c == openers[k])
                ++depth[k];
            else if (c == closers[k])
                --depth[k];
        }
        if (!wanted.contains(QChar(c)))
            continue;
        bool inside = false;
        // Depth can go negative when a closer precedes its opener; non-zero still counts as
        // inside.
        for (int k = 0; k < kinds; ++k)
            inside = inside || (counted[k] && depth[k] != 0);
        if (!inside)
            positions.append(i);
    }
    return positions;
}

QStringList splitTopLevel(Engine &engine, const QString &text, bool evaluate)
{
    // The top-level positions of each separator, in order of preference.
    const QList<qsizetype> at[3] = {positionsOutside(text, u","), positionsOutside(text, u"、"),
                                    positionsOutside(text, u"，")};
    // The cuts only move forward, so each list is walked once.
    qsizetype next[3] = {0, 0, 0};  // index of the first candidate not yet passed
    QStringList elements;
    qsizetype start = 0;
    // from = 1 keeps a separator at position 0 from cutting. After a cut at c, from = c + 2, so in
    // "a,,b" the cut at 1 skips position 2, giving "a" and ",b".
    qsizetype from = 1;
    while (true) {
        qsizetype cut = -1;
        // The earliest kind with any candidate left wins, even if a later kind occurs sooner. For
        // example, "a、b,c" gives "a、b" and "c".
        for (int s = 0; s < 3 && cut < 0; ++s) {
            while (next[s] < at[s].size() && at[s][next[s]] < from)
                ++next[s];
            if (next[s] < at[s].size())
                cut = at[s][next[s]];
        }
        if (cut < 0)
            break;
        elements.append(text.mid(start, cut - start));
        start = cut + 1;
        from = cut + 2;
    }
    elements.append(text.mid(start));
    if (evaluate) {
        for (QString &element : elements)
            element = engine.evaluate(element);
    }
    // A lone element is left unescaped.
    if (elements.size() > 1) {
        for (QString &element : elements)
            element = escapeElement(element);
    }
    return elements;
}

QStringList splitOutside(Engine &engine, const QString &text, QChar separator, bool evaluate)
{
    // A one-character view over the separator.
    const QList<qsizetype> at = positionsOutside(text, QStringView(&separator, 1));
    QStringList parts;
    qsizetype start = 0;
    qsizetype from = 1;
    // positionsOutside returns ascending positions, and the same from rule as in splitTopLevel
    // applies.
    for (const qsizetype cut : at) {
        if (cut < from)
            continue;
        parts.append(text.mid(start, cut - start));
        start = cut + 1;
        from = cut + 2;
    }
    parts.append(text.mid(start));
    if (evaluate) {
        for (QString &part : parts)
            part = engine.evaluate(part);
    }
    // Joining and re-splitting on TAB breaks up any part, evaluated or not, that holds a TAB. For
    // example, ["a\tb","c"] gives "a", "b", "c".
    return parts.join(u'\t').split(u'\t');
}

}  // namespace orvel
