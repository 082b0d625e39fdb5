// Decoding of script and text files.
#include "script_text.h"

#include <QFile>
#include <QStringDecoder>

#include "library/encodings.h"

namespace orvel {

QString fromCp932(const QByteArray &bytes)
{
    return fromCodePage(bytes);
}

QByteArray toCp932(const QString &text)
{
    return toCodePage(text);
}

QString decodeTextBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp932(bytes);
}

QString lineFeedsToCrLf(const QString &text)
{
    if (!text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

std::optional<QString> readScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return lineFeedsToCrLf(decodeTextBytes(file.readAll()));
}

}  // namespace orvel
