// Regular expressions in values: パターン置き換え and パターン取り出し. Each row
// is a term, the value it must give, and the message it must report (none
// when `error` is 0).
#include "test_support.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;

struct PatternCase {
    const char16_t *term;
    const char16_t *value;
    int error = 0;
    int icon = 0;
    const char16_t *message = u"";  // the reported text before the location line
};

constexpr int Error = box::IconError;
constexpr int Information = box::IconInformation;

// Thirty-odd "a" and a "b": nested repetition backtracks without end.
#define PATHOLOGICAL u"「aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab」,「(a+)+$」"

}  // namespace

TEST(PatternFunctions, Table)
{
    TestEngine t;
    const PatternCase cases[] = {
        // Replacement: every match, or the first with 先頭のみ.
        {u"パターン置き換え（「abc123」,「[0-9]」,「#」）", u"abc###"},
        {u"パターン置換（「abc123」,「[0-9]」,「#」,区別しない,先頭のみ）", u"abc#23"},
        {u"パターン置き換え（「2024-01-05」,「(\\d+)-(\\d+)-(\\d+)」,「$3/$2/$1」）", u"05/01/2024"},
        // "$" codes.
        {u"パターン置き換え（「abc」,「b」,「[$&]」）", u"a[b]c"},
        {u"パターン置き換え（「abc」,「b」,「<$`|$'>」）", u"a<a|c>c"},
        {u"パターン置き換え（「abc」,「b」,「$$」）", u"a$c"},
        {u"パターン置き換え（「abc」,「b」,「$」）", u"a$c"},
        {u"パターン置き換え（「abc」,「b」,「$0$x」）", u"a$0$xc"},
        {u"パターン置き換え（「abc」,「(b)」,「$2」）", u"a$2c"},
        {u"パターン置き換え（「abc」,「(b)」,「$10」）", u"ab0c"},
        {u"パターン置き換え（「abc」,「(b)」,「[$01]」）", u"a[b]c"},
        {u"パターン置き換え（「abcdefghij」,「(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)」,「$10-$1」）", u"j-a"},
        {u"パターン置き換え（「abc」,「(x)?b」,「[$1]」）", u"a[]c"},
        // After an empty match the search goes on one character later.
        {u"パターン置き換え（「baaac」,「a*」,「-」）", u"-b--c-"},
        {u"パターン置き換え（「ab」,「」,「-」）", u"-a-b-"},
        {u"パターン置き換え（「b」,「x*|b」,「-」）", u"-b-"},
        // "^" and "$" match only at the ends of the whole text.
        {u"パターン置き換え（「a」＆改行＆「a」,「a$」,「x」）", u"a\r\nx"},
        {u"パターン置き換え（「a」＆改行＆「a」,「^a」,「x」）", u"x\r\na"},
        {u"パターン置き換え（「あい」,「\\u3042」,「x」）", u"xい"},
        // The word 区別する turns case-insensitive matching on; every
        // argument of パターン置き換え is evaluated, so 「区別する」 counts.
        {u"パターン置き換え（「ABC」,「abc」,「x」,区別する）", u"x"},
        {u"パターン置き換え（「ABC」,「abc」,「x」,「区別する」）", u"x"},
        {u"パターン置き換え（「ABC」,「abc」,「x」）", u"ABC"},
        {u"パターン置き換え（「ABC」,「abc」,「x」,区別しない）", u"ABC"},
        // Extraction as a list, escaped; the first match alone unescaped.
        {u"パターン取り出し（「a1b22c333」,「[0-9]+」）", u"1,22,333"},
        {u"パターン取り出し（「a1b22c333」,「[0-9]+」,,,先頭のみ）", u"1"},
        {u"パターン取り出し（「abc」,「[0-9]+」）", u""},
        {u"パターン取り出し（「abc」,「[0-9]+」,,,先頭のみ）", u""},
        {u"パターン取り出し（「a,b;c」,「[a-z],[a-z]」）", u"a{**}b"},
        {u"パターン取り出し（「a,b;c」,「[a-z],[a-z]」,,,先頭のみ）", u"a,b"},
        {u"パターン取り出し（「baaac」,「a*」）", u",aaa,,"},
        {u"パターン取り出し（「b」,「x*|b」）", u","},
        // Groups: one column per group, one row per match.
        {u"パターン取り出し（「a1b22」,「[a-z]([0-9]+)」,サブマッチ）", u"1,22"},
        {u"パターン取り出し（「x=1;y=2」,「(\\w)=(\\d)」,サブマッチ）", u"x,1\r\ny,2"},
        {u"パターン取り出し（「x=1;y=2」,「(\\w)=(\\d)」,サブマッチ,,先頭のみ）", u"x,1"},
        {u"パターン取り出し（「a,b=1」,「([a-z,]+)=(\\d)」,サブマッチ）", u"a{**}b,1"},
        {u"パターン取り出し（「ab」,「(x)?(b)」,サブマッチ）", u",b"},
        {u"パターン取り出し（「abc」,「([0-9]+)」,サブマッチ）", u""},
        // The option words of パターン取り出し count only as bare words.
        {u"パターン取り出し（「a1b22」,「[0-9]+」,「サブマッチ」）", u"1,22"},
        {u"パターン取り出し（「aAa」,「a」,,区別する）", u"a,A,a"},
        {u"パターン取り出し（「aAa」,「a」,,「区別する」）", u"a,a"},
        {u"パターン取り出し（「aAa」,「a」）", u"a,a"},
        // Groups asked of a pattern without groups.
        {u"パターン取り出し（「a1b22」,「[0-9]+」,サブマッチ）", u"", 28, Information,
         u"パターンにサブマッチ「( )」が指定されていません"},
        // A pattern the matcher rejects: the code alone for パターン置き換え,
        // code and description for パターン取り出し.
        {u"パターン置き換え（「abc」,「(a」,「x」）", u"", 38, Error,
         u"正規表現が正しくありません。エラー番号:114"},
        {u"パターン取り出し（「abc」,「(a」）", u"", 38, Error,
         u"正規表現が正しくありません。エラー番号:114:missing closing parenthesis"},
        // A pattern that would backtrack without end stops at the match limit.
        {u"パターン置き換え（" PATHOLOGICAL u",「x」）", u"", 38, Error,
         u"正規表現が正しくありません。エラー番号:-47"},
        {u"パターン取り出し（" PATHOLOGICAL u"）", u"", 38, Error,
         u"正規表現が正しくありません。エラー番号:-47:match limit exceeded"},
    };
    for (const PatternCase &c : cases) {
        const QString term = q(c.term);
        SCOPED_TRACE(term.toStdString());
        t.user.boxes.clear();
        t.engine.error.errNum = 0;
        EXPECT_EQ(t.eval(term), q(c.value));
        if (c.error == 0) {
            EXPECT_TRUE(t.user.boxes.empty());
            continue;
        }
        ASSERT_EQ(t.user.boxes.size(), 1u);
        EXPECT_EQ(t.engine.error.errNum, c.error);
        EXPECT_EQ(t.user.boxes[0].style & 0x70, c.icon);
        const QString shown = t.user.boxes[0].text;
        EXPECT_EQ(shown.left(shown.indexOf(u'\r')), q(c.message));
    }
}
