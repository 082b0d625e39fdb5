// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/") and "="
// padding.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace orvel {

// The Base64 form of `bytes`, padded with "=" to a multiple of four; with a
// positive `lineLength` cut into lines of that many characters joined with
// CR LF (nothing after the last line).
QString encodeBase64(const QByteArray &bytes, int lineLength = 0);

// Decodes Base64: characters outside the alphabet are skipped, the first
// "=" ends the text, a trailing incomplete group gives the bytes it
// completes. `every100`, when given, is called after every 100 characters
// (to let window events run during long texts).
QByteArray decodeBase64(const QString &text, const std::function<void()> &every100 = {});

}  // namespace orvel
