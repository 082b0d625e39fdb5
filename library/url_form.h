// The URL form of bytes, as web forms send them: a space becomes "+",
// letters, digits, "@", "*", "-", "." and "_" stay, every other byte
// becomes "%" and two upper-case hexadecimal digits. A byte of 0x80 or
// above takes the byte after it along as "%XX", whatever that byte is, so
// a double-byte character is kept whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace orvel {

QString urlFormOfBytes(const QByteArray &bytes);

}  // namespace orvel
