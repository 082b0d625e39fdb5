// The search loop over all matches and the "$" codes of replacement texts.
#include "pattern_replace.h"

namespace orvel {

namespace {

// The position one character after `at`: a surrogate pair counts as one
// character, so that a search never starts inside it.
qsizetype nextPosition(const QString &text, qsizetype at)
{
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return at + 2;
    return at + 1;
}

int digitAt(const QString &text, qsizetype at)
{
    if (at >= text.size())
        return -1;
    const char16_t c = text[at].unicode();
    return c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
}

}  // namespace

// Calls `take` with each match in turn (only the first unless `global`);
// returns the error that ended the search, if one did.
template <typename Take>
std::optional<PatternError> eachMatch(const Pattern &pattern, const QString &subject, bool global,
                                      Take &&take)
{
    qsizetype from = 0;
    while (from <= subject.size()) {
        std::optional<Pattern::Match> m = pattern.match(subject, from);
        if (!m)
            return pattern.error().code != 0 ? std::optional(pattern.error()) : std::nullopt;
        from = m->end > m->start ? m->end : nextPosition(subject, m->end);
        take(std::move(*m));
        if (!global)
            break;
    }
    return std::nullopt;
}

MatchList findMatches(const Pattern &pattern, const QString &subject, bool global)
{
    MatchList list;
    list.error = eachMatch(pattern, subject, global,
                           [&list](Pattern::Match m) { list.matches << std::move(m); });
    return list;
}

QString expandReplacement(const QString &replacement, const QString &subject,
                          const Pattern::Match &match)
{
    const qsizetype groupCount = match.groups.size() - 1;
    QString out;
    out.reserve(replacement.size());
    qsizetype i = 0;
    while (i < replacement.size()) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 >= replacement.size()) {
            out += c;
            ++i;
            continue;
        }
        const QChar code = replacement[i + 1];
        if (code == u'$') {
            out += u'$';
            i += 2;
        } else if (code == u'&') {
            out += match.groups.value(0);
            i += 2;
        } else if (code == u'`') {
            out += subject.left(match.start);
            i += 2;
        } else if (code == u'\'') {
            out += subject.mid(match.end);
            i += 2;
        } else if (const int first = digitAt(replacement, i + 1); first >= 0) {
            const int second = digitAt(replacement, i + 2);
            const int two = second >= 0 ? first * 10 + second : -1;
            if (two >= 1 && two <= groupCount) {
                out += match.groups.value(two);
                i += 3;
            } else if (first >= 1 && first <= groupCount) {
                out += match.groups.value(first);
                i += 2;
            } else {
                out += c;  // names no group: stays as written
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<QString> replaceMatches(const Pattern &pattern, const QString &subject,
                                      const QString &replacement, bool global,
                                      PatternError *error)
{
    // A replacement without "$" is the same text for every match.
    const bool plain = !replacement.contains(u'$');
    QString out;
    qsizetype copied = 0;
    const auto failed = eachMatch(pattern, subject, global, [&](const Pattern::Match &m) {
        out += QStringView(subject).mid(copied, m.start - copied);
        out += plain ? replacement : expandReplacement(replacement, subject, m);
        copied = m.end;
    });
    if (failed) {
        if (error)
            *error = *failed;
        return std::nullopt;
    }
    out += QStringView(subject).mid(copied);
    return out;
}

}  // namespace orvel
