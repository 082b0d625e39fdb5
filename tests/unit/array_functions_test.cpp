// The functions on arrays, tables and dictionaries, and the statistics:
// each row is a call and the value it must give. The call's arguments
// may name the variables T (a table) and D (a dictionary).
#include "test_support.h"

#include "engine/variables.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;
// Turns each LF of a table literal into CR LF, so the rows below can be written with "\n" both for
// the variables T and D and for the expected values.
QString lines(const char16_t *text) { return q(text).replace(u'\n', QStringLiteral("\r\n")); }

// One row of a table: the term to evaluate, the text it must give, and the message number it must
// report.
struct CallCase {
    const char16_t *call;
    const char16_t *value;  // "\n" stands for CR LF
    int error = 0;          // the message number the call reports, or 0
};

// Each case gets a fresh TestEngine with T and D set anew, so no variable, message box or error
// state carries over from one call to the next; the value is checked even when an error is
// expected, because a failing call still gives a result.
void expectCalls(std::initializer_list<CallCase> cases)
{
    for (const CallCase &c : cases) {
        TestEngine t;
        // T has rows of 3, 2 and 3 cells, so it holds 8 cells in 3 rows, and its widest row gives
        // 3 columns.
        setVariable(t.engine, q(u"T"), lines(u"1,a,x\n2,b\n3,c{**}d,y"));
        setVariable(t.engine, q(u"D"), lines(u"a=1\nB=x{*n}y\nc=3"));
        EXPECT_EQ(t.eval(q(c.call)), lines(c.value)) << q(c.call).toStdString();
        if (c.error == 0) {
            EXPECT_TRUE(t.user.boxes.empty()) << q(c.call).toStdString();
        } else {
            // With an error expected, exactly one box must have been shown, and its number must be
            // the one the engine recorded.
            EXPECT_EQ(t.user.boxes.size(), 1u) << q(c.call).toStdString();
            EXPECT_EQ(t.engine.error.errNum, c.error) << q(c.call).toStdString();
        }
    }
}

}  // namespace

// The lookup of "b" finds the key B and gives x CR LF y, so 辞書 ignores letter case where 辞書削除 does
// not.
TEST(ArrayFunctions, Dictionaries)
{
    expectCalls({
        {u"辞書（D,「b」）", u"x\ny"},
        {u"辞書（D,「z」）", u""},
        {u"辞書（「k=v」,「K」）", u"v"},
        {u"辞書一覧（D）", u"a,B,c"},
        {u"辞書一覧（「a=1」＆改行＆「no key」）", u"a,"},
        {u"辞書削除（D,「B」）", u"a=1\n\nc=3"},
        {u"辞書削除（D,「b」）", u"a=1\nB=x{*n}y\nc=3"},  // exact letter case only
        {u"辞書一覧（辞書削除（D,「a」））", u",B,c"},
    });
}

TEST(ArrayFunctions, CountingCuttingJoining)
{
    expectCalls({
        {u"配列数（「1,2、3，4」）", u"4"},
        {u"配列数（T）", u"8"},
        {u"配列数（T,「行」）", u"3"},
        {u"配列数（Tから「列」方向）", u"3"},
        {u"配列数（「」）", u"0"},
        {u"配列数（「1,2」＆改行）", u"2"},
        {u"区切れ（「a-b,c-d」,「-」）", u"a,b{**}c,d"},
        {u"区切れ（「a-b」を「」で）", u"a-b"},
        {u"行区切り（「a」＆改行＆「b,c」）", u"a,b{**}c"},
        {u"繋げろ（「a{**}b,c、d」,「/」）", u"a,b/c/d"},
        {u"繋げろ（「1,2」を改行で）", u"1\n2"},
    });
}

// A negative column number gives an empty text and reports message 99.
TEST(ArrayFunctions, PickingAndSearching)
{
    expectCalls({
        {u"配列取り出し（T,「b」,0）", u"b"},
        {u"配列取り出し（「apple,Banana,cherry」,「an」）", u"Banana"},
        {u"配列取り出し（「apple,Banana,cherry」,「a」,すべて,「一致しない」）", u"cherry"},
        {u"配列取り出し（「apple,Banana,cherry」,「b」,0,「」,「区別しない」）", u"Banana"},
        {u"配列取り出し（Tから「,」を2列目）", u"c{**}d"},
        {u"配列検索（T,「c,d」）", u"7"},
        {u"配列検索（T,「b」,2）", u"2"},
        {u"配列検索（T,「y」,すべて）", u"3"},
        {u"配列検索（「ab,b,abc」,「b」,0,「完全一致」）", u"2"},
        {u"配列検索（「AB,b」,「a」,0,「区別しない」）", u"1"},
        {u"配列検索（「AB,b」,「a」）", u""},
        {u"列検索（T,「c」,2）", u"3,c{**}d,y"},
        {u"列検索（T,「x」,すべて）", u"1,a,x"},
        {u"列検索（T,「z」,2）", u""},
        {u"列取り出し（T,2）", u"a,b,c{**}d"},
        {u"列取り出し（Tから3列目）", u"x,,y"},
        {u"列取り出し（T,-1）", u"", 99},
    });
}

// A position out of range leaves the array as it was: message 10 for items and columns, 9 for
// rows, and 41 when the position is no number.
TEST(ArrayFunctions, RemovingAndInserting)
{
    expectCalls({
        {u"配列削除（「a,b、c」,2）", u"a,c"},
        {u"配列削除（T,2行目）", u"1,a,x\n3,c{**}d,y"},
        {u"配列削除（T,3列目）", u"1,a\n2,b\n3,c{**}d"},
        {u"配列削除（「a,b」,1+1）", u"a"},
        {u"配列削除（「a,b」,3）", u"a,b", 10},
        {u"配列削除（T,4行目）", u"1,a,x\n2,b\n3,c{**}d,y", 9},
        {u"配列削除（T,0列目）", u"1,a,x\n2,b\n3,c{**}d,y", 10},
        {u"配列削除（「a,b」,どこか）", u"a,b", 41},
        {u"配列挿入（「a,b」,2,「x、y」）", u"a,x,y,b"},
        {u"配列挿入（「a,b」,9,「x」）", u"a,b,x"},
        {u"配列挿入（「」,1,「x,y」）", u"x,y"},
        {u"配列挿入（T,「2行目」,「p,q」）", u"1,a,x\np,q\n2,b\n3,c{**}d,y"},
        {u"配列挿入（「1,2」＆改行＆「3」,「3列目」,「p,q,r」）", u"1,2,p\n3,,q\n,,r"},
        {u"配列挿入（「a」,0,「x」）", u"a", 10},
        {u"配列挿入（「a」,「0行目」,「x」）", u"a", 9},
        {u"配列挿入（「a」,どこ,「x」）", u"a", 41},
    });
}

// Processing column 3 changes only the rows that have a third cell and reports message 41, because
// row 2 has only two cells.
TEST(ArrayFunctions, ProcessingAndConditions)
{
    expectCalls({
        {u"配列処理（「1,2,3」,全部,「それ*2」）", u"2,4,6"},
        {u"配列処理（T,2行目,それ＆「!」）", u"1,a,x\n2!,b!\n3,c{**}d,y"},
        {u"配列処理（T,2列目,「<」＆それ＆「>」）", u"1,<a>,x\n2,<b>\n3,<c{**}d>,y"},
        {u"配列処理（T,3列目,「[」＆それ＆「]」）", u"1,a,[x]\n2,b\n3,c{**}d,[y]", 41},
        {u"配列処理（T,5行目,それ）", u"1,a,x\n2,b\n3,c{**}d,y", 9},
        {u"配列判別（「5,12,7,30」,それ＞10）", u"2,4"},
        {u"配列判別（Tをそれ＝「b」で2列目）", u"2"},
        {u"判別（1＜2,「小」,「大」）", u"小"},
        {u"判別（3＜2について「小」と「大」で）", u"大"},
        {u"判別（3＜2）", u"0"},
        {u"判別（2＜3）", u"1"},
    });
    // 配列判別 leaves the element in それ while it tests
    TestEngine t;
    // After the call, それ still holds "b", the last element that was tested.
    t.eval(q(u"配列判別（「a,b」,それ＝「b」）"));
    EXPECT_EQ(t.eval(q(u"それ")), q(u"b"));
}

// 偏差値 is 50 plus ten times the distance from the mean over the spread: for 1,3 the mean is 2 and
// the spread is 1, giving 40,60. For 2,2 every value is 50.
TEST(ArrayFunctions, Statistics)
{
    expectCalls({
        {u"合計（「1,2,3.5」）", u"6.5"},
        {u"合計（Tから1列目）", u"6"},
        {u"合計（「1,x,2」）", u"3"},
        {u"平均（「1,,2」）", u"1.5"},
        {u"平均（「」）", u"0"},
        {u"最大値（「-3,-5」）", u"-3"},
        {u"最小値（「3,5」）", u"3"},
        {u"最大値（「,4,9,」）", u"9"},
        {u"最大値（T,1）", u"3"},
        {u"最小値（T,1列目）", u"1"},
        {u"偏差値（「1,3」）", u"40,60"},
        {u"偏差値（「1,2,3,4」）", u"36.58,45.53,54.47,63.42"},
        {u"偏差値（「2,2」）", u"50,50"},
    });
}

TEST(ArrayFunctions, Answer)
{
    TestEngine t;
    t.engine.lastResult = q(u"前の結果");
    EXPECT_EQ(t.eval(q(u"それ")), q(u"前の結果"));
    EXPECT_EQ(t.eval(q(u"応答")), q(u"前の結果"));
    // A result made only of MarkChar reads as the word オブジェクト, not as the mark itself.
    t.engine.lastResult = QString(MarkChar);
    EXPECT_EQ(t.eval(q(u"それ")), q(u"オブジェクト"));
}
