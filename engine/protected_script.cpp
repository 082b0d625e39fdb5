// Protected scripts: writing and reading the ".kvx" form.
#include "protected_script.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <array>

namespace orvel {

namespace {

// The eight magic bytes are taken without the string literal's closing NUL; unprotectScript
// compares exactly these bytes and then the version byte after them.
constexpr char Magic[] = "ORVELKVX";
constexpr qsizetype MagicSize = 8;
constexpr char Version = 1;

// Codes 0x10 through 0x1F are the plain form's own markers; each is below 0x20, so packLine
// escapes any such character of the program, and a marker in the plain form never comes from
// program text.
constexpr char16_t Escape = 0x10;
constexpr char16_t LineSeparator = 0x11;
constexpr char16_t FirstWordCode = 0x12;

// The words that stand as U+0012, U+0013, ... in the plain form.
const std::array<QString, 14> &frequentWords()
{
    // Word i is written as code FirstWordCode + i, so this order is part of the format: reordering
    // or inserting a word changes what existing files decode to.
    static const std::array<QString, 14> words = {
        QStringLiteral("手順は"), QStringLiteral("終わり"), QStringLiteral("　"),
        QStringLiteral("に"),     QStringLiteral("を"),     QStringLiteral("もし"),
        QStringLiteral("なら"),   QStringLiteral("表示"),   QStringLiteral("「"),
        QStringLiteral("」"),     QStringLiteral("繰り返し"), QStringLiteral("それ"),
        QStringLiteral("の"),     QStringLiteral("は"),
    };
    return words;
}

// The word codes to try at a position, longest word first.
const std::array<int, 14> &wordsLongestFirst()
{
    // Sorted by length, longest first, with ties kept in table order: 繰り返し (4) comes first, then
    // 手順は and 終わり (3), then the two-character words, so 手順は packs as one code rather than 手順 and
    // the code for は.
    static const std::array<int, 14> order = [] {
        std::array<int, 14> o{};
        for (int i = 0; i < 14; ++i)
            o[size_t(i)] = i;
        std::stable_sort(o.begin(), o.end(), [](int a, int b) {
            return frequentWords()[size_t(a)].size() > frequentWords()[size_t(b)].size();
        });
        return o;
    }();
    return order;
}

// XOR with a fixed key stream: applying it twice gives the bytes back.
void scramble(char *data, qsizetype size)
{
    // One linear congruential step per byte, whose top eight bits are the key byte; every call
    // starts from the same state, which is what makes scrambling its own inverse.
    quint32 state = 0x4f72766cu;
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        data[i] = char(quint8(data[i]) ^ quint8(state >> 24));
    }
}

// Reverses the order of the characters, keeping each surrogate pair.
QString reversed(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    qsizetype to = text.size();
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate followed by a low one moves as a unit, so no pair is split and
        // reversing twice restores the text; a lone surrogate moves alone.
        const qsizetype width =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        to -= width;
        for (qsizetype k = 0; k < width; ++k)
            out[to + k] = text[i + k];
        i += width;
    }
    return out;
}

QString packLine(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        bool replaced = false;
        for (int code : wordsLongestFirst()) {
            const QString &word = frequentWords()[size_t(code)];
            if (QStringView(line).mid(i).startsWith(word)) {
                out += QChar(char16_t(FirstWordCode + code));
                i += word.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        const QChar c = line[i++];
        // A control character becomes U+0010 and c + 0x40, so U+000D (a CR left by a lone CR line
        // end) becomes U+0010 U+004D, and a U+0011 in the program cannot split a line.
        if (c.unicode() < 0x20) {
            out += QChar(Escape);
            out += QChar(char16_t(c.unicode() + 0x40));
        } else {
            out += c;
        }
    }
    // Reversal is the last step, so unpackLine must reverse before it reads escapes.
    return reversed(out);
}

QString unpackLine(QStringView packed)
{
    const QString line = reversed(packed);
    QString out;
    out.reserve(line.size() * 2);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c == Escape) {
            // An escape at the very end of a line is dropped; an escaped character outside
            // 0x40..0x5F is kept as it stands.
            if (i + 1 < line.size()) {
                const char16_t escaped = line[++i].unicode();
                out += QChar(escaped >= 0x40 && escaped < 0x60 ? char16_t(escaped - 0x40) : escaped);
            }
        } else if (c >= FirstWordCode && c < FirstWordCode + 14) {
            out += frequentWords()[size_t(c - FirstWordCode)];
        } else {
            out += QChar(c);
        }
    }
    return out;
}

}  // namespace

QByteArray protectScript(const QString &program)
{
    QString text = program;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList packed;
    // A trailing line end yields an empty last line, which comes back as a trailing CR LF.
    for (const QString &line : text.split(u'\n'))
        packed << packLine(line);
    QByteArray body = packed.join(QChar(LineSeparator)).toUtf8();
    scramble(body.data(), body.size());
    return QByteArray(Magic, MagicSize) + Version + body;
}

std::optional<QString> unprotectScript(QByteArrayView bytes)
{
    if (bytes.size() < MagicSize + 1 || bytes.first(MagicSize) != QByteArrayView(Magic, MagicSize)
        || bytes[MagicSize] != Version)
        return std::nullopt;
    QByteArray body = bytes.sliced(MagicSize + 1).toByteArray();
    scramble(body.data(), body.size());
    const QString plain = QString::fromUtf8(body);
    QStringList lines;
    for (QStringView part : QStringView(plain).split(QChar(LineSeparator)))
        lines << unpackLine(part);
    return lines.join(QStringLiteral("\r\n"));
}

std::optional<QString> readProtectedScript(const QString &path)
{
    QFile file(QString(path).replace(u'\\', u'/'));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return unprotectScript(file.readAll());
}

}  // namespace orvel
