// Reading script and text files: the encoding is detected (a UTF-8 or
// UTF-16 byte order mark, else valid UTF-8, else CP932) and a lone LF is
// taken as CR LF, since inside the language a line break is CR LF.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

QString decodeTextBytes(const QByteArray &bytes);

// Every LF not preceded by CR becomes CR LF.
QString lineFeedsToCrLf(const QString &text);

// The decoded text of a file, or nullopt when it cannot be read.
std::optional<QString> readScriptFile(const QString &path);

// Converts between CP932 bytes and text (encodings.h).
QString fromCp932(const QByteArray &bytes);
QByteArray toCp932(const QString &text);

}  // namespace orvel
