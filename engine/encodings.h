// Byte encodings of texts: the CP932 code page (Shift-JIS as Windows has
// it), EUC-JP, JIS (ISO-2022-JP), UTF-8 and UTF-16LE, and the detection of
// an unknown encoding. Every decoder accepts arbitrary bytes: truncated
// sequences, stray escapes and odd lengths end or skip quietly.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// --- the code page (CP932) ----------------------------------------------

// The CP932 bytes of a text; a code unit the code page lacks becomes "?".
QByteArray toCodePage(QStringView text);
// The text of CP932 bytes. A lead byte without a valid trail byte, and a
// pair the code page does not define, become "・" (U+30FB). The single
// bytes 0x80, 0xA0 and 0xFD..0xFF stand for U+0080 and U+F8F0..U+F8F3, so
// every single byte survives a round trip.
QString fromCodePage(const QByteArray &bytes);
// The same for one piece of a longer run of bytes, added to `text`. Unless
// the piece is the `last`, a lead byte at its very end is left for the
// next piece. Returns how many bytes were used.
qsizetype appendFromCodePage(QString &text, QByteArrayView bytes, bool last);

// True for the bytes that start a double-byte character.
bool isCodePageLeadByte(unsigned char byte);
// The code of one code unit: a byte value, or lead * 256 + trail for a
// double-byte character; the code of "?" when the code page lacks it.
quint16 codePageCode(QChar c);
// The character with code `code` (a byte value, or lead * 256 + trail);
// nullopt when no character has that code.
std::optional<QChar> codePageChar(quint16 code);

// --- encodings ------------------------------------------------------------

// Codes of the detector and of reading files.
namespace encoding {
inline constexpr int ShiftJis = 0, EucJp = 1, Jis = 2, Binary = 3, Utf8 = 4, Utf16Le = 5,
                     Detect = 99;
}

// The detector: scores the bytes as UTF-8, EUC-JP and Shift-JIS and gives
// the code of the likeliest (an escape sequence means JIS, FF FE means
// UTF-16LE). Pure ASCII counts as Shift-JIS. The last byte is only looked
// at as the follower of the one before it.
int detectEncoding(const QByteArray &bytes);
// "Shift-JIS", "EUC", "JIS", "バイナリ", "UTF-8", "Unicode"; "" otherwise.
QString encodingName(int code);

// EUC-JP from the CP932 bytes of the text. Half-width katakana get the
// 0x8E prefix, also as the very last character. Characters with lead
// bytes 0xFA..0xFC use their equivalent among the NEC-selected rows;
// user-defined characters (0xF0..0xF9) become "?".
QByteArray encodeEucJp(const QString &text);
// Decodes EUC-JP up to a zero byte or the end. 0x8E pairs are half-width
// katakana; 0x8F triples (JIS X 0212) have no character here and come out
// as "・"; a lone LF becomes CR LF.
QString decodeEucJp(const QByteArray &bytes);

// JIS bytes: ESC $ B before a run of double-byte characters, ESC ( B
// before a run of single-byte ones (also at the start), half-width
// katakana as their 8-bit bytes, no escape at the end. Stops at a NUL.
QByteArray encodeJis(const QString &text);
// Decodes JIS up to a zero byte or the end: an escape picks double-byte
// mode when its second byte is "$", single-byte mode otherwise, and its
// third byte is dropped. A lone LF becomes CR LF.
QString decodeJis(const QByteArray &bytes);

// Standard UTF-8: a surrogate pair (a character beyond the basic plane)
// takes four bytes; half a pair alone becomes U+FFFD.
QByteArray encodeUtf8(QStringView text);
// Decodes well-formed sequences of one to four bytes (four-byte ones
// become surrogate pairs); every byte that starts no such sequence
// (overlong forms and encoded surrogate halves included) is skipped, with
// `replacement` put in its place.
QString decodeUtf8(const QByteArray &bytes, const QString &replacement = {});
// The same for one piece of a longer run of bytes, added to `text`. Unless
// the piece is the `last`, a sequence cut off by its end is left for the
// next piece. Returns how many bytes were used.
qsizetype appendUtf8(QString &text, QByteArrayView bytes, bool last, const QString &replacement = {});

// The UTF-16LE bytes of a text, and the text of UTF-16LE bytes (an odd
// last byte is dropped).
QByteArray encodeUtf16Le(const QString &text);
QString decodeUtf16Le(const QByteArray &bytes);

// A kind name as scripts give it to ＵＲＬ形式, 復元 and saving: upper case,
// then full width ("euc" → "ＥＵＣ").
QString normalizeKindName(const QString &kind);

}  // namespace orvel
