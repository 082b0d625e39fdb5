// Whole text files in a named encoding, for the file commands and the
// download functions.
//
// Reading codes: 0 the system's text files (a UTF-8 or UTF-16 byte order
// mark, else valid UTF-8, else CP932), 1 EUC-JP, 2 JIS, 4 UTF-8, 5 UTF-16LE
// as it stands, 99 the detector's choice. Writing codes: 0 EUC-JP, 1 JIS
// (one byte per character), 2 UTF-8, 3 UTF-16LE without a byte order mark.
// Text files without an encoding are written as UTF-8 (encodeDefaultText).
//
// Reading takes a lone LF as CR LF; CR LF and a lone CR stay as they are.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace orvel {

class Engine;

// Reads and decodes a whole file. A missing file reports 204 (code 0) or
// 201 (other codes), any other read failure 210, all with the warning icon;
// the result is then empty.
QString readEncodedFile(Engine &engine, const QString &path, int code);

// Decodes one piece of a longer run of bytes onto the end of a text, as
// appendUtf8 and appendFromCodePage do; returns how many bytes it used.
using PieceDecoder = qsizetype (*)(QString &text, QByteArrayView bytes, bool last);

// Reads the rest of an open file and decodes it a piece at a time, so that
// its bytes are never all held at once; nullopt when reading fails.
std::optional<QString> readDecoded(QIODevice &file, PieceDecoder decode);

// Decodes the bytes of a file as readEncodedFile does. A zero byte inside
// the bytes ends EUC-JP and JIS text; the text of a file never gains a
// character the file does not hold.
QString decodeFileBytes(const QByteArray &bytes, int code);

// The bytes of `text` for writing code `code`; empty for an unknown code.
QByteArray encodeFileText(const QString &text, int code);

// Replaces the file with the encoded text as saveFileContents does: a
// failed write leaves an existing file as it was. False when the code is unknown or the
// file cannot be written (the caller reports it).
bool writeEncodedFile(const QString &text, int code, const QString &path);

// Text files without a named encoding: written as UTF-8, read with the
// detection of code 0.
QByteArray encodeDefaultText(QStringView text);
QString decodeDefaultText(const QByteArray &bytes);

// A script's path as the system takes it ("\" becomes "/").
QString systemFilePath(const QString &path);

}  // namespace orvel
