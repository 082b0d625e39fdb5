// Joining texts into one, made in a single piece: for texts built on every
// run of a line, where appending part by part would grow them again and
// again.
#pragma once

#include "memory_ahead.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

namespace orvel {

// The texts of `parts` one after another (a null text when all are empty).
template <typename Parts>
QString joinedTexts(const Parts &parts)
{
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    if (size == 0)
        return QString();
    QString joined(size, Qt::Uninitialized);
    QChar *out = joined.data();
    for (const QStringView part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return joined;
}

inline QString joinedTexts(std::initializer_list<QStringView> parts)
{
    return joinedTexts<std::initializer_list<QStringView>>(parts);
}

// Adds `tails` at the end of `text`, growing it as appending does, by the
// shortest way: once for all of them; a text added to many times grows in
// place, and once it is large, the room it grows into is made ready in one
// call (reserveAtEnd).
inline void appendText(QString &text, std::initializer_list<QStringView> tails)
{
    const qsizetype at = text.size();
    qsizetype size = at;
    for (const QStringView tail : tails)
        size += tail.size();
    reserveAtEnd(text, size);
    text.resize(size);
    QChar *out = text.data() + at;
    for (const QStringView tail : tails)
        out = std::copy(tail.begin(), tail.end(), out);
}

}  // namespace orvel
