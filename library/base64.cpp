// Base64 by our own code, so that the line cutting and the lenient
// decoding are exactly ours.
#include "base64.h"

namespace orvel {

namespace {

constexpr char Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

}  // namespace

QString encodeBase64(const QByteArray &bytes, int lineLength)
{
    QString flat;
    // Four characters for each started group of three bytes, so 5 bytes reserve (5 + 2) / 3 * 4 =
    // 8.
    flat.reserve((bytes.size() + 2) / 3 * 4);
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned b0 = uchar(bytes[i]);
        // Bytes past the end count as zero, so a lone last byte still gives its low two bits: 0x4D
        // becomes "TQ==".
        const unsigned b1 = i + 1 < n ? uchar(bytes[i + 1]) : 0;
        const unsigned b2 = i + 2 < n ? uchar(bytes[i + 2]) : 0;
        flat += QLatin1Char(Alphabet[b0 >> 2]);
        flat += QLatin1Char(Alphabet[(b0 & 0x03) << 4 | b1 >> 4]);
        flat += i + 1 < n ? QLatin1Char(Alphabet[(b1 & 0x0F) << 2 | b2 >> 6]) : QLatin1Char('=');
        flat += i + 2 < n ? QLatin1Char(Alphabet[b2 & 0x3F]) : QLatin1Char('=');
    }
    if (lineLength <= 0 || flat.size() <= lineLength)
        return flat;
    QString out;
    out.reserve(flat.size() + flat.size() / lineLength * 2);
    for (qsizetype at = 0; at < flat.size(); at += lineLength) {
        // CR LF goes only between lines: 10 characters cut at 4 give "abcd", "efgh" and "ij" with
        // two breaks and none after.
        if (at > 0)
            out += QStringLiteral("\r\n");
        out += QStringView(flat).mid(at, lineLength);
    }
    return out;
}

QByteArray decodeBase64(const QString &text, const std::function<void()> &every100)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned group = 0;
    int filled = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Runs at index 100, 200 and so on, counting skipped characters too, and no longer once
        // "=" has stopped the loop.
        if (every100 && i > 0 && i % 100 == 0)
            every100();
        const char16_t c = text[i].unicode();
        if (c == u'=')
            break;
        const int v = valueOf(c);
        // valueOf gives -1 for "=", blanks, CR LF and every other character outside the alphabet,
        // so they add no bits.
        if (v < 0)
            continue;
        group = group << 6 | unsigned(v);
        if (++filled == 4) {
            out += char(group >> 16 & 0xFF);
            out += char(group >> 8 & 0xFF);
            out += char(group & 0xFF);
            group = 0;
            filled = 0;
        }
    }
    // Two leftover characters hold 12 bits whose top eight are one byte: "TQ" gives 19 << 6 | 16 =
    // 0x4D0, shifted to 0x4D. Three hold 18 bits for two bytes; one alone gives nothing.
    if (filled == 2) {
        out += char(group >> 4 & 0xFF);
    } else if (filled == 3) {
        out += char(group >> 10 & 0xFF);
        out += char(group >> 2 & 0xFF);
    }
    return out;
}

}  // namespace orvel
