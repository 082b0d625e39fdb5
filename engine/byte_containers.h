// Raw bytes carried in texts. Two packings are kept apart:
//   packed two per unit: the text's UTF-16LE memory is the bytes (the first
//   byte in the low half of a unit; an odd last byte fills a half unit);
//   one per unit: every code unit carries one byte in its low 8 bits.
// And the byte list: decimal byte values joined with ",".
#pragma once

#include <QByteArray>
#include <QString>

namespace orvel {

QString packTwoPerUnit(const QByteArray &bytes);
QByteArray unpackTwoPerUnit(const QString &text);
QString packOnePerUnit(const QByteArray &bytes);
QByteArray unpackOnePerUnit(const QString &text);

// "130,160" for the bytes 0x82 0xA0; "" for no bytes.
QString formatByteList(const QByteArray &bytes);

struct ByteListResult {
    enum class Status { Ok, NotANumber, OutOfRange };
    Status status = Status::Ok;
    QByteArray bytes;
};

// Reads a byte list: "、" and "，" separate like ","; each element is a
// number rounded to the nearest integer (ties to even), which must lie in
// 0..255. The empty text is no bytes. On the first bad element the result
// carries its status and the bytes read before it.
ByteListResult parseByteList(const QString &text);

}  // namespace orvel
