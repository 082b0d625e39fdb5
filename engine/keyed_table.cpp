// Case-insensitive keys for the engine's tables.
#include "keyed_table.h"

#include <unordered_set>

namespace orvel {

static bool needsFolding(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z';
    // Kana, CJK ideographs, Hangul and the rest up to the full-width
    // letters have no case: no need to ask the character tables.
    if ((u >= 0x3000 && u < 0xA640) || (u >= 0xA800 && u < 0xFF21))
        return false;
    return c.isUpper() || c.isTitleCase();
}

QString foldKey(const QString &name)
{
    for (QChar c : name) {
        if (needsFolding(c))
            return name.toCaseFolded();
    }
    return name;
}

size_t foldedKeyHash(QStringView name)
{
    for (QChar c : name) {
        if (needsFolding(c))
            return textHash(name.toString().toCaseFolded());
    }
    return textHash(name);
}

// Keys of the same folded text share one copy of its characters, so that
// they are found equal by their address. Names made while the program
// runs may be without end: beyond a bound, a key has its own copy.
static NameKey sharedKey(const QString &name)
{
    static std::unordered_set<QString, TextHasher, TextEqual> texts;
    QString folded = foldKey(name);
    if (texts.size() >= FormCache<NameKey>::MaxEntries)
        return NameKey(std::move(folded));
    return NameKey(*texts.insert(std::move(folded)).first);
}

const NameKey &lookupKey(const QString &name, FormSpare<NameKey> &spare)
{
    static FormCache<NameKey> keys;
    return keys.get(name, spare, sharedKey);
}

NameKey entryKey(const QString &name) { return sharedKey(name); }

NameKey keptKey(const QString &name)
{
    FormSpare<NameKey> spare;
    return lookupKey(name, spare);
}

}  // namespace orvel
