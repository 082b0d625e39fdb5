// Escaping of array elements and dictionary values, so that separators
// inside a stored text survive splitting.
//
//   element:  "{" -> "{[}"   "}" -> "{]}"   "、" -> "{//}"   "," -> "{**}"
//             "，" -> "{*/}"  CR LF -> "{*n}"
//   value:    "{" -> "{[}"   "}" -> "{]}"   CR LF -> "{*n}"
//
// Each routine makes one pass over the text, so an escaped element that
// holds the text "{**}" comes back unchanged.
#pragma once

#include <QString>

namespace orvel {

QString escapeElement(const QString &text);
QString unescapeElement(const QString &text);

QString escapeValue(const QString &text);
QString unescapeValue(const QString &text);

}  // namespace orvel
