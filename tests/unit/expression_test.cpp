// Terms, arithmetic and conditions: each table row is a term (or a
// condition) and the value it must give.
#include "test_support.h"

#include "engine/calc_cache.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/resource_tables.h"
#include "engine/variables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;


// Literal numbers come back as written, with leading zeros, spaces, the &H form and a plus sign
// all kept. Brackets of either width are removed, and 「」 lose their marks while their inside stays
// as it is, nested marks and a ＆ included. 1＋2＆「x」 gives 3x, so the sum is worked out before the
// join. A term of only spaces gives "", but " 12 " keeps its spaces.
TEST(ExprTerm, NumbersLiteralsAndJoins)
{
    TestEngine t;
    expectTerms(t, {
        {u"007", u"007"},           {u" 12 ", u" 12 "},          {u"(5)", u"5"},
        {u"（5）", u"5"},           {u"&H10", u"&H10"},          {u"+5", u"+5"},
        {u"", u""},                 {u"   ", u""},               {u"  abc  ", u"abc"},
        {u"「こんにちは」", u"こんにちは"}, {u"「」", u""},
        {u"「a」＆「b」＆「c」", u"abc"}, {u"「a＆b」", u"a＆b"},   {u"1＋2＆「x」", u"3x"},
        {u"（「a」＆「b」）", u"ab"},  {u"［1+2］", u"3"},           {u"［abc］", u"abc"},
        {u"(abc)", u"abc"},          {u"「a「b」c」", u"a「b」c"},
    });
}

// The parts of a join or of brackets are linked to their kept forms once;
// a part too long to be kept is taken apart again on every run, and each
// run must see what the variables hold then.
TEST(ExprTerm, PartsOfTermsRunAgainSeeTheCurrentValues)
{
    // Only the last two terms hold this text, which makes their parts too long to be kept; the
    // first three stay short and go through the kept path.
    const QString longText(500, u'x');
    TestEngine t;
    // N is set to 1, 2 and 3 in turn. A part that held on to an earlier value would show the digit
    // of the run before.
    for (int run = 1; run <= 3; ++run) {
        setVariable(t.engine, q(u"N"), QString::number(run));
        for (const QString &term : {q(u"「<」＆N＆「>」"), q(u"（（N））"), q(u"「<」＆（N＋1）"),
                                    q(u"N＆「") + longText + q(u"」"), q(u"（「") + longText + q(u"」＆N）")}) {
            // The expected text is the term with its marks stripped and N put in. For run 2 and
            // 「<」＆（N＋1）, stripping gives <N＋1 and the first replace gives <3. N＋1 must be replaced
            // before the bare N; otherwise it becomes 2＋1 and no longer matches.
            QString expected = term;
            expected.remove(u'「').remove(u'」').remove(u'＆').remove(u'（').remove(u'）');
            expected.replace(q(u"N＋1"), QString::number(run + 1)).replace(u'N', QString::number(run));
            // evaluate, assignTerm and evaluateWithNumber all take apart the same term, and each
            // must agree with the others on every run.
            EXPECT_EQ(t.engine.evaluate(term), expected) << run << " " << term.left(20).toStdString();
            // The assignment reads the term again, so a part kept by the evaluate call just before
            // it must still see this run's N.
            assignTerm(t.engine, q(u"X"), term);
            EXPECT_EQ(getVariable(t.engine, q(u"X")).value, expected) << run;
            EXPECT_EQ(evaluateWithNumber(t.engine, term).text(), expected) << run;
        }
    }
}

TEST(ExprTerm, LiteralInterpolation)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("x"), QStringLiteral("a"));
    setVariable(t.engine, QStringLiteral("y"), q(u"［x］"));
    setVariable(t.engine, QStringLiteral("n"), QStringLiteral("0"));
    // N gets a number after its text was set to 0. So 「k［n］」 can only give k42 if interpolation
    // writes the digits from the number itself.
    setVariableNumber(t.engine, QStringLiteral("n"), 42);  // its text not written yet
    setVariable(t.engine, QStringLiteral("m"), QStringLiteral("-7"));
    setVariable(t.engine, QStringLiteral("z"), QStringLiteral("007"));
    // Each ［name］ inside 「」 is replaced by that name's value. A bracket with no partner is left as
    // it stands, and the value put in is not scanned again.
    expectTerms(t, {
        {u"「［1+2］円」", u"3円"},
        {u"「k［n］」", u"k42"},          // whole numbers give their digits
        {u"「［m］［n］［m］」", u"-742-7"},
        {u"「［z］」", u"007"},           // a number written otherwise keeps its text
        {u"「［x］［x］」", u"aa"},
        {u"「［未知］です」", u"です"},    // a word that stands for itself leaves nothing
        {u"「［5］」", u""},               // so does a number, which is its own value
        {u"「［y］」", u"［x］"},          // an inserted value is not searched again
        {u"「［x」", u"［x"},              // no closing bracket: nothing replaced
        {u"「x］［x］」", u"x］a"},
    });
}

TEST(ExprTerm, ArithmeticTable)
{
    TestEngine t;
    // Trace of the rules these rows fix: 2^3^2 is 8^2 = 64, so powers run left to right. -2^2 is
    // -4, so the power comes before the sign. 8-3-2 and 2*3%4 (6%4 = 2) also work left to right.
    // Dividing or taking % by zero leaves the left side (10, 7). 7￥2 drops the fraction of 3.5.
    // Unbalanced brackets are tolerated, and full-width digits read as digits.
    expectTerms(t, {
        {u"1+2*3", u"7"},      {u"(1+2)*3", u"9"},     {u"（1＋2）×3", u"9"},
        {u"2^3^2", u"64"},     {u"7÷2", u"3.5"},       {u"7￥2", u"3"},
        {u"-7%3", u"-1"},      {u"-(2+3)", u"-5"},     {u"10/0", u"10"},
        {u"0.1+0.2", u"0.3"},  {u"&H10+1", u"17"},     {u"-2^2", u"-4"},
        {u"2*-3", u"-6"},      {u"2^-1", u"0.5"},      {u"5--3", u"8"},
        {u"8-3-2", u"3"},      {u"2*3%4", u"2"},       {u"2.5%1", u"0"},
        {u"3.5\\1", u"4"},     {u"7%0", u"7"},         {u"0^-1", u"0"},
        {u"(-8)^(1/3)", u"-8"}, {u"1e308*10", u"1E+308"}, {u"1 + 2", u"3"},
        {u"(1+2", u"3"},       {u"1+2)", u"3"},        {u"１＋２", u"3"},
        {u"1/3*3", u"1"},      {u"1e3+1", u"1001"},
    });
}

TEST(ExprTerm, OperandsThatDoNotReadAsNumbers)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("x"), QStringLiteral("abc"));
    setVariable(t.engine, QStringLiteral("y"), QStringLiteral("12abc"));
    setVariable(t.engine, QStringLiteral("z"), QString());
    // Operands are read for the number they start with. x (abc) counts 0, y (12abc) counts 12 so
    // y+1 is 13, and the empty z counts 0. So x+y*2 is 0+24.
    expectTerms(t, {
        {u"x*2", u"0"},   {u"2*x", u"0"}, {u"x*2+x", u"0"}, {u"y+1", u"13"},
        {u"z+1", u"1"},   {u"x+y*2", u"24"}, {u"「a b」+1", u"1"},
    });
    // The same expression gives the same value each time.
    EXPECT_EQ(t.eval(QStringLiteral("x*2+5")), QStringLiteral("5"));
    // The first call may leave a kept form of the expression behind (see the cache test below).
    // This second call must read x the same way from it and give 5 again.
    EXPECT_EQ(t.eval(QStringLiteral("x*2+5")), QStringLiteral("5"));
    // Operands that do not read as numbers are quiet: no message box is shown for them.
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(CalcArithmetic, MissingOperandsAndStrayBrackets)
{
    TestEngine t;
    const struct {
        const char16_t *expression;
        double value;
    } cases[] = {
        {u"+5", 5},  {u"2*", 2},    {u"*", 0},    {u"", 0},     {u"()", 0},
        {u")(", 0},  {u"--", -1},   {u"2*-", 2},  {u"^^3", 3},  {u"(((", 0},
        {u"1+", 1},  {u"-", -1},     {u")5", 5},   {u"2 3", 2},
    };
    // calculate gives the double itself, not the text. So a missing right side shows as the left
    // side left alone (2* gives 2), a lone - gives -1, and the second number in "2 3" is dropped.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(calculate(t.engine, q(c.expression)), c.value)
            << q(c.expression).toStdString();
}

TEST(CalcArithmetic, NestedRightSidesKeepTheirOrder)
{
    // Right sides that are themselves sums or products keep the values
    // below them on the stack.
    TestEngine t;
    // With x = 3: 10-(2-(x-1)) is 10-(2-2) = 10, and 100/(2*(x+2)) is 100/10 = 10. A right side
    // that lost the value below it on the stack would give neither.
    setVariable(t.engine, QStringLiteral("x"), QStringLiteral("3"));
    const struct {
        const char16_t *expression;
        double value;
    } cases[] = {
        {u"2*(3+4)", 14},       {u"(1+2)*(x+4)", 21},    {u"10-(2-(x-1))", 10},
        {u"100/(2*(x+2))", 10}, {u"1+2*x-4", 3},         {u"2*x+4*5", 26},
        {u"7%(2+1)", 1},        {u"(8\\3)*2", 4},       {u"x-1-1", 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(calculate(t.engine, q(c.expression)), c.value)
            << QString::fromUtf16(c.expression).toStdString();
}

TEST(CalcArithmetic, SelfContainedOperandsEndWithoutLooping)
{
    TestEngine t;
    // An unclosed bracket or literal protects nothing, so the operand text
    // is arithmetic again; it is read as a number instead of re-entered.
    EXPECT_EQ(t.eval(q(u"未知(a+b")), QStringLiteral("0"));
    EXPECT_EQ(t.eval(q(u"「a+b")), QStringLiteral("0"));
    // Here the operand text starts with 7, so reading it as a number gives 7 instead of going into
    // the bracket again.
    EXPECT_DOUBLE_EQ(calculate(t.engine, q(u"7(a+b")), 7);
}

TEST(CalcArithmetic, CallOperandsStayWholeAndUnknownCallsReport)
{
    TestEngine t;
    // The whole call 未知(a+b, c) is one operand. Unknown, it counts as 0 in the sum, so +1 gives 1.
    EXPECT_EQ(t.eval(q(u"未知(a+b, c)+1")), QStringLiteral("1"));
    ASSERT_EQ(t.user.boxes.size(), 1u);
    // The message quotes the call with its brackets written full width, even though half-width
    // brackets were used in the expression.
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(q(u"「未知（a+b, c）」という関数または配列は、見つかりません。")))
        << t.user.boxes[0].text.toStdString();
    // Masking the style leaves only the bits that are compared with the box::Icon values.
    EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconInformation);
}

TEST(CalcArithmetic, CacheKeepsThePostfixFormWithLiteralsRead)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("x"), QStringLiteral("1"));
    // x = 1, and &H10 reads as 16: 1*2+16 = 18.
    EXPECT_DOUBLE_EQ(calculate(t.engine, QStringLiteral("x*2+&H10")), 18);
    const QVector<PostfixToken> *form = t.engine.calcCache->find(QStringLiteral("x*2+&H10"));
    ASSERT_NE(form, nullptr);
    // Each operand that an operator takes at once carries that operator.
    ASSERT_EQ(form->size(), 3);
    EXPECT_EQ((*form)[0].text, QStringLiteral("x"));
    EXPECT_EQ((*form)[0].takenBy, 0);
    // The 2 and the &H10 are kept already read as numbers (2 and 16), so a later run does not
    // parse them again.
    EXPECT_TRUE((*form)[1].literal);
    EXPECT_DOUBLE_EQ((*form)[1].number, 2);
    EXPECT_EQ((*form)[1].takenBy, 3);
    EXPECT_DOUBLE_EQ((*form)[2].number, 16);
    EXPECT_EQ((*form)[2].takenBy, 1);
    // Only the named operand is evaluated again.
    setVariable(t.engine, QStringLiteral("x"), QStringLiteral("5"));
    // Only x is looked up again: 5*2+16 = 26.
    EXPECT_DOUBLE_EQ(calculate(t.engine, QStringLiteral("x*2+&H10")), 26);
    // A one-token form is not kept.
    calculate(t.engine, QStringLiteral("(x)"));
    EXPECT_EQ(t.engine.calcCache->find(QStringLiteral("(x)")), nullptr);
}

TEST(ExprTerm, UnknownNames)
{
    TestEngine t;
    EXPECT_EQ(t.eval(q(u"未知")), q(u"未知"));
    // An unknown name, or a call of one with empty brackets, comes back as written and shows no
    // box.
    EXPECT_EQ(t.eval(q(u"未知（）")), q(u"未知（）"));
    EXPECT_TRUE(t.user.boxes.empty());
    // With an argument inside, the unknown call still comes back as written, but now one box is
    // shown.
    EXPECT_EQ(t.eval(q(u"未知（1）")), q(u"未知（1）"));
    ASSERT_EQ(t.user.boxes.size(), 1u);

    // Reporting to a host also logs the word that held nothing.
    t.engine.error.mode = ErrorMode::Report;
    // In Report mode the error is counted, not shown. The count must rise by exactly one for the
    // one empty word.
    const int before = t.engine.reportedErrors();
    EXPECT_EQ(t.eval(q(u"無名")), q(u"無名"));
    EXPECT_EQ(t.engine.reportedErrors(), before + 1);
    EXPECT_TRUE(t.engine.error.message.contains(q(u"無名は、変数ですが何も保存されていません")))
        << t.engine.error.message.toStdString();
}

TEST(ExprTerm, VariablesAndNamedValues)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("A"), QStringLiteral("7"));
    const QHash<QString, QString> names{{q(u"情報"), QStringLiteral("64")},
                                        {QStringLiteral("A"), QStringLiteral("1")}};
    t.engine.namedValues = &names;
    // A variable comes before a named value of the same name (A gives 7, not 1), so 情報+A is 64+7 =
    // 71. The lowercase a still finds A.
    expectTerms(t, {{u"A", u"7"}, {u"情報", u"64"}, {u"情報+A", u"71"}, {u"a", u"7"}});
    // With namedValues cleared, 情報 is an unknown name again and comes back as itself.
    t.engine.namedValues = nullptr;
    EXPECT_EQ(t.eval(q(u"情報")), q(u"情報"));
}

// A value taken over by 〈XはY〉, or read with its number, keeps its text
// exactly: only a whole number written as numberToText writes it may be
// carried as a number.
TEST(ExprTerm, ValuesCarriedAsNumbersKeepTheirText)
{
    // These texts mix plain whole numbers with near misses: leading zeros, -0, 1.0, a plus sign,
    // an exponent, full-width digits, a trailing space, long digit runs and plain text. Each must
    // come back unchanged whichever way it was carried.
    const char16_t *texts[] = {u"12", u"-40", u"0", u"007", u"-0", u"1.0", u"+5", u"1E+3",
                               u"１２", u"12 ", u"99999999999999", u"1000000000000000", u"abc"};
    for (const char16_t *text : texts) {
        // A fresh engine for each text, so nothing kept from one text can leak into the next.
        TestEngine t;
        setVariable(t.engine, q(u"Y"), q(text));
        setVariable(t.engine, q(u"X"), QString());
        assignTerm(t.engine, q(u"X"), q(u"Y"));
        EXPECT_EQ(getVariable(t.engine, q(u"X")).value, q(text)) << q(text).toStdString();
        const TermValue read = evaluateWithNumber(t.engine, q(u"Y"));
        EXPECT_EQ(read.text(), q(text)) << q(text).toStdString();
        // Alongside the text, the number carried must be what parseNumericText gives for that same
        // text.
        EXPECT_EQ(read.number, parseNumericText(q(text))) << q(text).toStdString();
    }
    TestEngine t;
    // Numbers written straight into the term keep their written form too: 007 and 1.0 are not
    // rewritten.
    for (const char16_t *constant : {u"12", u"007", u"1.0"})
        EXPECT_EQ(evaluateWithNumber(t.engine, q(constant)).text(), q(constant));
}

TEST(Compare, CodesTable)
{
    TestEngine t;
    const struct {
        const char16_t *left;
        const char16_t *right;
        int code;
        bool expected;
    } cases[] = {
        {u"5", u"05", cmp::Equal, true},         {u"", u"0", cmp::Equal, true},
        {u"abc", u"「ABC」", cmp::Equal, false},  {u"a", u"「b」", cmp::NotEqual, true},
        {u"1,000", u"1000", cmp::Equal, true},   {u"007", u"「7」", cmp::Equal, true},
        {u"7", u"5", cmp::Greater, true},        {u"3", u"5", cmp::Greater, false},
        {u"abc", u"5", cmp::Greater, true},      {u"5", u"abc", cmp::Less, true},
        {u"5", u"5", cmp::GreaterEqual, true},   {u"6", u"5", cmp::LessEqual, false},
        {u"", u"1", cmp::Less, true},            {u"4", u"5", cmp::Less, true},
        {u"5", u"1 から 10", cmp::Equal, true},  {u"11", u"1 から 10", cmp::Equal, false},
        {u"abc", u"1 から 10", cmp::Equal, false}, {u"abc", u"0 から 1", cmp::Equal, true},
        {u"50", u"1 から x", cmp::Equal, true},  {u"02", u"1 または 2", cmp::Equal, true},
        {u"3", u"1 または 2", cmp::Equal, false}, {u"b", u"「a」 または 「b」", cmp::Equal, true},
        {u"12.5", u"\"数字\"", cmp::Equal, true}, {u"", u"\"数字\"", cmp::Equal, false},
        {u"abc", u"\"文字\"", cmp::Equal, true},  {u"12", u"\"文字\"", cmp::Equal, false},
        {u"ABC", u"\"大文字\"", cmp::Equal, true}, {u"AbC", u"\"大文字\"", cmp::Equal, false},
        {u"ＡＢＣ", u"\"大文字\"", cmp::Equal, false}, {u"1E5", u"\"大文字\"", cmp::Equal, false},
        {u"abc", u"\"小文字\"", cmp::Equal, true}, {u"", u"\"小文字\"", cmp::Equal, false},
        {u"ひらがな", u"\"ひらがな\"", cmp::Equal, true}, {u"らーめん", u"\"ひらがな\"", cmp::Equal, false},
        {u"", u"\"カタカナ\"", cmp::Equal, true}, {u"カタカナ", u"\"カタカナ\"", cmp::Equal, true},
        {u"abc ｱ", u"\"半角\"", cmp::Equal, true}, {u"ａｂｃ", u"\"半角\"", cmp::Equal, false},
        {u"ａｂｃ", u"\"全角\"", cmp::Equal, true}, {u"ｶﾞ", u"\"全角\"", cmp::Equal, false},
        {u"", u"\"空\"", cmp::Equal, true},       {u"x", u"\"空\"", cmp::Equal, false},
        {u"Hello", u"\"^h.*O$\"", cmp::Equal, true}, {u"Hello", u"\"^x\"", cmp::Equal, false},
        {u"abc", u"\"(\"", cmp::Equal, true},     {u"x", u"\"オブジェクト\"", cmp::Equal, false},
        {u"x", u" \"空\" ", cmp::Equal, false},   {u"x", u"y", 99, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compare(t.engine, q(c.left), q(c.right), c.code), c.expected)
            << q(c.left).toStdString() << " / " << q(c.right).toStdString() << " / " << c.code;
    // No comparison in the table, not even the unknown code, shows a box.
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(Compare, PatternNamedByAVariable)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("P"), QStringLiteral("^a\\d"));
    // The quoted P names the variable, so its value ^a\d is the pattern. A1b matches with case
    // ignored; xa1 fails the ^ anchor.
    EXPECT_TRUE(compare(t.engine, QStringLiteral("A1b"), QStringLiteral("\"P\""), cmp::Equal));
    EXPECT_FALSE(compare(t.engine, QStringLiteral("xa1"), QStringLiteral("\"P\""), cmp::Equal));
}

TEST(Compare, PathsOnTheFileSystem)
{
    TestEngine t;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString file = folder + QStringLiteral("/a.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString missing = folder + QStringLiteral("/none");
    // The same folder written with backslashes and a trailing backslash must still be seen as a
    // folder.
    const QString winFolder = QString(folder).replace(u'/', u'\\') + u'\\';
    const struct {
        QString path;
        const char16_t *word;
        bool expected;
    } cases[] = {
        {file, u"存在する", true},      {file, u"ファイル", true},     {file, u"フォルダ", false},
        {folder, u"存在する", true},    {folder, u"ファイル", false},  {folder, u"フォルダ", true},
        {winFolder, u"フォルダ", true}, {missing, u"存在する", false}, {missing, u"ファイル", false},
        {missing, u"フォルダ", false},  {QString(), u"存在する", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compare(t.engine, c.path, u'"' + q(c.word) + u'"', cmp::Equal), c.expected)
            << c.path.toStdString() << " " << q(c.word).toStdString();
}

TEST(CompareCondition, OneComparisonTable)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("A"), QStringLiteral("7"));
    setVariable(t.engine, QStringLiteral("B"), QString());
    setVariable(t.engine, QStringLiteral("C"), QStringLiteral("1,000"));
    setVariable(t.engine, QStringLiteral("D"), QStringLiteral("1e3"));
    const struct {
        const char16_t *condition;
        bool expected;
    } cases[] = {
        {u"C＝D", true},           {u"C＞999", true},       {u"A*2＝14", true},
        {u"A+0.5＞7", true},       {u"C＝「1000」", true},  {u"A-7＝B", true},
        {u"Aは 5より上", true},   {u"Aは 7より上", false}, {u"Aが 8より下", true},
        {u"Aは、7以上", true},     {u"Aが、6以下", false},  {u"Aが 7でない", false},
        {u"Aは 7", true},          {u"A＞＝5", true},        {u"A>=8", false},
        {u"A＝07", true},          {u"A<>7", false},         {u"A!=6", true},
        {u"A＜＞7", false},        {u"A<8", true},           {u"A＞7", false},
        {u"Bは 0", true},          {u"B=0", true},           {u"Aが 1 から 10", true},
        {u"Aは 1 または 7", true}, {u"Aは \"数字\"", true},  {u"Bは \"数字\"", false},
        {u"「a=b」＝「a=b」", true}, {u"A=7でない", true},   {u"Aは 「は、」", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(evaluateComparison(t.engine, q(c.condition)), c.expected)
            << q(c.condition).toStdString();
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(CompareCondition, VariablesHoldingNumbersAgainstWrittenNumbers)
{
    // A variable that holds a whole number, compared with a whole number
    // written out, and the sides around it that are not both so.
    TestEngine t;
    // N and M hold numbers set without text. T holds the text 05, X holds a text that is no
    // number, and E is empty.
    setVariableNumber(t.engine, QStringLiteral("N"), 5);
    setVariableNumber(t.engine, QStringLiteral("M"), -3);
    setVariable(t.engine, QStringLiteral("T"), QStringLiteral("05"));
    setVariable(t.engine, QStringLiteral("X"), QStringLiteral("abc"));
    setVariable(t.engine, QStringLiteral("E"), QString());
    const struct {
        const char16_t *condition;
        bool expected;
    } cases[] = {
        {u"N＞4", true},        {u"N＝5", true},         {u"N<>5", false},      {u"N＞＝6", false},
        {u"N＜＝5", true},      {u"Nは 5", true},        {u"Nが 5でない", false}, {u"Nは 4より上", true},
        {u"Nが 1 から 5", true}, {u"M＜0", true},        {u"M＝-3", true},      {u"T＝5", true},
        {u"T＞4", true},        {u"X＝0", false},        {u"E＝0", true},       {u"E＜1", true},
        {u"5＝N", true},        {u"N＝05", true},        {u"N＝5.5", false},    {u"未知＝5", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(evaluateComparison(t.engine, q(c.condition)), c.expected)
            << q(c.condition).toStdString();
}

TEST(CompareCondition, UnreadableConditionsReportNumberThree)
{
    // Four conditions that cannot be read: no space after は, no operator at all, an operator mixed
    // with a suffix, and a whole condition inside 「」.
    const char16_t *cases[] = {u"Aは5より上", u"A", u"A＞5より上", u"「A＝1」"};
    for (const char16_t *condition : cases) {
        // A fresh engine for each case, so that exactly one box is counted for each.
        TestEngine t;
        setVariable(t.engine, QStringLiteral("A"), QStringLiteral("7"));
        EXPECT_FALSE(evaluateComparison(t.engine, q(condition))) << q(condition).toStdString();
        ASSERT_EQ(t.user.boxes.size(), 1u) << q(condition).toStdString();
        // Only the first ten characters are compared; the rest of the message may carry the
        // condition.
        EXPECT_TRUE(t.user.boxes[0].text.startsWith(catalogueMessage(3).left(10)));
        EXPECT_EQ(t.user.boxes[0].style & 0x70, box::IconWarning);
    }
}

TEST(CompareCondition, DefaultCodeAndSuffixForm)
{
    TestEngine t;
    setVariable(t.engine, QStringLiteral("A"), QStringLiteral("7"));
    // "Aが 5" has no operator of its own, so the code passed in decides: 7 > 5.
    EXPECT_TRUE(evaluateComparison(t.engine, q(u"Aが 5"), cmp::Greater));
    EXPECT_FALSE(evaluateComparison(t.engine, q(u"A＝5"), cmp::Greater));  // the operator decides
    const struct {
        const char16_t *right;
        bool expected;
    } cases[] = {
        {u"5より上", true}, {u"7でない", false}, {u"7", true},
        {u"07", true},      {u"8以下", true},  {u"8 以上", false},
    };
    // The suffix picks the comparison, and none means equal. 7 equals 07 as numbers, 8以下 holds for
    // 7, and 8 以上 does not.
    for (const auto &c : cases)
        EXPECT_EQ(compareBySuffix(t.engine, QStringLiteral("7"), q(c.right)), c.expected)
            << q(c.right).toStdString();
}

TEST(CalcCommands, AddSubtractAndCalculate)
{
    const struct {
        const char16_t *program;
        const char16_t *shown;
    } cases[] = {
        {u"Xは 5\r\nXに3を足せ\r\nXを表示", u"8"},
        {u"Xは 5\r\nXに足せ\r\nXを表示", u"6"},
        {u"Xは 「abc」\r\nXに3を足せ\r\nXを表示", u"3"},
        {u"Xは 5\r\nXに「abc」を足せ\r\nXを表示", u"6"},
        {u"Yに2.5を足せ\r\nYを表示", u"2.5"},
        {u"Xは 10\r\nXから3を引け\r\nXを表示", u"7"},
        {u"Zから4を引け\r\nZを表示", u"-4"},
        {u"Xは 0.1\r\nXに0.2を足せ\r\nXを表示", u"0.3"},
        {u"Xは 2\r\nXに（X＋1）×2を足せ\r\nXを表示", u"8"},
    };
    for (const auto &c : cases) {
        // Each program runs on an engine of its own, so X does not carry over from one case to the
        // next.
        TestEngine t;
        EXPECT_EQ(t.run(q(c.program)), QStringList{q(c.shown)}) << q(c.program).toStdString();
    }
}

TEST(CalcCommands, CalculateLeavesItsValueInLastResult)
{
    TestEngine t;
    t.run(q(u"1+2*3を計算"));
    EXPECT_EQ(t.engine.lastResult.text(), QStringLiteral("7"));
    // The variable holds the expression as text, and 計算 works out what it holds: 2^10 = 1024.
    t.run(q(u"式は 「2^10」\r\n式を計算"));
    EXPECT_EQ(t.engine.lastResult.text(), QStringLiteral("1024"));
}

TEST(CalcCommands, SubtractWithoutItsVariableReports)
{
    TestEngine t;
    const QStringList shown = t.run(q(u"3を引け"));
    ASSERT_EQ(shown.size(), 1);
    // With nothing to subtract from, the one text shown is catalogue message 35; only its first
    // ten characters are compared.
    EXPECT_TRUE(shown[0].startsWith(catalogueMessage(35).left(10))) << shown[0].toStdString();
}
