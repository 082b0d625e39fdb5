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

// Adds `tail` at the end of `text`, growing it as appending does, by the
// shortest way: a text added to many times grows in place, and once it is
// large, the room it grows into is made ready in one call (reserveAtEnd).
inline void appendText(QString &text, QStringView tail)
{
    const qsizetype at = text.size();
    reserveAtEnd(text, at + tail.size());
    text.resize(at + tail.size());
    std::copy(tail.begin(), tail.end(), text.data() + at);
}

}  // namespace orvel
