// Decoding of script and text files.
#include "script_text.h"

#include "encodings.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The whole content of the file at `path`, read with the system's own
// calls: a script is read at every start, and the file classes (a file
// object, its buffer, its engine) would bring in code a run otherwise does
// without.
std::optional<QByteArray> readWholeFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    const qsizetype expected =
        fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? qsizetype(status.st_size) : 0;
    QByteArray bytes(expected + 1, Qt::Uninitialized);  // one more, to see the end at once
    qsizetype size = 0;
    while (true) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;  // a folder, or a device that cannot be read
        }
        if (count == 0)
            break;
        size += count;
    }
    ::close(fd);
    bytes.truncate(size);
    return bytes;
}

}  // namespace

std::optional<QString> readScriptFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return lineFeedsToCrLf(decodeTextBytes(*bytes));
}

}  // namespace orvel
