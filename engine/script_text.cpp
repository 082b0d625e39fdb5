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
    // The runs between lone LFs are copied whole.
    QString out;
    bool changed = false;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) {
        if (at > 0 && text[at - 1] == u'\r')
            continue;
        if (!changed)
            out.reserve(text.size() + text.size() / 16);
        changed = true;
        out += QStringView(text).mid(copied, at - copied);
        out += u'\r';
        copied = at;
    }
    if (!changed)
        return text;
    out += QStringView(text).mid(copied);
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
