// Bracket-aware searches over program text. A bracket kind only counts
// when its opener occurs and it is balanced over the whole text; every
// search walks the text once with running counts of those kinds.
#include "text_search.h"

#include <QVarLengthArray>
#include <algorithm>
#include <string>

namespace orvel {

namespace {

constexpr int MaxKinds = 8;

// The bracket kinds of a set that take part in a test over one text, with
// the running difference between openers and closers of each.
class Balance {
public:
    Balance(const QString &text, BracketSet set)
    {
        const auto kinds = std::min<size_t>(std::char_traits<char16_t>::length(set.openers),
                                            MaxKinds);
        int opens[MaxKinds] = {};
        int closes[MaxKinds] = {};
        for (const QChar c : text) {
            for (size_t k = 0; k < kinds; ++k) {
                opens[k] += c.unicode() == set.openers[k];
                closes[k] += c.unicode() == set.closers[k];
            }
        }
        for (size_t k = 0; k < kinds; ++k) {
            if (opens[k] > 0 && opens[k] == closes[k]) {
                opener_[count_] = set.openers[k];
                closer_[count_] = set.closers[k];
                ++count_;
            }
        }
    }

    bool any() const { return count_ > 0; }

    // Counts one character: forwards adds it, backwards takes it away.
    void step(QChar c, int sign = 1)
    {
        for (int k = 0; k < count_; ++k) {
            if (c.unicode() == opener_[k])
                diff_[k] += sign;
            else if (c.unicode() == closer_[k])
                diff_[k] -= sign;
        }
    }

    bool unequal() const
    {
        return std::any_of(diff_, diff_ + count_, [](int d) { return d != 0; });
    }

private:
    int count_ = 0;
    char16_t opener_[MaxKinds] = {};
    char16_t closer_[MaxKinds] = {};
    int diff_[MaxKinds] = {};
};

}  // namespace

bool isInside(const QString &text, qsizetype pos, BracketSet set)
{
    if (pos < 0 || pos >= text.size())
        return false;
    Balance balance(text, set);
    if (!balance.any())
        return false;
    for (qsizetype i = 0; i <= pos; ++i)
        balance.step(text[i]);
    return balance.unequal();
}

qsizetype findOutside(const QString &text, const QString &what, qsizetype from, BracketSet set)
{
    if (what.isEmpty())
        return -1;
    from = std::max<qsizetype>(from, 0);
    Balance balance(text, set);
    if (!balance.any())
        return text.indexOf(what, from);
    qsizetype counted = 0;  // characters already in the running counts
    for (qsizetype hit = text.indexOf(what, from); hit >= 0; hit = text.indexOf(what, hit + 1)) {
        for (; counted <= hit; ++counted)
            balance.step(text[counted]);
        if (!balance.unequal())
            return hit;
    }
    return -1;
}

qsizetype findLastOutside(const QString &text, const QString &what, qsizetype before,
                          BracketSet set)
{
    if (what.isEmpty())
        return -1;
    qsizetype limit = text.size() - what.size();
    if (before >= 0)
        limit = std::min(limit, before);
    if (limit < 0)
        return -1;
    Balance balance(text, set);
    if (!balance.any())
        return text.lastIndexOf(what, limit);
    // Every kind counted is balanced over the whole text, so the prefix up
    // to a hit is unequal exactly when the suffix after it is.
    qsizetype uncounted = text.size();  // suffix [uncounted, end) is counted
    for (qsizetype hit = text.lastIndexOf(what, limit); hit >= 0;
         hit = hit > 0 ? text.lastIndexOf(what, hit - 1) : -1) {
        for (; uncounted > hit + 1; --uncounted)
            balance.step(text[uncounted - 1], -1);
        if (!balance.unequal())
            return hit;
    }
    return -1;
}

QVector<qsizetype> placesOutside(const QString &text, QChar what, BracketSet set)
{
    QVector<qsizetype> places;
    Balance balance(text, set);
    for (qsizetype i = 0; i < text.size(); ++i) {
        balance.step(text[i]);
        if (text[i] == what && !balance.unequal())
            places.append(i);
    }
    return places;
}

qsizetype countOf(const QString &text, const QString &what)
{
    if (what.isEmpty())
        return 0;
    qsizetype count = 0;
    for (qsizetype at = findExactly(text, what); at >= 0; at = findExactly(text, what, at + what.size()))
        ++count;
    return count;
}

qsizetype findExactly(QStringView text, QStringView what, qsizetype from)
{
    from = std::max<qsizetype>(from, 0);
    const qsizetype last = text.size() - what.size();
    const char16_t first = what.utf16()[0];
    const QStringView rest = what.sliced(1);
    // A short text is read through once; in a long one, the library finds
    // each candidate first character many at a time, and a long searched
    // text is left to its skipping search, which pays for its set-up there.
    constexpr qsizetype ShortText = 256, ShortWhat = 8;
    if (text.size() <= ShortText) {
        const char16_t *chars = text.utf16();
        for (qsizetype at = from; at <= last; ++at) {
            if (chars[at] == first && text.sliced(at + 1, rest.size()) == rest)
                return at;
        }
        return -1;
    }
    if (what.size() > ShortWhat)
        return text.indexOf(what, from);
    for (qsizetype at = text.indexOf(QChar(first), from); at >= 0 && at <= last;
         at = text.indexOf(QChar(first), at + 1)) {
        if (text.sliced(at + 1, rest.size()) == rest)
            return at;
    }
    return -1;
}

QString replacedAll(const QString &text, QStringView what, QStringView with)
{
    const QStringView whole(text);
    QVarLengthArray<qsizetype, 16> places;
    for (qsizetype at = findExactly(whole, what); at >= 0; at = findExactly(whole, what, at + what.size()))
        places.append(at);
    if (places.isEmpty())
        return text;
    QString out(text.size() + places.size() * (with.size() - what.size()), Qt::Uninitialized);
    QChar *to = out.data();
    auto put = [&to](QStringView part) { to = std::copy(part.begin(), part.end(), to); };
    qsizetype from = 0;
    for (const qsizetype at : places) {
        put(whole.sliced(from, at - from));
        put(with);
        from = at + what.size();
    }
    put(whole.sliced(from));
    return out;
}

}  // namespace orvel
