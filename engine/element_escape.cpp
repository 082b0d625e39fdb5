// Element and value escaping, one pass per character.
#include "element_escape.h"

namespace orvel {

namespace {

// Escapes with the element table, or only braces and line breaks.
QString escape(const QString &text, bool separators)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Most texts need nothing: find the first character that does.
    const QChar *data = text.constData();
    for (; i < n; ++i) {
        const char16_t c = data[i].unicode();
        // digits, most letters and signs lie between "," and "{"
        if (c > u',' && c < u'{')
            continue;
        // A lone CR is never escaped; only a CR directly followed by LF is.
        if (c == u'{' || c == u'}' || (c == u'\r' && i + 1 < n && text[i + 1] == u'\n'))
            break;
        if (separators && (c == u'、' || c == u',' || c == u'，'))
            break;
    }
    // A text that needs no escaping is returned as it came.
    if (i == n)
        return text;
    // The characters before i were already checked and need no escaping, so they are copied in one
    // piece.
    QString out = text.left(i);
    out.reserve(n + 16);
    for (; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'{': out += QLatin1String("{[}"); continue;
        case u'}': out += QLatin1String("{]}"); continue;
        case u'\r':
            if (i + 1 < n && text[i + 1] == u'\n') {
                out += QLatin1String("{*n}");
                // Skips the LF so that the pair becomes the single sequence "{*n}".
                ++i;
                continue;
            }
            break;
        case u'、':
            if (separators) { out += QLatin1String("{//}"); continue; }
            break;
        case u',':
            if (separators) { out += QLatin1String("{**}"); continue; }
            break;
        case u'，':
            if (separators) { out += QLatin1String("{*/}"); continue; }
            break;
        default:
            break;
        }
        out += c;
    }
    return out;
}

// The text an escape sequence at `at` stands for, and its length; 0 when
// there is none there.
qsizetype unescapeAt(const QString &text, qsizetype at, bool separators, QString &out)
{
    // The view holds at most four characters: three-character sequences are tested with startsWith
    // and four-character ones with equality, so a sequence cut short at the end of the text does
    // not match.
    const QStringView rest = QStringView(text).mid(at, 4);
    if (rest.startsWith(u"{[}")) {
        out += u'{';
        return 3;
    }
    if (rest.startsWith(u"{]}")) {
        out += u'}';
        return 3;
    }
    if (rest == u"{*n}") {
        out += QLatin1String("\r\n");
        return 4;
    }
    // In value mode, the separator sequences are left as written, because escape never produces
    // them when separators is false.
    if (!separators)
        return 0;
    if (rest == u"{//}") {
        out += u'、';
        return 4;
    }
    if (rest == u"{**}") {
        out += u',';
        return 4;
    }
    if (rest == u"{*/}") {
        out += u'，';
        return 4;
    }
    return 0;
}

QString unescape(const QString &text, bool separators)
{
    // A text without "{" cannot hold a sequence and is returned unchanged.
    qsizetype i = text.indexOf(u'{');
    if (i < 0)
        return text;
    QString out = text.left(i);
    out.reserve(text.size());
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'{') {
            // A "{" that starts no known sequence falls through and is copied as it is, so "{x}"
            // stays "{x}".
            if (const qsizetype used = unescapeAt(text, i, separators, out)) {
                i += used;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

// Elements also escape the three separators; values escape only braces and CR LF.
QString escapeElement(const QString &text) { return escape(text, true); }
QString unescapeElement(const QString &text) { return unescape(text, true); }
QString escapeValue(const QString &text) { return escape(text, false); }
QString unescapeValue(const QString &text) { return unescape(text, false); }

}  // namespace orvel
