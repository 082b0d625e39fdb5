// Case-insensitive keys for the engine's tables.
#include "keyed_table.h"

namespace orvel {

static bool needsFolding(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z';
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

}  // namespace orvel
