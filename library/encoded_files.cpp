// Reading and writing whole text files in a named encoding.
#include "encoded_files.h"

#include "encodings.h"

#include "engine/engine.h"
#include "engine/script_text.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

QString systemFilePath(const QString &path)
{
    return QString(path).replace(u'\\', u'/');
}

QString decodeFileBytes(const QByteArray &bytes, int code)
{
    QByteArray withZero = bytes;
    withZero += '\0';
    if (code == encoding::Detect)
        code = detectEncoding(withZero);
    QString text;
    switch (code) {
    case encoding::ShiftJis:
        text = decodeTextBytes(bytes) + QChar(u'\0');
        break;
    case encoding::EucJp:
        text = decodeEucJp(withZero);
        break;
    case encoding::Jis:
        text = decodeJis(withZero);
        break;
    case encoding::Utf8:
        text = decodeUtf8(withZero);
        break;
    case encoding::Utf16Le:
        text = decodeUtf16Le(withZero);
        break;
    default:
        return {};
    }
    return lineFeedsToCrLf(text);
}

QString readEncodedFile(Engine &engine, const QString &path, int code)
{
    const QString local = systemFilePath(path);
    const QFileInfo info(local);
    if (local.isEmpty() || !info.exists()) {
        engine.reportError(code == encoding::ShiftJis ? 204 : 201, box::IconWarning, path);
        return {};
    }
    QFile file(local);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        engine.reportError(210, box::IconWarning, path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        engine.reportError(210, box::IconWarning, path);
        return {};
    }
    return decodeFileBytes(bytes, code);
}

QByteArray encodeFileText(const QString &text, int code)
{
    switch (code) {
    case 0: return encodeEucJp(text);
    case 1: return encodeJis(text);
    case 2: return encodeUtf8(text);
    case 3: return encodeUtf16Le(text);
    default: return {};
    }
}

bool writeEncodedFile(const QString &text, int code, const QString &path)
{
    if (code < 0 || code > 3)
        return false;
    const QByteArray bytes = encodeFileText(text, code);
    const QString local = systemFilePath(path);
    if (local.isEmpty())
        return false;
    if (QFileInfo(local).isFile())
        QFile::remove(local);
    QFile file(local);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

QByteArray encodeDefaultText(const QString &text)
{
    return text.toUtf8();
}

QString decodeDefaultText(const QByteArray &bytes)
{
    return lineFeedsToCrLf(decodeTextBytes(bytes));
}

}  // namespace orvel
