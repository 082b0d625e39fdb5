// 簡易符号化, the scrambling of a text by a key that undoes itself.
#pragma once

#include <QString>

namespace orvel {

// 簡易符号化: every character c becomes the character whose 16-bit code is
// key − code(c) + a fixed constant, so applying it twice with the same key
// gives back the text. Codes are the code page's; codes and characters
// outside the code page are paired one to one, so every text comes back.
QString simpleCipher(const QString &text, qint16 key);

}  // namespace orvel
