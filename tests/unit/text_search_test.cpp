// Bracket-aware searches: fixed cases, and an exhaustive comparison of the
// single-walk searches with a direct reading of "inside" over short texts.
#include "engine/text_search.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <random>

using namespace orvel;

namespace {

QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// "Inside" read directly: a kind counts when its opener occurs and it is
// balanced over the whole text; the prefix through `pos` must be unequal.
bool insideByDefinition(const QString &text, qsizetype pos, BracketSet set)
{
    if (pos < 0 || pos >= text.size())
        return false;
    for (qsizetype k = 0; set.openers[k]; ++k) {
        const QChar open(set.openers[k]);
        const QChar close(set.closers[k]);
        if (text.count(open) == 0 || text.count(open) != text.count(close))
            continue;
        const QString prefix = text.left(pos + 1);
        if (prefix.count(open) != prefix.count(close))
            return true;
    }
    return false;
}

qsizetype firstOutsideByDefinition(const QString &text, const QString &what, qsizetype from,
                                   BracketSet set)
{
    for (qsizetype hit = text.indexOf(what, from); hit >= 0; hit = text.indexOf(what, hit + 1))
        if (!insideByDefinition(text, hit, set))
            return hit;
    return -1;
}

qsizetype lastOutsideByDefinition(const QString &text, const QString &what, qsizetype before,
                                  BracketSet set)
{
    for (qsizetype at = text.size() - what.size(); at >= 0; --at) {
        if ((before < 0 || at <= before) && QStringView(text).mid(at).startsWith(what)
            && !insideByDefinition(text, at, set))
            return at;
    }
    return -1;
}

// Calls `check` with every text of length 0..maxLength over `alphabet`.
void forEachText(const QString &alphabet, int maxLength, const std::function<void(const QString &)> &check)
{
    std::function<void(QString)> grow = [&](QString text) {
        check(text);
        if (text.size() == maxLength)
            return;
        for (QChar c : alphabet)
            grow(text + c);
    };
    grow(QString());
}

}  // namespace

TEST(TextSearch, IsInsideCases)
{
    struct Case {
        const char16_t *text;
        qsizetype pos;
        BracketSet set;
        bool inside;
    };
    const Case cases[] = {
        {u"「あ」い", 0, brackets::Loader, true},   // the opener itself counts
        {u"「あ」い", 1, brackets::Loader, true},
        {u"「あ」い", 2, brackets::Loader, false},  // the closer evens it out
        {u"「あ」い", 3, brackets::Loader, false},
        {u"「あ」い", -1, brackets::Loader, false},
        {u"「あい", 1, brackets::Loader, false},    // unbalanced kinds are ignored
        {u"（「a」）", 2, brackets::Loader, true},
        {u"（「a」「）", 2, brackets::Loader, true},  // 「 unbalanced, （） still counts
        {u"(a)", 1, brackets::Loader, false},       // half-width not in this set
        {u"(a)", 1, brackets::Assignment, true},
        {u"［a］", 1, brackets::Quotes, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isInside(q(c.text), c.pos, c.set), c.inside) << q(c.text).toStdString() << " @" << c.pos;
}

TEST(TextSearch, FindOutsideCases)
{
    struct Case {
        const char16_t *text, *what;
        qsizetype from;
        qsizetype expected;
    };
    const Case cases[] = {
        {u"「を」を", u"を", 0, 3},
        {u"「を」を", u"を", 4, -1},
        {u"abcabc", u"bc", 2, 4},
        {u"「a", u"a", 0, 1},
        {u"「/*」/*", u"/*", 0, 4},
        {u"x（を）を（を）", u"を", 0, 4},
        {u"x（を）を（を）", u"を", 5, -1},
        {u"abc", u"", 0, -1},
        {u"abc", u"d", 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findOutside(q(c.text), q(c.what), c.from), c.expected) << q(c.text).toStdString();
}

TEST(TextSearch, FindLastOutsideCases)
{
    struct Case {
        const char16_t *text, *what;
        qsizetype before;
        qsizetype expected;
    };
    const Case cases[] = {
        {u"をa「を」", u"を", -1, 0},
        {u"をaを", u"を", 1, 0},
        {u"をaを", u"を", 2, 2},
        {u"［を］を「を」", u"を", -1, 3},
        {u"を、を", u"を、", -1, 0},
        {u"ab", u"abc", -1, -1},
        {u"「を」", u"を", -1, -1},
        {u"abab", u"ab", 100, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findLastOutside(q(c.text), q(c.what), c.before), c.expected)
            << q(c.text).toStdString();
}

TEST(TextSearch, CountOfCountsNonOverlapping)
{
    struct Case {
        const char16_t *text, *what;
        qsizetype expected;
    };
    const Case cases[] = {
        {u"aaaa", u"aa", 2}, {u"aaa", u"aa", 1}, {u"\r\n\r\n", u"\r\n", 2},
        {u"abc", u"", 0},    {u"abc", u"d", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countOf(q(c.text), q(c.what)), c.expected) << q(c.text).toStdString();
}

// Every short text over brackets and particles: the searches agree with
// the definition for every start position.
TEST(TextSearch, SearchesAgreeWithDefinitionOnAllShortTexts)
{
    const QString alphabet = q(u"「」（）をa");
    const QStringList needles{q(u"を"), q(u"をa"), q(u"」")};
    int mismatches = 0;
    forEachText(alphabet, 6, [&](const QString &text) {
        for (qsizetype pos = -1; pos <= text.size(); ++pos) {
            mismatches += isInside(text, pos, brackets::Loader)
                          != insideByDefinition(text, pos, brackets::Loader);
            for (const QString &what : needles) {
                mismatches += findOutside(text, what, std::max<qsizetype>(pos, 0))
                              != firstOutsideByDefinition(text, what, std::max<qsizetype>(pos, 0),
                                                          brackets::Loader);
                mismatches += findLastOutside(text, what, pos)
                              != lastOutsideByDefinition(text, what, pos, brackets::Loader);
            }
        }
    });
    EXPECT_EQ(mismatches, 0);
}

// A long text with many bracketed hits before the one outside.
TEST(TextSearch, LongTextsFindTheHitOutside)
{
    const QString inner = q(u"「を」").repeated(20000);
    const QString text = inner + q(u"を") + inner;
    EXPECT_EQ(findOutside(text, q(u"を")), inner.size());
    EXPECT_EQ(findLastOutside(text, q(u"を")), inner.size());
}

// The quick exact search and the replacement built on it, drawn against
// the library's own over random texts of a small alphabet (so that
// near-hits and overlaps are common), short and past the short-text limit.
TEST(TextSearch, ExactSearchAndReplaceAgreeWithTheLibrary)
{
    std::mt19937 random(20261213);
    const QString alphabet = q(u"abあ");
    auto draw = [&](qsizetype size) {
        QString text;
        for (qsizetype i = 0; i < size; ++i)
            text += alphabet[qsizetype(random() % alphabet.size())];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const QString text = draw(qsizetype(random() % (round % 10 == 1 ? 600 : 12)));
        const qsizetype whatSize = 1 + qsizetype(random() % (round % 3 == 0 ? 10 : 3));
        // Every other round searches a piece of the text itself, and half of
        // those search from where it stands.
        const qsizetype piece =
            text.size() > whatSize && round % 2 ? qsizetype(random() % (text.size() - whatSize)) : -1;
        const QString what = piece >= 0 ? text.mid(piece, whatSize) : draw(whatSize);
        const QString with = draw(qsizetype(random() % 4));
        const qsizetype from = piece >= 0 && round % 4 == 1 ? piece : qsizetype(random() % (text.size() + 2));
        EXPECT_EQ(findExactly(text, what, from), text.indexOf(what, from)) << text.toStdString();
        EXPECT_EQ(replacedAll(text, what, with), QString(text).replace(what, with))
            << text.toStdString() << " / " << what.toStdString();
    }
    // A text without the searched one is handed back without a copy.
    const QString plain = q(u"the quick brown fox");
    EXPECT_EQ(replacedAll(plain, u"slow", u"x").constData(), plain.constData());
}
