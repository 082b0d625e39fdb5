// Dictionary texts: reading and writing one key.
#include "dictionary.h"

#include "element_escape.h"
#include "engine.h"
#include "text_join.h"

namespace orvel {

// Reads and writes single keys of a dictionary text by scanning its CR LF separated lines for the
// first one whose text before "=" matches the key. findKeyLine does this scan for both dictGet and
// dictSet. dictSet builds and returns a new text and leaves its argument unchanged.
static const QString LineBreak = QStringLiteral("\r\n");

bool lineHasKey(QStringView line, QStringView key)
{
    // Checking for "=" at index key.size() also rejects lines no longer than the key, so a line
    // holding only the key, with no "=", never matches.
    if (line.size() <= key.size() || line[key.size()] != u'=')
        return false;
    const QStringView written = line.left(key.size());
    return written == key || written.compare(key, Qt::CaseInsensitive) == 0;
}

QString dictionaryLine(const QString &key, const QString &value)
{
    return joinedTexts({key, u"=", escapeValue(value)});
}

// The start and length of the first line that holds `key`; start -1 when none.
static std::pair<qsizetype, qsizetype> findKeyLine(const QString &dictionary, const QString &key)
{
    qsizetype start = 0;
    // Using `<=` lets the last line, which has no trailing CR LF, be examined too: for "a=1", end
    // is 3, start becomes 5 and the loop stops.
    while (start <= dictionary.size()) {
        qsizetype end = dictionary.indexOf(LineBreak, start);
        if (end < 0)
            end = dictionary.size();
        if (lineHasKey(QStringView(dictionary).mid(start, end - start), key))
            return {start, end - start};
        start = end + LineBreak.size();
    }
    return {-1, 0};
}

std::optional<QString> dictGet(const QString &dictionary, const QString &key)
{
    const auto [start, length] = findKeyLine(dictionary, key);
    if (start < 0)
        return std::nullopt;
    // Skips the key and its "=": for the line "Ab=x" at start 0 and the key "ab", the value read
    // is mid(3, 1), "x".
    return unescapeValue(dictionary.mid(start + key.size() + 1, length - key.size() - 1));
}

void reportEmptyKey(Engine &engine)
{
    engine.reportError(QStringLiteral("辞書の名前を空にすることはできません。"), 999,
                       box::IconInformation);
}

std::optional<QString> dictSet(Engine &engine, const QString &dictionary, const QString &key,
                               const QString &value)
{
    if (key.isEmpty()) {
        reportEmptyKey(engine);
        return std::nullopt;
    }
    const QString line = dictionaryLine(key, value);
    const auto [start, length] = findKeyLine(dictionary, key);
    // Replacing the line in place keeps the key's position in insertion order, and the caller's
    // spelling of the key replaces the stored one.
    if (start >= 0)
        return QString(dictionary).replace(start, length, line);
    // Without this case, an empty dictionary would gain an empty first line before the new one.
    if (dictionary.isEmpty())
        return line;
    return dictionary + LineBreak + line;
}

}  // namespace orvel
