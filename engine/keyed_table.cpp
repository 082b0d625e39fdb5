// Case-insensitive keys for the engine's tables.
#include "keyed_table.h"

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

const NameKey &lookupKey(const QString &name, FormSpare<NameKey> &spare)
{
    static FormCache<NameKey> keys;
    return keys.get(name, spare, [](const QString &text) { return NameKey(foldKey(text)); });
}

}  // namespace orvel
