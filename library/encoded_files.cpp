// Reading and writing whole text files in a named encoding.
#include "encoded_files.h"

#include "file_saving.h"

#include "engine/encodings.h"
#include "engine/engine.h"
#include "engine/script_text.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace orvel {

QString systemFilePath(const QString &path)
{
    return QString(path).replace(u'\\', u'/');
}

QString decodeFileBytes(const QByteArray &bytes, int code)
{
    if (code == encoding::Detect) {
        // The detector looks at the last byte only as the follower of the
        // one before it; a zero byte after the file lets it see every byte.
        QByteArray withZero = bytes;
        withZero += '\0';
        code = detectEncoding(withZero);
    }
    QString text;
    switch (code) {
    case encoding::ShiftJis:
        text = decodeTextBytes(bytes);
        break;
    case encoding::EucJp:
        text = decodeEucJp(bytes);
        break;
    case encoding::Jis:
        text = decodeJis(bytes);
        break;
    case encoding::Utf8:
        text = decodeUtf8(bytes);
        break;
    case encoding::Utf16Le:
        // An odd last byte is the low half of a last character.
        text = decodeUtf16Le(bytes.size() % 2 ? bytes + '\0' : bytes);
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
    if (code == encoding::Utf8) {
        const std::optional<QString> text = readDecoded(file, [](QString &into, QByteArrayView bytes, bool last) {
            return appendUtf8(into, bytes, last);
        });
        if (!text) {
            engine.reportError(210, box::IconWarning, path);
            return {};
        }
        return lineFeedsToCrLf(*text);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        engine.reportError(210, box::IconWarning, path);
        return {};
    }
    return decodeFileBytes(bytes, code);
}

std::optional<QString> readDecoded(QIODevice &file, PieceDecoder decode)
{
    constexpr qsizetype PieceBytes = 1024 * 1024;
    // A character cut off at the end of a piece has at most this many
    // bytes there, and they are read again at the start of the next.
    constexpr qsizetype MostCarried = 3;
    QString text;
    // Each byte gives at most one character: the text grows in place.
    if (!file.isSequential())
        text.reserve(file.size() - file.pos());
    QByteArray piece(PieceBytes + MostCarried, Qt::Uninitialized);
    qsizetype carried = 0;
    while (true) {
        const qint64 got = file.read(piece.data() + carried, PieceBytes);
        if (got < 0)
            return std::nullopt;
        const qsizetype size = carried + qsizetype(got);
        const bool last = got == 0;
        const qsizetype used = decode(text, QByteArrayView(piece.constData(), size), last);
        if (last)
            break;
        carried = size - used;
        std::memmove(piece.data(), piece.constData() + used, size_t(carried));
    }
    text.squeeze();
    return text;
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
    if (local.isEmpty() || QFileInfo(local).isDir())
        return false;
    return saveFileBytes(local, bytes).saved;
}

QByteArray encodeDefaultText(QStringView text)
{
    return text.toUtf8();
}

QString decodeDefaultText(const QByteArray &bytes)
{
    return lineFeedsToCrLf(decodeTextBytes(bytes));
}

}  // namespace orvel
