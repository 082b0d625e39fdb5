// Protected scripts (".kvx"): a program text kept in a scrambled form, as
// packaged programs carry it and as 参照 and 実行 read it. Reading restores
// the text in memory; the file on disk is never rewritten.
//
// The form: the bytes "ORVELKVX" and a version byte (1), then the scrambled
// UTF-8 bytes of the plain form. The plain form holds the program's lines,
// joined with U+0011; within each line frequent words stand as single
// control characters (U+0012..U+001F), a control character c of the
// program itself is written as U+0010 and c + 0x40, and then the line's
// character order is reversed.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace orvel {

// The protected form of a program text (lines end with CR LF; a lone LF
// counts as a line end too).
QByteArray protectScript(const QString &program);

// The program text of protected bytes, lines joined with CR LF; nullopt
// when the bytes are not in the protected form. Safe on any bytes.
std::optional<QString> unprotectScript(QByteArrayView bytes);

// Reads a ".kvx" file; nullopt when it cannot be read or is not in the
// protected form.
std::optional<QString> readProtectedScript(const QString &path);

}  // namespace orvel
