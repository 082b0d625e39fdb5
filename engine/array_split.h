// Arrays and tables as texts. An array is elements joined by "," ("、" and
// "，" separate too), each element that holds a separator stored escaped
// (escapeElement); a table is rows of arrays joined by CR LF.
#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

class Engine;

// ",", "、" and "，", which separate the fields of an array.
inline bool isFieldSeparator(QChar c)
{
    const char16_t u = c.unicode();
    // Digits, letters and most other characters lie between "," and "、":
    // one comparison tells them.
    if (u > u',' && u < u'、')
        return false;
    return u == u',' || u == u'、' || u == u'，';
}

// The raw fields of a text cut at every ",", "、" and "，" (no unescaping);
// an empty text has no fields.
QStringList splitFields(const QString &text);
// The rows of a text cut at every CR LF; an empty text has no rows.
QStringList splitRows(const QString &text);

// The elements of an array, unescaped.
QStringList splitElements(const QString &array);
// The elements escaped and joined with `separator`.
QString joinElements(const QStringList &elements, const QString &separator = QStringLiteral(","));
// Every element of every row of a table, unescaped.
QStringList allElements(const QString &table);
// The n-th element of every row, unescaped ("" for a row that has fewer);
// n = 0 gives every element; n < 0 is reported and gives no element.
QStringList columnElements(Engine &engine, const QString &table, qint64 n);

// Cuts a comma list at its top-level separators: "," outside brackets; only
// when no "," follows, "、"; only when neither follows, "，". A separator
// first in the text or right after a cut belongs to the element. With
// `evaluate` each element is replaced by its value. Each element is then
// escaped, except when there is only one.
QStringList splitTopLevel(Engine &engine, const QString &text, bool evaluate);

// Cuts a text at every `separator` outside brackets (one first in the text
// or right after a cut does not cut); with `evaluate` each part is replaced
// by its value. A TAB inside a part separates too.
QStringList splitOutside(Engine &engine, const QString &text, QChar separator, bool evaluate);

// The positions of the characters of `wanted` in `text` that lie outside
// 「」, （） and ［］ (kinds unbalanced over the whole text do not count).
QList<qsizetype> positionsOutside(const QString &text, QStringView wanted);

}  // namespace orvel
