// Variables, arrays, tables and dictionaries: element and key access by
// index and by "の" path, the escaping of elements, the split view kept
// beside a value, and the scopes.
#include "test_support.h"

#include "engine/array_split.h"
#include "engine/dictionary.h"
#include "engine/element_escape.h"
#include "engine/number_text.h"
#include "engine/variables.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;

// A program text: lines written with "\n" end with CR LF.
QString lines(const char16_t *text) { return q(text).replace(u'\n', QStringLiteral("\r\n")); }

QString valueOf(TestEngine &t, const char16_t *name)
{
    return getVariable(t.engine, q(name)).value;
}

}  // namespace

TEST(ElementEscape, EachCharacterAndRoundTrip)
{
    const struct {
        const char16_t *plain;
        const char16_t *escaped;
    } cases[] = {
        {u"{", u"{[}"},      {u"}", u"{]}"},    {u"、", u"{//}"},     {u",", u"{**}"},
        {u"，", u"{*/}"},    {u"a\r\nb", u"a{*n}b"}, {u"a\rb\nc", u"a\rb\nc"},
        {u"{**}", u"{[}**{]}"}, {u"x,y、z", u"x{**}y{//}z"}, {u"12.5", u"12.5"},
        {u"", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(escapeElement(q(c.plain)), q(c.escaped)) << q(c.plain).toStdString();
        EXPECT_EQ(unescapeElement(q(c.escaped)), q(c.plain)) << q(c.escaped).toStdString();
    }
    // One pass: an unescaped brace does not start a sequence with what follows.
    EXPECT_EQ(unescapeElement(q(u"{{**}")), q(u"{,"));
    EXPECT_EQ(unescapeElement(q(u"{x}")), q(u"{x}"));
}

TEST(ElementEscape, ValuesKeepSeparators)
{
    EXPECT_EQ(escapeValue(q(u"a,b{c}\r\nd")), q(u"a,b{[}c{]}{*n}d"));
    EXPECT_EQ(unescapeValue(q(u"a,b{[}c{]}{*n}d{**}")), q(u"a,b{c}\r\nd{**}"));
}

TEST(ArraySplit, ElementsRowsAndColumns)
{
    TestEngine t;
    EXPECT_EQ(splitElements(q(u"1、a{**}b，3")), (QStringList{q(u"1"), q(u"a,b"), q(u"3")}));
    EXPECT_TRUE(splitElements(QString()).isEmpty());
    EXPECT_EQ(joinElements({q(u"a,b"), q(u"2")}), q(u"a{**}b,2"));
    EXPECT_EQ(allElements(q(u"1,2\r\n3")), (QStringList{q(u"1"), q(u"2"), q(u"3")}));
    EXPECT_EQ(columnElements(t.engine, q(u"1,2\r\n3\r\n4,x{**}y"), 2),
              (QStringList{q(u"2"), QString(), q(u"x,y")}));
    EXPECT_EQ(columnElements(t.engine, q(u"1,2\r\n3"), 0), allElements(q(u"1,2\r\n3")));
    EXPECT_TRUE(t.user.boxes.empty());
    EXPECT_TRUE(columnElements(t.engine, q(u"1,2"), -1).isEmpty());
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(q(u"列番号が正しくありません。")));
}

TEST(ArraySplit, TopLevelListsAndOutsideCuts)
{
    TestEngine t;
    const struct {
        const char16_t *text;
        QStringList parts;
    } topLevel[] = {
        {u"a,b,c", {q(u"a"), q(u"b"), q(u"c")}},
        {u"a、b,c", {q(u"a{//}b"), q(u"c")}},          // commas first: "、" stays, escaped
        {u"a、b、c", {q(u"a"), q(u"b"), q(u"c")}},
        {u",a,,b", {q(u"{**}a"), q(u"{**}b")}},              // first, and right after a cut: kept
        {u"「x,y」,z", {q(u"「x{**}y」"), q(u"z")}},   // bracketed commas do not cut
        {u"single,", {q(u"single"), QString()}},
        {u"one", {q(u"one")}},
        {u"「a,b」", {q(u"「a,b」")}},                 // a lone element is not escaped
    };
    for (const auto &c : topLevel)
        EXPECT_EQ(splitTopLevel(t.engine, q(c.text), false), c.parts) << q(c.text).toStdString();
    EXPECT_EQ(splitTopLevel(t.engine, q(u"1+2,「a」"), true), (QStringList{q(u"3"), q(u"a")}));

    EXPECT_EQ(splitOutside(t.engine, q(u"AのBの「CのD」"), u'の', false),
              (QStringList{q(u"A"), q(u"B"), q(u"「CのD」")}));
    EXPECT_EQ(splitOutside(t.engine, q(u"のAのの"), u'の', false),
              (QStringList{q(u"のA"), q(u"の")}));
    EXPECT_EQ(splitOutside(t.engine, q(u"a\tbのc"), u'の', false),
              (QStringList{q(u"a"), q(u"b"), q(u"c")}));
}

TEST(Dictionary, TextReadAndWrite)
{
    TestEngine t;
    const QString d = q(u"a=1\r\nB=x{*n}y\r\nb=2");
    EXPECT_EQ(dictGet(d, q(u"b")), q(u"x\r\ny"));  // letter case ignored, the first line wins
    EXPECT_EQ(dictGet(d, q(u"A")), q(u"1"));
    EXPECT_FALSE(dictGet(d, q(u"c")).has_value());
    EXPECT_FALSE(dictGet(q(u"ab=1"), q(u"a")).has_value());
    EXPECT_EQ(dictSet(t.engine, d, q(u"A"), q(u"{9}")), q(u"A={[}9{]}\r\nB=x{*n}y\r\nb=2"));
    EXPECT_EQ(dictSet(t.engine, d, q(u"c"), q(u"3")), d + q(u"\r\nc=3"));
    EXPECT_EQ(dictSet(t.engine, QString(), q(u"c"), q(u"3")), q(u"c=3"));
    EXPECT_TRUE(t.user.boxes.empty());
    EXPECT_FALSE(dictSet(t.engine, d, QString(), q(u"3")).has_value());
    ASSERT_EQ(t.user.boxes.size(), 1u);
    EXPECT_TRUE(t.user.boxes[0].text.startsWith(q(u"辞書の名前を空にすることはできません。")));
    EXPECT_EQ(t.user.boxes[0].style & 0x70, 64);
}

TEST(Variables, ElementReads)
{
    const struct {
        const char16_t *value;
        const char16_t *index;
        const char16_t *expected;
    } cases[] = {
        {u"a,b,c", u"2", u"b"},
        {u"a,b,c", u"0", u"a,b,c"},
        {u"a,b,c", u"4", u""},
        {u"a、b，c", u"3", u"c"},
        {u"x{**}y,2", u"1", u"x,y"},
        {u"1,2\r\n3,4", u"2", u"2\r\n3"},          // one number: fields of the whole value
        {u"1,2\r\n3,4", u"2,1", u"3"},
        {u"1,2\r\n3,4", u"2,0", u"3,4"},
        {u"1,2\r\n3,4", u"3,1", u""},
        {u"1,2\r\n3,4", u"0,1", u""},
        {u"1,2\r\n3,4", u"1+1,1+1", u"4"},          // each term is evaluated
        {u"1,2", u"1.5", u"2"},                     // rounded, halves to even
        {u"1,2,3", u"2.5", u"2"},
        {u"キー=値\r\nk2=v{*n}2", u"「キー」", u"値"},
        {u"キー=値\r\nk2=v{*n}2", u"K2", u"v\r\n2"},
        {u"キー=値", u"無い", u""},
    };
    for (const auto &c : cases) {
        TestEngine t;
        setVariable(t.engine, q(u"X"), q(c.value));
        const Lookup read = getVariable(t.engine, q(u"X"), q(c.index));
        EXPECT_TRUE(read.found);
        EXPECT_EQ(read.value, q(c.expected)) << q(c.value).toStdString() << " (" << q(c.index).toStdString() << ")";
        EXPECT_EQ(t.eval(q(u"X（") + q(c.index) + q(u"）")), q(c.expected));
        EXPECT_TRUE(t.user.boxes.empty());
    }
}

TEST(Variables, CellsReadAlongARowFollowItsWrites)
{
    TestEngine t;
    setVariable(t.engine, q(u"X"), q(u"a,,c、d\r\n1,2"));
    setVariable(t.engine, q(u"X（2,3）"), q(u"3"));  // the rows are parts now
    // Each row is read cell by cell twice, so that its cut form is used.
    const struct {
        const char16_t *index;
        const char16_t *expected;
    } reads[] = {
        {u"1,1", u"a"}, {u"1,2", u""}, {u"1,3", u"c"}, {u"1,4", u"d"}, {u"1,5", u""},
        {u"1,1", u"a"}, {u"1,4", u"d"}, {u"1,9", u""}, {u"1,3", u"c"},
        {u"2,3", u"3"}, {u"2,1", u"1"}, {u"2,3", u"3"}, {u"2,4", u""},
    };
    for (const auto &r : reads)
        EXPECT_EQ(getVariable(t.engine, q(u"X"), q(r.index)).value, q(r.expected)) << q(r.index).toStdString();
    // A cell written is read anew, in the row read last and in another.
    setVariable(t.engine, q(u"X（2,1）"), q(u"z"));
    EXPECT_EQ(getVariable(t.engine, q(u"X"), q(u"2,1")).value, q(u"z"));
    EXPECT_EQ(getVariable(t.engine, q(u"X"), q(u"2,1")).value, q(u"z"));
    setVariable(t.engine, q(u"X（1,4）"), q(u"e"));
    EXPECT_EQ(getVariable(t.engine, q(u"X"), q(u"1,4")).value, q(u"e"));
    EXPECT_EQ(getVariable(t.engine, q(u"X"), q(u"1,1")).value, q(u"a"));
    // The same text in another variable gives the same cells.
    setVariable(t.engine, q(u"Y"), getVariable(t.engine, q(u"X")).value);
    EXPECT_EQ(getVariable(t.engine, q(u"Y"), q(u"1,4")).value, q(u"e"));
    EXPECT_EQ(getVariable(t.engine, q(u"Y"), q(u"1,4")).value, q(u"e"));
}

TEST(Variables, RandomCellWritesAndReadsAgreeWithAPlainTable)
{
    const QStringList values{q(u"1"), q(u""), q(u"a,b"), q(u"長い値です"), q(u"x、y"), q(u"{z}")};
    std::mt19937 random(2024);
    TestEngine t;
    for (int round = 0; round < 20; ++round) {
        setVariable(t.engine, q(u"T"), QString());
        QList<QStringList> table;  // what the cells hold, unescaped
        for (int step = 0; step < 60; ++step) {
            const qsizetype r = qsizetype(random() % 3) + 1, c = qsizetype(random() % 6) + 1;
            const QString index = QString::number(r) + u',' + QString::number(c);
            if (random() % 2) {
                const QString value = values[qsizetype(random() % values.size())];
                setVariable(t.engine, q(u"T（") + index + q(u"）"), value);
                while (table.size() < r)
                    table.append(QStringList{QString()});
                while (table[r - 1].size() < c)
                    table[r - 1].append(QString());
                table[r - 1][c - 1] = value;
            } else {
                const QString expected = r <= table.size() ? table[r - 1].value(c - 1) : QString();
                ASSERT_EQ(getVariable(t.engine, q(u"T"), index).value, expected)
                    << "round " << round << " step " << step << " (" << index.toStdString() << ")";
            }
        }
    }
}

TEST(Variables, ElementWrites)
{
    const struct {
        const char16_t *before;  // nullptr: no variable yet
        const char16_t *target;
        const char16_t *value;
        const char16_t *after;
    } cases[] = {
        {u"1,2", u"X（0）", u"5", u"5"},
        {u"1,2", u"X（3）", u"5", u"1,2,5"},
        {u"1,2", u"X（5）", u"5", u"1,2,,,5"},
        {u"1、2，3", u"X（2）", u"x", u"1,x,3"},
        {u"1,2", u"X（2,1）", u"a", u"1,2\r\na"},
        {u"1,2\r\n3,4", u"X（2,3）", u"z", u"1,2\r\n3,4,z"},
        {u"1,2\r\n3,4", u"X（1,0）", u"r", u"r\r\n3,4"},
        {u"1,2\r\n3,4", u"X（0,1）", u"r", u"1,2\r\n3,4"},  // row 0: unchanged
        {u"a、b，c,d\r\n3", u"X（1,2）", u"B", u"a,B,c,d\r\n3"},
        {u"a,b,\r\n3", u"X（1,3）", u"C", u"a,b,C\r\n3"},
        {u"a,b,\r\n3", u"X（1,5）", u"E", u"a,b,,,E\r\n3"},
        {u"a\r\n\r\n3", u"X（2,2）", u"y", u"a\r\n,y\r\n3"},
        {u"a,b\r\n3", u"X（1,1）", u"", u",b\r\n3"},
        {u"1,2", u"X（1）", u"a,b", u"a{**}b,2"},
        {u"1,2", u"X(2)", u"{b}", u"1,{[}b{]}"},
        {nullptr, u"X（2）", u"b", u",b"},
        {nullptr, u"X（「キー」）", u"v", u"キー=v"},
        {u"キー=1\r\nk=2", u"X（「キー」）", u"a\r\nb", u"キー=a{*n}b\r\nk=2"},
        {u"キー=1", u"X（KEY）", u"2", u"キー=1\r\nKEY=2"},
    };
    for (const auto &c : cases) {
        TestEngine t;
        if (c.before)
            setVariable(t.engine, q(u"X"), q(c.before));
        setVariable(t.engine, q(c.target), q(c.value));
        EXPECT_EQ(valueOf(t, u"X"), q(c.after)) << q(c.target).toStdString();
        EXPECT_TRUE(t.user.boxes.empty());
    }
}

// A whole number is written into an element without its text being made
// first: whatever the element, it must come out as the written text would.
TEST(Variables, WholeNumbersWrittenToElementsAsTheirTexts)
{
    const char16_t *befores[] = {nullptr,         u"「」",         u"「1,2」",
                                 u"「1、2，3」", u"「a,b」＆改行＆「3」", u"「キー=1」"};
    const char16_t *targets[] = {u"X（0）", u"X（1）", u"X（3）", u"X（5）", u"X（2,1）", u"X（「キー」）"};
    const char16_t *numbers[] = {u"5", u"-12", u"0"};
    for (const char16_t *before : befores) {
        for (const char16_t *target : targets) {
            for (const char16_t *number : numbers) {
                const auto written = [&](const QString &value) {
                    TestEngine t;
                    const QString start = before ? q(u"Xは ") + q(before) + q(u"\r\n") : QString();
                    t.run(start + q(u"Nは ") + q(number) + q(u"+0\r\n") + q(target) + q(u"は ") + value);
                    EXPECT_TRUE(t.user.boxes.empty());
                    return valueOf(t, u"X");
                };
                const QString expected = written(q(u"「") + q(number) + q(u"」"));
                for (const QString &value : {q(number), q(u"N"), q(u"N*1"), q(u"（N）")})
                    EXPECT_EQ(written(value), expected) << q(target).toStdString() << " " << value.toStdString();
            }
        }
    }
}

// An element that is a whole number is read as that number, its text not
// made: every field must still come back as the text it holds.
TEST(Variables, ElementsReadAsTheirTextsWhateverNumbersTheyHold)
{
    const char16_t *fields[] = {u"5",    u"0",   u"-12", u"05",  u"-0",  u"+1",   u"1.0",
                                u"1e3",  u"",    u"１",  u"7 ",  u"a{**}b",
                                u"999999999999999", u"-999999999999999", u"1000000000000000"};
    for (const char16_t *field : fields) {
        TestEngine t;
        t.run(q(u"Aは 「") + q(field) + lines(u",x」\nYは A（1）\nZは 「<」＆A（1）＆「>」\nNは A（1）＋0"));
        const QString text = unescapeElement(q(field));
        EXPECT_EQ(valueOf(t, u"Y"), text) << q(field).toStdString();
        EXPECT_EQ(valueOf(t, u"Z"), q(u"<") + text + q(u">")) << q(field).toStdString();
        EXPECT_EQ(valueOf(t, u"N"), numberToText(toNumber(text))) << q(field).toStdString();
    }
}

TEST(Variables, StoredElementComesBackWhole)
{
    TestEngine t;
    t.run(lines(u"Xは 「a,b」\nYは X（1）\nX（1）は 「a,b」\nZは X（1）"));
    EXPECT_EQ(valueOf(t, u"Y"), q(u"a"));
    EXPECT_EQ(valueOf(t, u"Z"), q(u"a,b"));
}

TEST(Variables, IndexErrors)
{
    const struct {
        const char16_t *statement;
        int number;
    } cases[] = {
        {u"X（-1）は 5", 37},
        {u"X（-1,1）は 5", 37},
        {u"X（1,-1）は 5", 37},
        {u"Yは X（-1）", 37},
        {u"Yは X（-1,1）", 37},
        {u"Yは X（1,-2）", 37},
        {u"X（「」）は 5", 999},
    };
    for (const auto &c : cases) {
        TestEngine t;
        const QStringList boxes = t.run(lines(u"Xは 「1,2」\n") + q(c.statement));
        ASSERT_EQ(boxes.size(), 1) << q(c.statement).toStdString();
        EXPECT_EQ(t.engine.error.errNum, c.number) << q(c.statement).toStdString();
        EXPECT_EQ(valueOf(t, u"X"), q(u"1,2")) << q(c.statement).toStdString();
    }
    TestEngine t;
    setVariable(t.engine, q(u"X"), q(u"1,2"));
    setVariable(t.engine, q(u"X（1"), q(u"5"));
    EXPECT_EQ(t.engine.error.errNum, 23);
    EXPECT_EQ(valueOf(t, u"X"), q(u"1,2"));
}

TEST(Variables, EmptyDictionaryKeyLeavesTheDictionary)
{
    TestEngine t;
    const QStringList boxes = t.run(lines(u"Dの「a」は 1\nDの「」は 2\nkは 「」\nD（k）は 3\n「」をDのkに辞書保存"));
    EXPECT_EQ(valueOf(t, u"D"), q(u"a=1"));
    ASSERT_EQ(boxes.size(), 3);
    for (const QString &box : boxes)
        EXPECT_TRUE(box.startsWith(q(u"辞書の名前を空にすることはできません。")));
    EXPECT_EQ(t.engine.error.errNum, 999);
}

TEST(Variables, DictionaryPaths)
{
    TestEngine t;
    t.run(lines(u"Xの「キー」は 1\n"
            u"Yのキーは 2\n"
            u"設定は 「」\n"
            u"設定の色は 赤\n"
            u"設定の「色」は 青\n"
            u"設定の幅は 10\n"
            u"Aの「B」は 「」\n"
            u"AのBの「C」は 3\n"));
    EXPECT_EQ(valueOf(t, u"X"), q(u"キー=1"));
    EXPECT_TRUE(getVariable(t.engine, q(u"Yのキー")).found);  // a plain variable with の in its name
    EXPECT_FALSE(getVariable(t.engine, q(u"Y")).found);
    EXPECT_EQ(valueOf(t, u"設定"), q(u"色=青\r\n幅=10"));
    EXPECT_EQ(getVariable(t.engine, q(u"設定の色")).value, q(u"青"));
    const Lookup missing = getVariable(t.engine, q(u"設定の無いキー"));
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.value, q(u"色=青\r\n幅=10"));
    // dictionaries nest: the inner one is stored as an escaped value
    EXPECT_EQ(valueOf(t, u"A"), q(u"B=C=3"));
    EXPECT_EQ(getVariable(t.engine, q(u"AのBのC")).value, q(u"3"));
    EXPECT_EQ(t.eval(q(u"設定の幅＋1")), q(u"11"));
}

// A name with many "の" that names nothing: every way of cutting it is
// looked at, each prefix once (trying them afresh for every longer prefix
// took time doubling with each "の").
TEST(Variables, LongPathsThatNameNothingEndAtOnce)
{
    TestEngine t;
    t.run(lines(u"Aの「B」は 「」\nAのBの「C」は 3\n"));
    QString name = q(u"A");
    for (int i = 0; i < 60; ++i)
        name += q(u"のx");
    const Lookup missing = getVariable(t.engine, name);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(getVariable(t.engine, q(u"AのBのC")).value, q(u"3"));
    EXPECT_FALSE(getVariable(t.engine, q(u"AのBのCのD")).found);
}

TEST(Variables, ScopesAndDeclarations)
{
    TestEngine t;
    t.run(lines(u"ここだけの変数は A, B\nAは 1\nCは 2\nここだけの変数は A\n"));
    EXPECT_EQ(valueOf(t, u"A"), q(u"1"));  // declared again: keeps its value
    ASSERT_TRUE(t.engine.currentFile().fileVariables);
    EXPECT_TRUE(t.engine.currentFile().fileVariables->find(q(u"B")));
    EXPECT_FALSE(t.engine.globals.find(q(u"A")));
    EXPECT_TRUE(t.engine.globals.find(q(u"C")));
    const QString editor = t.engine.getForEditor(3);
    EXPECT_TRUE(editor.contains(q(u"A\tファイル内のみ ")));
    EXPECT_TRUE(editor.endsWith(q(u"\r\nC")));

    // Inside a procedure the declaration is local to the call.
    t.run(lines(u"Aは 「外」\n試し\n「［A］」を表示\n"
            u"手順は\u3000試し\n  ここだけの変数は A\n  Aは 「中」\n  「［A］」を表示\n終わり\n"));
    EXPECT_EQ(t.user.texts(), (QStringList{q(u"中"), q(u"外")}));
}

TEST(Variables, EditorViewUnescapesValues)
{
    TestEngine t;
    t.run(lines(u"X（1）は 「a,b」\nY（2）は 「{c}」\n"));
    EXPECT_EQ(t.engine.getForEditor(1), q(u"◆X\r\na,b\r\n◆Y\r\n,{c}\r\n"));
}

// The split view kept beside a value must always agree with the text.
TEST(VariableView, AgreesWithTheText)
{
    Variable v(q(u"X"), q(u"a,b,c"));
    EXPECT_EQ(v.field(2), q(u"b"));
    v.setField(5, q(u"e"));
    EXPECT_EQ(v.field(5), q(u"e"));
    EXPECT_EQ(v.value(), q(u"a,b,c,,e"));
    // a whole write replaces the view
    v.setValue(q(u"x、y"));
    EXPECT_EQ(v.field(2), q(u"y"));
    // a change made through the text itself is noticed
    v.valueSlot()->append(q(u",z"));
    EXPECT_EQ(v.field(3), q(u"z"));
    *v.valueSlot() = q(u"p,q");
    EXPECT_EQ(v.field(1), q(u"p"));
    // rows and dictionary entries on the same value
    v.setValue(q(u"k=1\r\nK2=2"));
    EXPECT_EQ(v.dictGet(q(u"k2")), q(u"2"));
    v.dictSet(q(u"k3"), q(u"3"));
    v.dictSet(q(u"K"), q(u"0"));
    EXPECT_EQ(v.row(1), q(u"K=0"));
    EXPECT_EQ(v.dictGet(q(u"K3")), q(u"3"));
    v.setRow(4, q(u"k4=4\r\nk5=5"));
    EXPECT_EQ(v.value(), q(u"K=0\r\nK2=2\r\nk3=3\r\nk4=4\r\nk5=5"));
    EXPECT_EQ(v.dictGet(q(u"k5")), q(u"5"));
    EXPECT_EQ(v.field(1), v.value());  // no comma: one field
    EXPECT_EQ(v.field(2), QString());
    // a copy of the text made before a change keeps the old text
    const QString before = v.value();
    v.setField(1, q(u"new"));
    EXPECT_EQ(before, q(u"K=0\r\nK2=2\r\nk3=3\r\nk4=4\r\nk5=5"));
    EXPECT_EQ(v.value(), q(u"new"));
}

TEST(VariableView, ARowWrittenWithALineBreakBecomesRows)
{
    const struct {
        const char16_t *row;
        const char16_t *second;  // row 2 afterwards
    } cases[] = {
        {u"a\r\nb", u"b"},
        {u"a\rb\r\nc", u"c"},  // a lone CR before the line break
        {u"a\rb", u"3,4"},       // a lone CR breaks nothing
        {u"a\r", u"3,4"},
        {u"\r\n", u""},
    };
    for (const auto &c : cases) {
        Variable v(q(u"X"), q(u"1,2\r\n3,4"));
        ASSERT_EQ(v.row(2), q(u"3,4"));
        v.setRow(1, q(c.row));
        EXPECT_EQ(v.row(2), q(c.second)) << q(c.row).toStdString();
    }
}

// A dictionary kept in a variable, with its rows indexed by key and new keys
// added to its text, must read and write as the plain text functions do,
// whatever mix of letter case, "=" in keys, line breaks and other element
// writes comes between.
TEST(VariableView, DictionaryAgreesWithTheTextFunctions)
{
    const QStringList keys{q(u"a"), q(u"A"), q(u"b"), q(u"ab"), q(u"k=1"), q(u"キー"), q(u"Ａ"), q(u"x y")};
    const QStringList values{q(u"1"), q(u""), q(u"v,w"), q(u"line\r\nbreak"), q(u"{x}"), q(u"=")};
    std::mt19937 random(2024);
    TestEngine t;
    for (int round = 0; round < 200; ++round) {
        QString text = round % 3 == 0 ? QString() : q(u"a=0\r\nz=9");
        Variable v(q(u"D"), text);
        for (int step = 0; step < 12; ++step) {
            const QString &key = keys[qsizetype(random() % keys.size())];
            switch (random() % 4) {
            case 0:
            case 1: {
                const QString &value = values[qsizetype(random() % values.size())];
                v.dictSet(key, value);
                text = *dictSet(t.engine, text, key, value);
                break;
            }
            case 2:
                EXPECT_EQ(v.dictGet(key), dictGet(text, key)) << text.toStdString() << " " << key.toStdString();
                break;
            default:
                v.setRow(1 + qint64(random() % 3), q(u"r=") + QString::number(step));
                text = v.value();
                break;
            }
            ASSERT_EQ(v.value(), text) << round << " " << step;
        }
    }
    EXPECT_TRUE(t.user.boxes.empty());
}

TEST(VariableView, LargeArrayByIndex)
{
    TestEngine t;
    const QStringList shown = t.run(lines(u"iに1から20000まで繰り返す\n"
                                      u"  A（i）は i*2\n"
                                      u"繰り返し終わり\n"
                                      u"合計は 0\n"
                                      u"iに1から20000まで繰り返す\n"
                                      u"  合計に A（i）を足せ\n"
                                      u"繰り返し終わり\n"
                                      u"「［合計］,［配列数（A）］,［A（20000）］」を表示\n"));
    EXPECT_EQ(shown, QStringList{q(u"400020000,20000,40000")});
}

// Fields added at the end extend the text itself; every other write goes
// through the parts, and both agree with splitting the text afresh.
TEST(VariableView, FieldsAddedAtTheEnd)
{
    const struct {
        const char16_t *before;
        qint64 field;
        const char16_t *stored;
        const char16_t *after;
    } cases[] = {
        {u"", 1, u"a", u"a"},
        {u"", 1, u"", u""},
        {u"", 2, u"b", u",b"},
        {u"a", 2, u"", u"a,"},
        {u"a,", 3, u"c", u"a,,c"},
        {u"a、b", 3, u"c", u"a,b,c"},  // every separator becomes ","
        {u"a，b", 2, u"x", u"a,x"},
        {u"a,b", 4, u"d", u"a,b,,d"},
    };
    for (const auto &c : cases) {
        Variable v(q(u"X"), q(c.before));
        const QString copy = v.value();
        v.field(1);  // the view exists before the write
        v.setField(c.field, q(c.stored));
        EXPECT_EQ(v.value(), q(c.after)) << q(c.before).toStdString();
        EXPECT_EQ(copy, q(c.before));
        const QStringList fields = splitFields(v.value());
        for (qint64 i = 1; i <= fields.size() + 1; ++i)
            EXPECT_EQ(v.field(i), fields.value(i - 1)) << q(c.before).toStdString() << " " << i;
    }
    Variable grown(q(u"X"), QString());
    for (int i = 1; i <= 1000; ++i)
        grown.setField(i, QString::number(i));
    EXPECT_EQ(grown.field(500), q(u"500"));
    Variable number(q(u"X"), q(u"5"));
    EXPECT_EQ(number.numericValue(), 5.0);
    number.field(1);
    number.setField(2, q(u"x"));
    EXPECT_EQ(number.numericValue(), std::nullopt);  // "5,x" is no longer a number
    grown.setField(2, q(u"two"));
    EXPECT_EQ(grown.value().left(10), q(u"1,two,3,4,"));
}

// An array grown far past the point where its text and its field index move
// to blocks made ready in advance: every field, the whole text and a copy
// taken on the way stay as they were written.
TEST(VariableView, FieldsAddedFarBeyondLargeBuffers)
{
    Variable grown(q(u"X"), QString());
    QStringList expected;
    QString copy;
    for (int i = 1; i <= 60000; ++i) {
        grown.setWholeField(i, 100000 + i);
        expected << QString::number(100000 + i);
        if (i == 30000)
            copy = grown.value();
    }
    EXPECT_EQ(grown.value(), expected.join(u','));
    EXPECT_EQ(copy, expected.mid(0, 30000).join(u','));
    for (int i = 1; i <= 60000; i += 997)
        EXPECT_EQ(grown.field(i), expected[i - 1]) << i;
    EXPECT_EQ(grown.field(60000), q(u"160000"));
    EXPECT_EQ(grown.field(60001), QString());
}
