// Bracket-aware searches over program text, shared by the whole engine.
// Positions are 0-based character indexes; -1 means "not found".
#pragma once

#include <QString>
#include <QVector>

namespace orvel {

// A set of bracket kinds: openers[i] pairs with closers[i].
struct BracketSet {
    const char16_t *openers;
    const char16_t *closers;
};

namespace brackets {
inline constexpr BracketSet Loader{u"（「［", u"）」］"};         // searches, particles
inline constexpr BracketSet Assignment{u"（(「［", u"）)」］"};  // "は" and "＝"
inline constexpr BracketSet Quotes{u"「", u"」"};                // parenthesis check
inline constexpr BracketSet Join{u"（(「", u"）)」"};            // "＆" joins
inline constexpr BracketSet Operators{u"「（", u"」）"};          // arithmetic test
inline constexpr BracketSet Arguments{u"（「［", u"）」］"};      // argument separators
}  // namespace brackets

// True when the character at index `pos` lies inside a bracket kind of
// `set` that is balanced over the whole text: the prefix text[0..pos]
// (the character itself included) holds unequal counts of that kind's
// opener and closer. Kinds unbalanced over the whole text are ignored.
bool isInside(const QString &text, qsizetype pos, BracketSet set = brackets::Loader);

// First occurrence of `what` at index >= from that is not inside brackets.
qsizetype findOutside(const QString &text, const QString &what, qsizetype from = 0,
                      BracketSet set = brackets::Loader);

// Last occurrence of `what` starting at index <= before (-1: from the end)
// that is not inside brackets.
qsizetype findLastOutside(const QString &text, const QString &what, qsizetype before = -1,
                          BracketSet set = brackets::Loader);

// Every place of the character `what` that is not inside brackets, in
// order, found in one pass.
QVector<qsizetype> placesOutside(const QString &text, QChar what, BracketSet set = brackets::Loader);

// Number of non-overlapping occurrences of `what`.
qsizetype countOf(const QString &text, const QString &what);

// The first place at or after `from` where `what` (not empty) stands in
// `text`, letters compared exactly; -1 when there is none. Quicker than
// the library's search for the short texts scripts mostly search.
qsizetype findExactly(QStringView text, QStringView what, qsizetype from = 0);

// `text` with every non-overlapping occurrence of `what` (not empty),
// taken from the left, replaced by `with`. A text without `what` is given
// back as it is, without a copy.
QString replacedAll(const QString &text, QStringView what, QStringView with);

// The text without leading and trailing blanks (U+0020 and U+3000 only).
inline QString trimBlanks(const QString &text)
{
    auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

}  // namespace orvel
