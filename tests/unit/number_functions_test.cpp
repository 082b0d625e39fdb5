// The numeric, colour and system-information functions, called as scripts
// call them.
#include "test_support.h"

#include "engine/number_text.h"
#include "engine/number_values.h"
#include "engine/protection.h"
#include "library/colour_text.h"
#include "library/number_functions.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

using namespace orvel;
using namespace orvel::testing;


// Each pair is a script term and the exact text the engine returns for it. For 四捨五入, k=2 on
// 3.14159 gives 3.1 and k=3 gives 3.14, so k names the digit that is rounded, one place past those
// kept. k=0 and k=1 both round to whole numbers (2.5→3, 1234.5→1235), and k=-1 and k=-2 round to
// tens and hundreds (1235→1240, -1250→-1300). 切り捨て instead keeps k decimals: 3.14159 at 2 gives
// 3.14.
TEST(NumberFunctions, RoundingTruncatingAndRaising)
{
    TestEngine t;
    // In the 切り上げ cases, 1.05 gives 1 while 1.11 gives 2, so a value less than 0.1 above a whole
    // number is not raised. With k=2, 1.234 gives 1.24 and 1.201 gives 1.21. -1.05 gives -1, and a
    // whole 4 stays 4.
    expectTerms(t, {
        // half away from zero; k names the place where rounding happens
        {u"四捨五入（2.5,0）", u"3"},          {u"四捨五入（-2.5,0）", u"-3"},
        {u"四捨五入（2.4999,0）", u"2"},       {u"四捨五入（3.14159,2）", u"3.1"},
        {u"四捨五入（3.15,2）", u"3.2"},        {u"四捨五入（3.14159,3）", u"3.14"},
        {u"四捨五入（1234.5,1）", u"1235"},    {u"四捨五入（1234.5,-1）", u"1230"},
        {u"四捨五入（1235,-1）", u"1240"},     {u"四捨五入（-1250,-2）", u"-1300"},
        {u"四捨五入（3.14159から2位）", u"3.1"},
        // toward zero; k counts the decimals kept
        {u"切り捨て（3.14159,2）", u"3.14"},    {u"切り捨て（1234.5,-1）", u"1230"},
        {u"切り捨て（-3.7,0）", u"-3"},         {u"切り捨て（-3.79,1）", u"-3.7"},
        {u"切り捨て（9.99）", u"9"},
        // toward minus infinity
        {u"小数切り捨て（-3.7）", u"-4"},       {u"小数切り捨て（3.7）", u"3"},
        {u"小数切り捨て（-1.5）", u"-2"},
        // raised by 0.9, not a full ceiling
        {u"切り上げ（1.05,0）", u"1"},          {u"切り上げ（1.11,0）", u"2"},
        {u"切り上げ（1.2）", u"2"},             {u"切り上げ（1.234,2）", u"1.24"},
        {u"切り上げ（1.201,2）", u"1.21"},      {u"切り上げ（-1.05）", u"-1"},
        {u"切り上げ（4）", u"4"},
    });
}

// A text argument goes through the leading-number reader instead of failing: 「abc」 reads as 0,
// 「１２ab」 as 12 and 「-3kg」 as -3, whose absolute value is 3. Undefined results come back as empty
// text: the square root of -4, ログ of 0 or -1, and ログ with base 1 or 0. Results are written with
// fifteen significant digits and trailing zeros are dropped, so 平方（2） gives 1.4142135623731.
TEST(NumberFunctions, OneArgumentFunctionsReadTheLeadingNumber)
{
    TestEngine t;
    expectTerms(t, {
        {u"絶対値（-5.5）", u"5.5"},          {u"絶対値（「abc」）", u"0"},
        {u"絶対値（「１２ab」）", u"12"},     {u"絶対値（「-3kg」）", u"3"},
        {u"平方根（16）", u"4"},              {u"平方（2）", u"1.4142135623731"},
        {u"平方根（-4）", u""},               {u"べき乗（0）", u"1"},
        {u"ＥＸＰ（1）", u"2.71828182845905"},
        {u"ログ（100,10）", u"2"},            {u"ログ（1）", u"0"},
        {u"ＬＯＧ（8,2）", u"3"},              {u"ログ（0）", u""},
        {u"ログ（-1）", u""},                 {u"ログ（8,1）", u""},
        {u"ログ（8,0）", u""},                {u"ログ（「１００ab」,10）", u"2"},
    });
}

TEST(NumberFunctions, AnglesUseTheScriptsOwnPi)
{
    TestEngine t;
    // 円周率 is the five-decimal 3.14159, and ラジアン（180） converts with that same value, so サイン（90）
    // cannot come out as exactly 1.
    EXPECT_EQ(t.eval(QStringLiteral("円周率")), QStringLiteral("3.14159"));
    EXPECT_EQ(t.eval(QStringLiteral("ラジアン（180）")), QStringLiteral("3.14159"));
    EXPECT_NE(t.eval(QStringLiteral("サイン（90）")), QStringLiteral("1"));

    const struct {
        const char16_t *term;
        double value;
    } near[] = {
        {u"サイン（90）", 1.0},   {u"ＳＩＮ（30）", 0.5},         {u"サイン（30度）", 0.5},
        {u"コサイン（60）", 0.5}, {u"ＣＯＳ（0）", 1.0},          {u"タンジェント（45）", 1.0},
        {u"ＴＡＮ（-45）", -1.0}, {u"アークタンジェント（1）", 0.785398163397448},
        {u"アークサイン（0.5）", 0.523598775598299},
        {u"アークコサイン（0）", 1.5707963267949},
        {u"アークコサイン（0.5）", 1.0471975511966},
    };
    for (const auto &c : near) {
        const QString value = t.eval(q(c.term));
        // This asserts numeric text first, so an empty or non-number result stops the case;
        // otherwise toNumber would silently read it as 0.
        ASSERT_TRUE(isNumericText(value)) << q(c.term).toStdString();
        EXPECT_NEAR(toNumber(value), c.value, 1e-5) << q(c.term).toStdString();
    }
    // Inputs of exactly 1 and -1 are refused with empty text, as is an input outside the range
    // such as 2, even though 0 and 0.5 give values in radians.
    expectTerms(t, {
        {u"アークサイン（1）", u""},   {u"アークサイン（-1）", u""},  {u"アークサイン（2）", u""},
        {u"アークコサイン（1）", u""}, {u"アークコサイン（-1）", u""},
    });
}

TEST(NumberFunctions, NumberBases)
{
    TestEngine t;
    // １０進数 accepts hex digits with or without the &h prefix, in narrow or wide form. Empty text
    // gives 0, while a non-hex digit such as G gives empty text. Sixteen F's give
    // 1.84467440737096E+19, so the value is carried as a double. １６進数 writes negatives as 32-bit
    // two's complement (-16→FFFFFFF0) and rounds halves to even (2.5→2, 3.5→4). A text argument
    // 「ff」 reads as the leading number 0.
    expectTerms(t, {
        {u"１０進数（「&hFF」）", u"255"},    {u"１０進数（「ff」）", u"255"},
        {u"１０進（「＆ＨＦＦ」）", u"255"},   {u"１０進数（「」）", u"0"},
        {u"１０進数（「1G」）", u""},          {u"１０進数（「7fffffff」）", u"2147483647"},
        {u"１０進数（「FFFFFFFFFFFFFFFF」）", u"1.84467440737096E+19"},
        {u"１６進数（255）", u"FF"},          {u"１６進（0）", u"0"},
        {u"１６進数（4096）", u"1000"},       {u"１６進数（-1）", u"FFFFFFFF"},
        {u"１６進数（-2147483648）", u"80000000"},
        {u"１６進数（-16）", u"FFFFFFF0"},     {u"１６進数（2.5）", u"2"},
        {u"１６進数（3.5）", u"4"},           {u"１６進数（「ff」）", u"0"},
    });
    // None of these terms opens a message box, not even the empty result for 「1G」.
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(NumberFunctions, UsageErrorsAndOverflows)
{
    const struct {
        const char16_t *term;
        int number;
    } cases[] = {
        {u"１０進数（「-1」）", 8},
        {u"乱数（6,1）", 8},
        {u"乱数（-2147483648,2147483647）", 11},
        {u"１６進数（10000000000）", 90},
        {u"べき乗（1000）", 90},
    };
    // Each term gets a fresh engine, so the box count and errNum belong to that term alone. Each
    // case must return empty text, show exactly one box and set the listed errNum.
    for (const auto &c : cases) {
        TestEngine t;
        EXPECT_EQ(t.eval(q(c.term)), QString()) << q(c.term).toStdString();
        ASSERT_EQ(t.user.boxes.size(), 1u) << q(c.term).toStdString();
        EXPECT_EQ(t.engine.error.errNum, c.number) << q(c.term).toStdString();
    }
    TestEngine t;
    t.eval(QStringLiteral("１０進数（「-1」）"));
    // The box text puts the offending argument -1 on the line after the message, separated by CR
    // LF.
    EXPECT_TRUE(t.user.boxes.at(0).text.startsWith(QStringLiteral("数値が正しくありません。\r\n-1")));
}

TEST(NumberFunctions, RandomNumbersCoverTheirWholeRange)
{
    TestEngine t;
    const struct {
        const char16_t *term;
        int low, high;
    } cases[] = {{u"乱数（6）", 0, 6}, {u"乱数（1,6）", 1, 6}, {u"乱数（-3,-1）", -3, -1},
                 {u"乱数（6まで）", 0, 6}};
    // Both ends of the range are included: 乱数（6） and 乱数（6まで） yield 0 to 6, which is seven values.
    // After 3000 draws every value must have appeared, so a generator that never reaches one end
    // fails the size check below.
    for (const auto &c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 3000; ++i) {
            bool ok = false;
            const int value = t.eval(q(c.term)).toInt(&ok);
            ASSERT_TRUE(ok) << q(c.term).toStdString();
            ASSERT_GE(value, c.low) << q(c.term).toStdString();
            ASSERT_LE(value, c.high) << q(c.term).toStdString();
            seen.insert(value);
        }
        EXPECT_EQ(int(seen.size()), c.high - c.low + 1) << q(c.term).toStdString();
    }
}

TEST(NumberFunctions, TheSameSeedGivesTheSameSequence)
{
    TestEngine t;
    auto draw = [&] {
        QStringList values;
        for (int i = 0; i < 20; ++i)
            values << t.eval(QStringLiteral("乱数（1000000）"));
        return values;
    };
    // seedRandom resets the generator that 乱数 draws from. The same seed must repeat the twenty
    // draws exactly, and seed 43 must give a different list.
    seedRandom(42);
    const QStringList first = draw();
    seedRandom(42);
    EXPECT_EQ(draw(), first);
    seedRandom(43);
    EXPECT_NE(draw(), first);
}

TEST(NumberFunctions, BitLogic)
{
    TestEngine t;
    // The operands are read as integers: 12 is 1100 and 10 is 1010. OR gives 1110 (14), AND gives
    // 1000 (8) and XOR gives 0110 (6). 論理包含 is NOT 12 OR 10, which is …11111011, or -5. 論理等価 is
    // NOT (12 XOR 10), which is ~6, or -7. The text 「x」 reads as 0.
    expectTerms(t, {
        {u"論理和（12,10）", u"14"},        {u"ＯＲ（12,10）", u"14"},
        {u"論理積（12,10）", u"8"},         {u"排他的論理和（12,10）", u"6"},
        {u"ＸＯＲ（12,10）", u"6"},         {u"論理包含（12,10）", u"-5"},
        {u"論理等価（12,10）", u"-7"},      {u"論理積（-1,255）", u"255"},
        {u"論理和（「x」,3）", u"3"},       {u"論理積（2147483647,-2147483648）", u"0"},
    });
}

TEST(NumberFunctions, Colours)
{
    TestEngine t;
    // ＲＧＢ writes &h followed by red, green and blue as two hex digits each. 300 is clamped to FF
    // and a negative component gives empty text. ＨＬＳ takes hue, lightness and saturation on a 0 to
    // 240 scale. Hues 0, 80 and 160 give red, green and blue at lightness 120. Lightness 240 gives
    // white and 0 gives black, saturation 0 gives grey 7F7F7F, and lightness 60 gives 800000.
    expectTerms(t, {
        {u"ＲＧＢ（255,128,0）", u"&hFF8000"}, {u"ＲＧＢ（1,2,3）", u"&h010203"},
        {u"ＲＧＢ（0,0,0）", u"&h000000"},     {u"ＲＧＢ（300,0,16）", u"&hFF0010"},
        {u"ＲＧＢ（-1,0,0）", u""},
        {u"ＨＬＳ（0,120,240）", u"&hFF0000"},  {u"ＨＬＳ（80,120,240）", u"&h00FF00"},
        {u"ＨＬＳ（160,120,240）", u"&h0000FF"}, {u"ＨＬＳ（40,120,240）", u"&hFFFF00"},
        {u"ＨＬＳ（120,120,240）", u"&h00FFFF"}, {u"ＨＬＳ（0,240,0）", u"&hFFFFFF"},
        {u"ＨＬＳ（0,0,240）", u"&h000000"},    {u"ＨＬＳ（0,120,0）", u"&h7F7F7F"},
        {u"ＨＬＳ（0,60,240）", u"&h800000"},
    });
    // colourText takes a value whose low byte is red, so 0x0080FF is written as &hFF8000. A value
    // with the top bit set, such as -2147483643 (0x80000005), is written as its 32-bit hex
    // unchanged.
    EXPECT_EQ(colourText(-2147483643), QStringLiteral("&h80000005"));
    EXPECT_EQ(colourText(0x0080FF), QStringLiteral("&hFF8000"));
}

TEST(SystemInfoFunctions, VersionEnvironmentAndRunningFlag)
{
    TestEngine t;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$"))
                    .match(t.eval(QStringLiteral("ウィンドウズのバージョン")))
                    .hasMatch());
    EXPECT_TRUE(isNumericText(t.eval(QStringLiteral("ウィンドウズのビルド番号"))));
    EXPECT_EQ(t.eval(QStringLiteral("ウィンドウズの種類")), QString());

    // 環境変数 reads the process environment at each call, so a variable set or removed between
    // evaluations is seen immediately; an unset variable gives empty text.
    qputenv("ORVEL_NUMBER_TEST", "値です");
    EXPECT_EQ(t.eval(QStringLiteral("環境変数（「ORVEL_NUMBER_TEST」）")), QStringLiteral("値です"));
    qunsetenv("ORVEL_NUMBER_TEST");
    EXPECT_EQ(t.eval(QStringLiteral("環境変数（「ORVEL_NUMBER_TEST」）")), QString());

    // 起動中 reports engine.startingUp, and setting it to true makes the term return 1.
    t.engine.startingUp = true;
    EXPECT_EQ(t.eval(QStringLiteral("起動中")), QStringLiteral("1"));
}

TEST(SystemInfoFunctions, WindowListIsGuardedByProtection)
{
    TestEngine t;
    // With protection present and the System flag on, 起動中プログラム一覧 returns empty text and shows one
    // box with errNum 99.
    t.engine.protection.present = true;
    t.engine.protection.on[protect::System] = true;
    EXPECT_EQ(t.eval(QStringLiteral("起動中プログラム一覧")), QString());
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_EQ(t.engine.error.errNum, 99);
}
