// 入れ, 交換, 辞書保存, 辞書初期化, 並び替え and the setting items that
// belong to the engine (エラー, タイトル, 処理状況, 作業フォルダ,
// 設定ファイル).
#include "test_support.h"

#include "engine/number_text.h"
#include "engine/variables.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;
// The engine reads program text with CR LF line ends, so each "\n" in a literal becomes "\r\n"
// before the program runs.
QString lines(const char16_t *text) { return q(text).replace(u'\n', QStringLiteral("\r\n")); }

// Returns only the stored text; tests that must tell a missing variable from an empty one check
// getVariable's found flag instead.
QString valueOf(TestEngine &t, const char16_t *name)
{
    return getVariable(t.engine, q(name)).value;
}

}  // namespace

TEST(VariableCommands, PutAndSwap)
{
    TestEngine t;
    t.run(lines(u"1+2をAに入れ\n"
                u"「x」をB（2）に入れる\n"
                u"「v」をDの「k」にいれ\n"
                u"Pは 「p」\nQは 「q」\nPとQを交換\n"
                u"R（1）は 5\nR（2）は 6\nR（1）とR（2）を交換\n"));
    EXPECT_EQ(valueOf(t, u"A"), q(u"3"));
    // Writing element 2 of a variable that did not exist fills element 1 with empty text, giving
    // ",x".
    EXPECT_EQ(valueOf(t, u"B"), q(u",x"));
    EXPECT_EQ(valueOf(t, u"D"), q(u"k=v"));
    EXPECT_EQ(valueOf(t, u"P"), q(u"q"));
    EXPECT_EQ(valueOf(t, u"Q"), q(u"p"));
    // Swapping two elements of one array exchanges only those fields, so "5,6" becomes "6,5".
    EXPECT_EQ(valueOf(t, u"R"), q(u"6,5"));
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(VariableCommands, PutRefusesSettingItems)
{
    TestEngine t;
    const QStringList boxes = t.run(lines(u"「無視」をエラーに入れ\n"));
    ASSERT_EQ(boxes.size(), 1);
    // Putting a value into a setting item is refused with one message box and error 12, and no
    // variable of that name is made.
    EXPECT_EQ(t.engine.error.errNum, 12);
    EXPECT_TRUE(boxes[0].startsWith(q(u"エラーは、命令ですので")));
    EXPECT_FALSE(getVariable(t.engine, q(u"エラー")).found);
}

TEST(VariableCommands, DictionaryStore)
{
    TestEngine t;
    t.run(lines(u"「赤」を色辞書の「りんご」に辞書保存\n"
                u"kは 「みかん」\n"
                u"「橙」を色辞書のkに辞書保存\n"
                u"「紅」を色辞書の「リンゴ」にじしょほぞん\n"));
    // Keys keep the order they were stored in, and りんご and リンゴ are separate keys, so the third
    // store adds a line. The key can come from a variable, as k does here.
    EXPECT_EQ(valueOf(t, u"色辞書"), lines(u"りんご=赤\nみかん=橙\nリンゴ=紅"));
    EXPECT_TRUE(t.user.boxes.empty());

    const QStringList boxes = t.run(lines(u"「a」を辞書に辞書保存\n"));
    ASSERT_EQ(boxes.size(), 1);
    // This store has no "の" key and ends in a single box and error 35.
    EXPECT_EQ(t.engine.error.errNum, 35);
}

TEST(VariableCommands, DictionaryInit)
{
    TestEngine t;
    t.run(lines(u"定義は 「x=Long,y=double,f=Single,n=Integer,name=32,skip」\n"
                u"点を定義で辞書初期化\n"));
    // Each entry gives a size: Long, Single and Integer give 4, 4 and 2, double gives 8, and a
    // number gives a text field of that many bytes. The entry "skip" has no type and is left out
    // of __Keys. __Total is 4+8+4+2+32 = 50. __Type records only Double and Single, with the case
    // changed.
    EXPECT_EQ(valueOf(t, u"点"),
              lines(u"x=0\ny=0\nf=0\nn=0\nname=\n"
                    u"__Keys=x,y,f,n,name\n__Size=4,8,4,2,32\n__Type=,Double,Single,,\n__Total=50"));
}

TEST(SortCommand, Methods)
{
    const struct {
        const char16_t *value;
        const char16_t *method;
        const char16_t *sorted;
    } cases[] = {
        {u"3,10,2", u"大きい順", u"10,3,2"},
        {u"3,10,2", u"小さい順", u"2,3,10"},
        {u"3、10，2", u"小さい順", u"2,3,10"},              // any separator; "," joins
        {u"3,2,3,1", u"大きい順", u"3,3,2,1"},
        {u"3,10,2", u"「」", u"10,2,3"},  // text order
        {u"b,C,a", u"「」", u"a,b,C"},     // letter case ignored
        {u"3、1，2", u"逆", u"2,1,3"},
        {u"1,2,3", u"降順", u"3,2,1"},
        {u"2003/1/5,2001/12/31,2002-06-01", u"日付順", u"2001/12/31,2002-06-01,2003/1/5"},
        {u"a{**}b,1", u"「」", u"1,a{**}b"},
        {u"1,1.0,01,0", u"小さい順", u"0,1.0,01,1"},        // swapped into place: not stable
        {u"5,x,3,1", u"小さい順", u"1,x,3,5"},              // an unreadable element keeps its place here
        {u"5,1,x", u"小さい順", u"x,1,5"},                  // and takes the round it ends
        {u"1,2,3", u"大きい順", u"3,2,1"},
        {u"", u"小さい順", u""},
        {u"3,1,2\r\n", u"小さい順", u"1,2,3"},             // one trailing line break is dropped
    };
    for (const auto &c : cases) {
        TestEngine t;
        setVariable(t.engine, q(u"A"), q(c.value));
        // The empty run clears A, so A is set again after it; runComnd then sorts A without
        // another reset.
        t.run(QString());  // keeps nothing: runs reset the variables
        setVariable(t.engine, q(u"A"), q(c.value));
        t.engine.runComnd(q(u"Aを") + q(c.method) + q(u"に並び替え"));
        EXPECT_EQ(valueOf(t, u"A"), q(c.sorted)) << q(c.value).toStdString() << " " << q(c.method).toStdString();
        // No case raises a box, not even the empty list or one holding unreadable elements.
        EXPECT_TRUE(t.user.boxes.empty());
    }
}

TEST(SortCommand, RowsByColumnAndShuffle)
{
    TestEngine t;
    t.run(lines(u"表は 「b,3」＆改行＆「a,1」＆改行＆「c,2」\n"
                u"表の2列目を小さい順に並び替え\n"
                u"表２は 表\n"
                u"表２を「」で並び替え\n"));
    // Sorting by column 2 moves whole rows by that field: the values 3, 1, 2 give rows a, c, b.
    EXPECT_EQ(valueOf(t, u"表"), lines(u"a,1\nc,2\nb,3"));
    // 「」 sorts rows as text over the whole row, which gives a, b, c.
    EXPECT_EQ(valueOf(t, u"表２"), lines(u"a,1\nb,3\nc,2"));

    const QStringList boxes = t.run(lines(u"表は 「b,3」＆改行＆「a」\n表の2列目を小さい順に並び替え\n"));
    ASSERT_EQ(boxes.size(), 1);
    // A row without a second column makes the column sort fail with error 10, and the table is
    // left unchanged.
    EXPECT_EQ(t.engine.error.errNum, 10);
    EXPECT_EQ(valueOf(t, u"表"), lines(u"b,3\na"));

    t.run(lines(u"Aは 「1,2,3,4,5,6,7,8,9」\nAをランダムに並び替え\nBは A\nBを小さい順に並び替え\n"));
    EXPECT_EQ(valueOf(t, u"B"), q(u"1,2,3,4,5,6,7,8,9"));
    // Sorting the copy back to 1..9 shows the shuffle kept the same nine elements, and a length of
    // 17 (nine digits and eight commas) shows one separator between each pair.
    EXPECT_EQ(valueOf(t, u"A").size(), 17);
}

TEST(SortCommand, ByReading)
{
    TestEngine t;
    t.run(lines(u"Aは 「山田,阿部,佐藤」\nAを漢字順に並び替え\n"));
    // The expected order 阿部, 佐藤, 山田 follows the reading of each name.
    EXPECT_EQ(valueOf(t, u"A"), q(u"阿部,佐藤,山田"));
}

TEST(Settings, ErrorModes)
{
    const struct {
        const char16_t *word;
        ErrorMode mode;
    } cases[] = {
        {u"表示", ErrorMode::Show},    {u"無視", ErrorMode::Ignore},
        {u"続ける", ErrorMode::Continue}, {u"報告", ErrorMode::Report},
        {u"エラー処理", ErrorMode::Procedure},
    };
    for (const auto &c : cases) {
        TestEngine t;
        t.run(q(u"エラーは ") + q(c.word));
        // Setting the mode changes engine state only and never creates a variable named エラー.
        EXPECT_EQ(t.engine.error.mode, c.mode) << q(c.word).toStdString();
        EXPECT_FALSE(getVariable(t.engine, q(u"エラー")).found);
    }
    TestEngine t;
    t.run(q(u"エラーは エラー処理"));
    // エラー処理 is a mode word and also the name kept as the error procedure.
    EXPECT_EQ(t.engine.error.procedure, q(u"エラー処理"));

    // 無視 shows nothing; a procedure receives the errors
    EXPECT_TRUE(t.run(lines(u"エラーは 無視\nX（-1）は 1\n")).isEmpty());
    // A word that is not a mode names a procedure: 受け runs when the negative index fails, shows
    // its text in place of a box, and errNum is then 37.
    EXPECT_EQ(t.run(lines(u"エラーは 受け\nX（-1）は 1\n"
                          u"手順は\u3000受け\n  「受けた」を表示\n終わり\n")),
              QStringList{q(u"受けた")});
    EXPECT_EQ(t.engine.error.errNum, 37);
}

TEST(Settings, TitleProgressAndSettingsFile)
{
    TestEngine t;
    t.run(lines(u"タイトルは 「計算」＆1\n処理状況は 進み具合\n設定ファイルは 「/tmp/」＆「a.ini」\n"
                u"「x」を表示\n"));
    // The title is the evaluated expression: 「計算」＆1 gives 計算1.
    EXPECT_EQ(t.engine.title, q(u"計算1"));
    EXPECT_EQ(t.engine.progressProcedure, q(u"進み具合"));
    // Naming a procedure for 処理状況 also turns progress reporting on.
    EXPECT_TRUE(t.engine.progressOn);
    EXPECT_EQ(t.engine.settingsFile, q(u"/tmp/a.ini"));
    EXPECT_FALSE(getVariable(t.engine, q(u"タイトル")).found);
    // a later run starts again from the defaults
    t.run(QString());
    // After an empty run each item is back at its default: title Orvel, progress off and no
    // settings file.
    EXPECT_EQ(t.engine.title, q(u"Orvel"));
    EXPECT_FALSE(t.engine.progressOn);
    EXPECT_TRUE(t.engine.settingsFile.isEmpty());
}

TEST(Settings, ProgressReachesTheProcedure)
{
    TestEngine t;
    const QStringList shown = t.run(lines(u"処理状況は 経過\n"
                                          u"Xは 配列処理（「1,2,3,4」,全部,それ）\n"
                                          u"手順は\u3000経過（p,a,b）\n  「［p］:［a］/［b］」を表示\n終わり\n"));
    // For a four-element 配列処理 the procedure gets a percent, the step and the count, so step 1 of 4
    // gives 25 and step 4 of 4 gives 100.
    EXPECT_EQ(shown, (QStringList{q(u"25:1/4"), q(u"50:2/4"), q(u"75:3/4"), q(u"100:4/4")}));
}

TEST(Settings, WorkingFolder)
{
    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestEngine t;
    EXPECT_TRUE(t.run(q(u"作業フォルダは 「") + dir.path() + q(u"」")).isEmpty());
    // The setting changes the process's current directory. It is compared as a canonical path
    // because the temporary path may spell the same folder differently.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    // a folder that does not exist leaves the working folder as it was
    const QStringList boxes = t.run(q(u"作業フォルダは 「") + dir.path() + q(u"」\r\n作業フォルダは 「Z:\\none」"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(t.engine.error.errNum, 201);
    EXPECT_TRUE(boxes[0].startsWith(q(u"Z:\\noneが見つかりません。")));
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    // The current directory belongs to the whole test process, so it is restored for the tests
    // that follow.
    QDir::setCurrent(before);
}

TEST(Settings, EveryItemIsRecognised)
{
    TestEngine t;
    const char16_t *names[] = {
        u"色", u"いろ", u"形", u"かたち", u"背景", u"はいけい", u"タイトル", u"位置", u"いち",
        u"場所", u"ばしょ", u"向き", u"むき", u"太さ", u"ふとさ", u"エラー", u"処理状況",
        u"マウスカーソル", u"作業フォルダ", u"音色", u"ねいろ", u"おんしょく", u"テンポ",
        u"JPEGプログレッシブ", u"JPEG圧縮率", u"起動時設定", u"設定ファイル", u"ここだけの変数",
        u"文字サイズ", u"書体", u"押したキー",
    };
    for (const char16_t *name : names)
        EXPECT_TRUE(t.engine.settings.find(q(name))) << q(name).toStdString();
    // Every listed name is found and the counts match, so settings holds no items beyond these.
    EXPECT_EQ(t.engine.settings.size(), qsizetype(std::size(names)));
    // items whose family is not wired yet do nothing and make no variable
    EXPECT_TRUE(t.run(lines(u"色は 赤\nテンポは 120\n")).isEmpty());
    // Setting 色 and テンポ shows no box and makes no variable.
    EXPECT_FALSE(getVariable(t.engine, q(u"色")).found);
}

TEST(HostQueries, SplittingKinds)
{
    TestEngine t;
    setVariable(t.engine, q(u"x"), q(u"5"));
    // 分割 cuts at each "の" outside brackets and joins the parts with tabs.
    EXPECT_EQ(t.engine.getSetInfo(q(u"分割"), q(u"表の「aのb」の列")).toString(),
              q(u"表\t「aのb」\t列"));
    EXPECT_EQ(t.engine.getSetInfo(q(u"カンマ"), q(u"x,「a,b」,x＋1")).toString(),
              q(u"5\u0001a,b\u00016"));
    // 配列 splits on any separator and turns {**} back into a comma.
    EXPECT_EQ(t.engine.getSetInfo(q(u"配列"), q(u"1、a{**}b，c")).toString(),
              q(u"1\u0001a,b\u0001c"));
}

// The numeric sorts pick, for each position, the first least remaining
// element and swap it there; an element that does not read as a number
// becomes the candidate of its round. Random lists checked against that
// rule written out plainly.
TEST(SortCommand, SelectionRuleOnRandomLists)
{
    const QStringList pool{q(u"1"), q(u"01"), q(u"1.0"), q(u"2"), q(u"-3"), q(u"x"),
                           q(u"10"), q(u"2.5"), q(u"abc"), q(u"7"), q(u"-2.5"), q(u"0"),
                           q(u"-0"), q(u"65536"), q(u"1e300")};
    // For each position, last starts at that item's number, or keeps the previous round's value
    // when the item does not read as one. A later item below last, or any unreadable item, becomes
    // the choice, and the final choice is swapped in. For "5,x,3,1" the first round moves the
    // choice from x to 3 and then to 1, giving "1,x,3,5". Descending negates every number so that
    // one less-than test serves both directions.
    auto reference = [](QStringList items, bool descending) {
        double last = 0;
        for (qsizetype i = 0; i + 1 < items.size(); ++i) {
            auto read = [&](qsizetype k) -> std::optional<double> {
                const auto v = parseNumericText(items[k]);
                return v ? std::optional<double>(descending ? -*v : *v) : std::nullopt;
            };
            if (const auto v = read(i))
                last = *v;
            qsizetype chosen = i;
            for (qsizetype j = i + 1; j < items.size(); ++j) {
                const auto v = read(j);
                if (!v) {
                    chosen = j;
                } else if (*v < last) {
                    chosen = j;
                    last = *v;
                }
            }
            items.swapItemsAt(i, chosen);
        }
        return items;
    };
    // A fixed seed makes a failing list show up again on the next run.
    std::mt19937 random(12345);
    TestEngine t;
    for (int round = 0; round < 300; ++round) {
        QStringList items;
        // Lengths run from 0 to 11, so empty lists and one-item lists are covered.
        const int n = int(random() % 12);
        for (int k = 0; k < n; ++k)
            items << pool[qsizetype(random() % pool.size())];
        for (const bool descending : {false, true}) {
            // Both directions start from the same unsorted items, not from the ascending result.
            setVariable(t.engine, q(u"A"), items.join(u','));
            t.engine.runComnd(descending ? q(u"Aを大きい順に並び替え") : q(u"Aを小さい順に並び替え"));
            EXPECT_EQ(getVariable(t.engine, q(u"A")).value, reference(items, descending).join(u','))
                << items.join(u',').toStdString() << (descending ? " 大きい順" : " 小さい順");
        }
    }
}
