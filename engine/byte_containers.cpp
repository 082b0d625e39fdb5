// Byte containers and byte lists.
#include "byte_containers.h"

#include "number_text.h"

#include <QStringList>

#include <cmath>

namespace orvel {

// The first byte of each pair goes in the low half, and an odd last byte gets a zero high half.
// For example, 0x41, 0x42, 0x43 give units 0x4241 and 0x0043.
QString packTwoPerUnit(const QByteArray &bytes)
{
    QString out;
    out.reserve((bytes.size() + 1) / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const unsigned low = uchar(bytes[i]);
        const unsigned high = i + 1 < bytes.size() ? uchar(bytes[i + 1]) : 0;
        out += QChar(char16_t(low | high << 8));
    }
    return out;
}

// Two bytes come out per unit, so an odd-length packing gains a trailing 0: the example above
// unpacks to 0x41, 0x42, 0x43, 0x00.
QByteArray unpackTwoPerUnit(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

QString packOnePerUnit(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += QChar(char16_t(uchar(b)));
    return out;
}

// The high byte is dropped: U+3042 gives 0x42.
QByteArray unpackOnePerUnit(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += char(c.unicode() & 0xFF);
    return out;
}

// Decimal values with no spaces, so 0x00, 0xFF give "0,255".
QString formatByteList(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += u',';
        out += QString::number(uchar(bytes[i]));
    }
    return out;
}

ByteListResult parseByteList(const QString &text)
{
    ByteListResult result;
    // An empty text gives no bytes and the default status.
    if (text.isEmpty())
        return result;
    QString list = text;
    list.replace(u'、', u',').replace(u'，', u',');
    const QStringList elements = list.split(u',');
    result.bytes.reserve(elements.size());
    for (const QString &element : elements) {
        // Parsing stops at the first bad element; the bytes gathered before it stay in the result.
        const std::optional<double> value = parseNumericText(element);
        if (!value) {
            result.status = ByteListResult::Status::NotANumber;
            return result;
        }
        // For example, 254.5 gives 254, while 255.5 gives 256, which is refused.
        const double rounded = std::nearbyint(*value);  // ties to even
        // Written negated so that a NaN is refused as well.
        if (!(rounded >= 0 && rounded <= 255)) {
            result.status = ByteListResult::Status::OutOfRange;
            return result;
        }
        result.bytes += char(int(rounded));
    }
    return result;
}

}  // namespace orvel
