// The URL form of bytes.
#include "url_form.h"

namespace orvel {

namespace {

bool staysAsItIs(unsigned b)
{
    // The range 0x40 to 0x5A holds "@" and the upper-case letters. Apart from the ASCII letters,
    // the digits and these four marks, every other byte is escaped.
    return (b >= 0x40 && b <= 0x5A) || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')
        || b == '*' || b == '-' || b == '.' || b == '_';
}

void appendEscaped(QString &out, unsigned b)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += u'%';
    out += QLatin1Char(Hex[b >> 4]);
    out += QLatin1Char(Hex[b & 0x0F]);
}

}  // namespace

QString urlFormOfBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 3);
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned b = uchar(bytes[i]);
        if (b == ' ') {
            out += u'+';
        } else if (staysAsItIs(b)) {
            out += QLatin1Char(char(b));
        } else {
            appendEscaped(out, b);
            // The byte after a lead byte is escaped even when it would otherwise stay as it is, so
            // the bytes 0x82 0x41 become "%82%41", not "%82A". A lead byte at the very end is
            // escaped on its own.
            if (b >= 0x80 && i + 1 < n)
                appendEscaped(out, uchar(bytes[++i]));
        }
    }
    return out;
}

}  // namespace orvel
