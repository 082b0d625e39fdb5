// Case-insensitive keys for the engine's tables.
#include "keyed_table.h"

#include <algorithm>
#include <unordered_set>

namespace orvel {

// Letters with a case that are folded here, without the character tables:
// A to Z and their full-width forms.
static bool isPlainCapital(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= 0xFF21 && u <= 0xFF3A);
}

// Characters that need no look in the character tables to know that case
// folding leaves them as they are: ASCII and the other full-width forms,
// general punctuation, and the kana and CJK blocks from U+3000 up to Yi.
static bool foldsToItself(char16_t u)
{
    if (isPlainCapital(u))
        return false;
    return u < 0x80 || (u >= 0x2000 && u < 0x2070) || (u >= 0x3000 && u < 0xA000)
           || (u >= 0xFF00 && u < 0xFFF0);
}

static bool needsFolding(QChar c)
{
    const char16_t u = c.unicode();
    if (isPlainCapital(u))
        return true;
    if (foldsToItself(u))
        return false;
    // Further blocks without a capital or title-case letter (though
    // Cherokee's small letters fold, to its capitals).
    if ((u >= 0xA000 && u < 0xA640) || (u >= 0xA800 && u < 0xFF00))
        return false;
    return c.isUpper() || c.isTitleCase();
}

// Whether every character of `text` is folded here: a plain capital or one
// that folds to itself.
static bool isPlainlyFolded(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return isPlainCapital(c.unicode()) || foldsToItself(c.unicode());
    });
}

// A character of such a text, folded.
static char16_t plainFold(QChar c)
{
    return isPlainCapital(c.unicode()) ? char16_t(c.unicode() + 0x20) : c.unicode();
}

// The name case-folded. A name whose only letters with a case are A to Z
// or their full-width forms (every built-in name that has a case, and most
// names in scripts) is folded here, without the character tables, whose
// pages a start would otherwise bring in for it.
static QString caseFolded(QStringView name)
{
    if (!isPlainlyFolded(name))
        return name.toString().toCaseFolded();
    QString folded = name.toString();
    for (QChar &c : folded)
        c = QChar(plainFold(c));
    return folded;
}

QString foldKey(const QString &name)
{
    for (QChar c : name) {
        if (needsFolding(c))
            return caseFolded(name);
    }
    return name;
}

// foldedKeyHash of a name with a letter that only the character tables fold.
static size_t foldedKeyHashByTables(QStringView name)
{
    for (QChar c : name) {
        if (needsFolding(c))
            return textHash(caseFolded(name));
    }
    return textHash(name);
}

size_t foldedKeyHash(QStringView name)
{
    // The characters are folded and hashed in one pass, without a copy.
    quint64 hash = TextHashStart;
    for (QChar c : name) {
        if (!isPlainCapital(c.unicode()) && !foldsToItself(c.unicode()))
            return foldedKeyHashByTables(name);
        hash = textHashStep(hash, plainFold(c));
    }
    return textHashEnd(hash);
}

static bool sameFolded(QChar a, QChar b) { return plainFold(a) == plainFold(b); }

bool equalsCaseless(QStringView text, QStringView other)
{
    if (!isPlainlyFolded(text) || !isPlainlyFolded(other))
        return text.compare(other, Qt::CaseInsensitive) == 0;
    return std::equal(text.begin(), text.end(), other.begin(), other.end(), sameFolded);
}

bool containsCaseless(QStringView text, QStringView part)
{
    if (!isPlainlyFolded(text) || !isPlainlyFolded(part))
        return text.contains(part, Qt::CaseInsensitive);
    return part.isEmpty()
           || std::search(text.begin(), text.end(), part.begin(), part.end(), sameFolded) != text.end();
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
