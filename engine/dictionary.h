// Dictionaries: lines of key "=" value joined by CR LF, in insertion order.
// Keys compare without regard to letter case; values are stored escaped
// (escapeValue) so that a value may hold line breaks.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace orvel {

class Engine;

// True when `line` starts with `key` followed by "=" (letter case ignored).
bool lineHasKey(QStringView line, QStringView key);

// The line that stores `value` under `key`.
QString dictionaryLine(const QString &key, const QString &value);

// The value stored under `key`, unescaped; nullopt when no line has the key.
std::optional<QString> dictGet(const QString &dictionary, const QString &key);

// The dictionary with `key` set to `value`: the key's line is replaced in
// place, or a new last line is added. An empty key is reported and gives
// nullopt, so that the caller leaves the dictionary as it was.
std::optional<QString> dictSet(Engine &engine, const QString &dictionary, const QString &key,
                               const QString &value);

// Reports the empty key of a dictionary write.
void reportEmptyKey(Engine &engine);

}  // namespace orvel
